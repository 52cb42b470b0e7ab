# Installation in the layout of Debian's games (the launcher in games/, the program in
# lib/games/xzarnok, the data in share/games/xzarnok; the desktop entry, the icons, the AppStream
# metadata and the manual page in their usual places), and the test of the installed tree. The
# Debian package is built from debian/ with this same installation.

set(XZ_INSTALL_BINDIR games)
set(XZ_INSTALL_GAMEDIR lib/games/xzarnok)
set(XZ_INSTALL_DATADIR share/games/xzarnok)
set(XZ_APPSTREAM_ID io.github.xzarnok.xzarnok)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(xz_pkg_build ${CMAKE_BINARY_DIR}/packaging)

# The program, and its whole data directory, read-only for the players; the launcher gives each
# player a game directory of their own with links to both and a writable high-score file.
install(TARGETS xzarnok RUNTIME DESTINATION ${XZ_INSTALL_GAMEDIR})
install(DIRECTORY ${XZ_DATA_DIR}/ DESTINATION ${XZ_INSTALL_DATADIR}
  REGEX "/font/exlogo\\.ttf$" EXCLUDE)

# The font is a link to the system's copy rather than a second copy: the package depends on
# fonts-liberation2, which owns that file, and font fixes then reach the game too.
install(CODE "
  set(xz_font_link \"\${CMAKE_INSTALL_PREFIX}/${XZ_INSTALL_DATADIR}/font/exlogo.ttf\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${xz_font_link} -> ${XZ_GAME_FONT}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${XZ_INSTALL_DATADIR}/font\")
  file(REMOVE \"\$ENV{DESTDIR}\${xz_font_link}\")
  file(CREATE_LINK \"${XZ_GAME_FONT}\" \"\$ENV{DESTDIR}\${xz_font_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${xz_font_link}\")
")

# The launcher, with the program's and the data's directories under the prefix given at install
# time (so that `cmake --install --prefix` and the package's /usr both come out right). Each
# prefix writes its own copy in the build tree, so that installs into several prefixes may run
# at once.
install(CODE "set(xz_launcher_in \"${CMAKE_SOURCE_DIR}/packaging/xzarnok.sh.in\")
  set(xz_launcher_build \"${xz_pkg_build}\")
  set(xz_bindir \"${XZ_INSTALL_BINDIR}\")
  set(xz_gamedir \"${XZ_INSTALL_GAMEDIR}\")
  set(xz_datadir \"${XZ_INSTALL_DATADIR}\")")
install(CODE [[
  get_filename_component(xz_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  string(REPLACE "'" "'\\''" xz_game_dir_sh "${xz_prefix}/${xz_gamedir}")
  string(REPLACE "'" "'\\''" xz_data_dir_sh "${xz_prefix}/${xz_datadir}")
  file(READ "${xz_launcher_in}" xz_launcher_text)
  string(REPLACE "@XZ_GAME_DIR@" "${xz_game_dir_sh}" xz_launcher_text "${xz_launcher_text}")
  string(REPLACE "@XZ_DATA_DIR@" "${xz_data_dir_sh}" xz_launcher_text "${xz_launcher_text}")
  string(MD5 xz_tag "$ENV{DESTDIR}|${xz_prefix}")
  file(WRITE "${xz_launcher_build}/launcher-${xz_tag}/xzarnok" "${xz_launcher_text}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${xz_bindir}" TYPE PROGRAM
    FILES "${xz_launcher_build}/launcher-${xz_tag}/xzarnok")
]])

# Desktop entry, AppStream metadata and icons (the art generator's BMP, converted to PNG at
# build time).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/xzarnok.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${XZ_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
find_program(XZ_CONVERT convert)
if(NOT XZ_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert not found: install imagemagick (scripts/deps.sh)")
endif()
set(xz_icon_sizes 48 64 128)
add_custom_target(icons ALL
  COMMAND ${CMAKE_COMMAND} -DBMP=${CMAKE_BINARY_DIR}/icon/xzarnok.bmp -DOUT=${xz_pkg_build}/icons
    -DCONVERT=${XZ_CONVERT} "-DSIZES=${xz_icon_sizes}" -P ${CMAKE_SOURCE_DIR}/packaging/icons.cmake
  VERBATIM)
add_dependencies(icons data)
install(DIRECTORY ${xz_pkg_build}/icons/ DESTINATION share/icons/hicolor)

# Manual page, compressed as Debian wants it; the licence terms beside the game's documents.
add_custom_command(OUTPUT ${xz_pkg_build}/xzarnok.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${xz_pkg_build}
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/xzarnok.6 ${xz_pkg_build}/xzarnok.6.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/xzarnok.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(manpage ALL DEPENDS ${xz_pkg_build}/xzarnok.6.gz)
install(FILES ${xz_pkg_build}/xzarnok.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION share/doc/xzarnok)

if(BUILD_TESTING)
  add_test(NAME install_launcher
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/tests/test_install.sh
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
endif()
