# Installation (the game with its data directory, the launcher, the desktop entry, the icons, the
# manual page), the Debian package through CPack, and the tests of both.

set(XZ_INSTALL_GAMEDIR lib/xzarnok)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(xz_pkg_build ${CMAKE_BINARY_DIR}/packaging)

# The game and the whole data directory beside it, read-only for the players; the launcher
# gives each player a writable high-score file of their own.
install(TARGETS xzarnok RUNTIME DESTINATION ${XZ_INSTALL_GAMEDIR})
install(DIRECTORY ${XZ_DATA_DIR}/ DESTINATION ${XZ_INSTALL_GAMEDIR}/data
  REGEX "/font/exlogo\\.ttf$" EXCLUDE)

# The font is a link to the system's copy rather than a second copy: the package depends on
# fonts-dejavu-core, which owns that file, and font fixes then reach the game too.
install(CODE "
  set(xz_font_link \"\${CMAKE_INSTALL_PREFIX}/${XZ_INSTALL_GAMEDIR}/data/font/exlogo.ttf\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${xz_font_link} -> ${XZ_FONT_SOURCE}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${XZ_INSTALL_GAMEDIR}/data/font\")
  file(REMOVE \"\$ENV{DESTDIR}\${xz_font_link}\")
  file(CREATE_LINK \"${XZ_FONT_SOURCE}\" \"\$ENV{DESTDIR}\${xz_font_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${xz_font_link}\")
")

# The launcher, with the game's directory under the prefix given at install time (so that
# `cmake --install --prefix` and CPack's /usr both come out right). Each prefix writes its own
# copy in the build tree, so that installs into several prefixes may run at once.
install(CODE "set(xz_launcher_in \"${CMAKE_SOURCE_DIR}/packaging/xzarnok.sh.in\")
  set(xz_launcher_build \"${xz_pkg_build}\")
  set(xz_gamedir \"${XZ_INSTALL_GAMEDIR}\")")
install(CODE [[
  get_filename_component(xz_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  string(REPLACE "'" "'\\''" xz_game_dir_sh "${xz_prefix}/${xz_gamedir}")
  file(READ "${xz_launcher_in}" xz_launcher_text)
  string(REPLACE "@XZ_GAME_DIR@" "${xz_game_dir_sh}" xz_launcher_text "${xz_launcher_text}")
  string(MD5 xz_tag "$ENV{DESTDIR}|${xz_prefix}")
  file(WRITE "${xz_launcher_build}/launcher-${xz_tag}/xzarnok" "${xz_launcher_text}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" TYPE PROGRAM
    FILES "${xz_launcher_build}/launcher-${xz_tag}/xzarnok")
]])

# Desktop entry and icons (the art generator's BMP, converted to PNG at build time).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/xzarnok.desktop DESTINATION share/applications)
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

# Manual page, compressed as Debian wants it.
add_custom_command(OUTPUT ${xz_pkg_build}/xzarnok.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${xz_pkg_build}
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/xzarnok.6 ${xz_pkg_build}/xzarnok.6.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/xzarnok.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(manpage ALL DEPENDS ${xz_pkg_build}/xzarnok.6.gz)
install(FILES ${xz_pkg_build}/xzarnok.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/xzarnok)

# The Debian package: installs under /usr; the runtime libraries are found by dpkg-shlibdeps
# (libsdl1.2debian, which SDL 1.2.15 and sdl12-compat's shim both provide, SDL_mixer, SDL_ttf,
# libc, libstdc++), the font package is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME xzarnok)
set(CPACK_PACKAGE_VENDOR "X-Zarnok developers")
set(XZ_PACKAGE_MAINTAINER "X-Zarnok developers <xzarnok@localhost>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${XZ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: steer a bouncing ball through coloured blocks")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "X-Zarnok is a single-player arcade game. A ball bounces up and down through\n"
  "a field of tiles on its own, and the player can only push it left or right.\n"
  "It wipes away blocks of its own colour, pushes, dissolves or passes through\n"
  "others, changes colour on a colour changer and dies on a skull. Eighteen\n"
  "levels with time limits and level codes, and a table of the ten best\n"
  "results kept for each player.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
find_program(XZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(XZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libsdl1.2debian, libsdl-mixer1.2, libsdl-ttf2.0-0, fonts-dejavu-core")
endif()
include(CPack)

if(BUILD_TESTING)
  add_test(NAME install_launcher
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/tests/test_install.sh
      ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME install_package
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/tests/test_package.sh
      ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install_package PROPERTIES LABELS package TIMEOUT 900)
endif()
