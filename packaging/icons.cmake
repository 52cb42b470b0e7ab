# Converts the game's icon (a BMP that the art generator writes) into the PNG sizes of the hicolor
# icon theme. Run with -DBMP=<icon> -DOUT=<theme dir> -DCONVERT=<ImageMagick convert> -DSIZES=<list>.
if(NOT EXISTS "${BMP}")
  message(FATAL_ERROR "${BMP} has not been drawn: the art generator writes the desktop icon there")
endif()
foreach(size IN LISTS SIZES)
  set(png "${OUT}/${size}x${size}/apps/xzarnok.png")
  if(NOT EXISTS "${png}" OR "${BMP}" IS_NEWER_THAN "${png}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${png}")
    get_filename_component(dir "${png}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    # The icon is drawn on black: the black reached from its edges (through a one-pixel black
    # frame that joins the four corners) becomes transparent. Written beside and renamed, so that
    # a failed conversion leaves no broken icon behind.
    execute_process(COMMAND "${CONVERT}" "${BMP}" -alpha set -bordercolor black -border 1
        -fill none -draw "color 0,0 floodfill" -shave 1x1 -resize ${size}x${size} -strip "PNG32:${png}.new"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(REMOVE "${png}.new")
      message(FATAL_ERROR "Converting ${BMP} to ${png} failed")
    endif()
    file(RENAME "${png}.new" "${png}")
  endif()
endforeach()
