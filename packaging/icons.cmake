# Converts the game's icon (a BMP that the art generator writes) into the PNG sizes of the hicolor
# icon theme. Run with -DBMP=<icon> -DOUT=<theme dir> -DCONVERT=<ImageMagick convert> -DSIZES=<list>.
file(MAKE_DIRECTORY "${OUT}")
if(NOT EXISTS "${BMP}")
  message(WARNING "${BMP} has not been built: the desktop icon is left out")
  return()
endif()
foreach(size IN LISTS SIZES)
  set(png "${OUT}/${size}x${size}/apps/xzarnok.png")
  if(NOT EXISTS "${png}" OR "${BMP}" IS_NEWER_THAN "${png}")
    get_filename_component(dir "${png}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    # Written beside and renamed, so that a failed conversion leaves no broken icon behind.
    execute_process(COMMAND "${CONVERT}" "${BMP}" -resize ${size}x${size} -strip "PNG32:${png}.new"
      RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      file(REMOVE "${png}.new")
      message(FATAL_ERROR "Converting ${BMP} to ${png} failed")
    endif()
    file(RENAME "${png}.new" "${png}")
  endif()
endforeach()
