# Installing the game as any Linux game is installed: the two programs, the
# menu entry, the icons, the software centre's description, the manual pages
# and the notes, where GNUInstallDirs puts them. `cpack -G DEB` packs the
# same files into a Debian package.
set(QZ_APP_ID io.github.quarvelzint.QuarvelZint)
set(QZ_PACKAGE quarvel-zint)
# Debian names the doc folder after the package, not after the project.
set(CMAKE_INSTALL_DOCDIR share/doc/${QZ_PACKAGE} CACHE PATH
  "Documentation folder (DATAROOTDIR/doc/quarvel-zint)")
include(GNUInstallDirs)

if(TARGET quarvel-zint)
  target_compile_definitions(quarvel-zint PRIVATE QZ_VERSION="${PROJECT_VERSION}")
endif()

# The build folder is a portable copy: the game started from it (as
# scripts/play.sh does) keeps High.scr, recordings and saves beside itself.
# An installed game has no such file and keeps them in the player's folder.
file(WRITE ${CMAKE_BINARY_DIR}/portable.txt
"This folder is a portable copy of Quarvel Zint: the game started from here
keeps High.scr, its recordings and the editor's files in this folder.
Remove this file to keep them in $XDG_DATA_HOME/quarvel-zint instead
(~/.local/share/quarvel-zint when XDG_DATA_HOME is not set).
")

# Files only the Debian package holds (packaging/build-deb.sh sets this): a
# plain install has no use for lintian's notes or Debian's change log.
option(QZ_DEBIAN_PACKAGE "Install the files of the Debian package" OFF)

# --- icons: drawn from assets/icons/quarvel.art at every size, and the same
# picture for the window.
find_package(PNG REQUIRED)
add_executable(build_icons ${CMAKE_SOURCE_DIR}/assets/icons/build_icons.cpp)
target_link_libraries(build_icons PRIVATE PNG::PNG)
set(QZ_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(QZ_WINDOW_ICON ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
set(QZ_ICON_SIZES 16 32 48 64 128 256)
set(QZ_ICON_FILES)
foreach(size ${QZ_ICON_SIZES})
  list(APPEND QZ_ICON_FILES ${QZ_ICON_DIR}/${size}x${size}/apps/${QZ_APP_ID}.png)
endforeach()
# The game's four kinds of file (packaging/*.mime.xml) get icons of their
# own from the same diamond, each with a band of its kind's colour.
set(QZ_MIME_KINDS
  application/x-quarvel-zint-episode=E8B020
  application/x-quarvel-zint-cave=C08040
  application/x-quarvel-zint-recording=D04040
  text/x-quarvel-zint-map=40B040)
set(QZ_MIME_ICON_FILES)
foreach(kind ${QZ_MIME_KINDS})
  string(REGEX REPLACE "=.*" "" icon "${kind}")
  string(REPLACE "/" "-" icon "${icon}")
  foreach(size ${QZ_ICON_SIZES})
    list(APPEND QZ_MIME_ICON_FILES ${QZ_ICON_DIR}/${size}x${size}/mimetypes/${icon}.png)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${QZ_ICON_FILES} ${QZ_WINDOW_ICON} ${QZ_MIME_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND build_icons ${CMAKE_SOURCE_DIR}/assets/icons/quarvel.art
          ${QZ_ICON_DIR} ${QZ_APP_ID} ${QZ_WINDOW_ICON} ${QZ_MIME_KINDS}
  DEPENDS build_icons ${CMAKE_SOURCE_DIR}/assets/icons/quarvel.art
  COMMENT "Drawing the icons from assets/icons/quarvel.art"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${QZ_ICON_FILES} ${QZ_WINDOW_ICON}
  ${QZ_MIME_ICON_FILES})
# The SDL host's folder did not draw the icon: it waits for this folder's
# target before compiling the pixels.
if(TARGET quarvel_sdl)
  target_sources(quarvel_sdl PRIVATE ${QZ_WINDOW_ICON})
  add_dependencies(quarvel_sdl icons)
endif()

# --- manual pages and the package's change log, compressed as Debian keeps
# them.
set(QZ_MAN_PAGES quarvel-zint.6 quarvel-tool.1)
set(QZ_MAN_FILES)
foreach(page ${QZ_MAN_PAGES})
  set(out ${CMAKE_BINARY_DIR}/man/${page})
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/${page} ${out}
    COMMAND gzip -9nf ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}
    VERBATIM)
  list(APPEND QZ_MAN_FILES ${out}.gz)
endforeach()
set(QZ_CHANGELOG)
if(QZ_DEBIAN_PACKAGE)
  set(QZ_CHANGELOG ${CMAKE_BINARY_DIR}/man/changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${QZ_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
            ${CMAKE_BINARY_DIR}/man/changelog.Debian
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/changelog.Debian
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    VERBATIM)
endif()
add_custom_target(man_pages ALL DEPENDS ${QZ_MAN_FILES} ${QZ_CHANGELOG})

# --- what goes where.
install(TARGETS quarvel-zint quarvel-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  set(QZ_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(QZ_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(QZ_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/${QZ_APP_ID}.desktop.in\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/packaging/install-desktop-entry.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QZ_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${QZ_ICON_SIZES})
  install(FILES ${QZ_ICON_DIR}/${size}x${size}/apps/${QZ_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QZ_APP_ID}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${QZ_APP_ID}.xml)
foreach(icon ${QZ_MIME_ICON_FILES})
  get_filename_component(folder "${icon}" DIRECTORY)
  get_filename_component(size "${folder}" DIRECTORY)
  get_filename_component(size "${size}" NAME)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/mimetypes)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/man/quarvel-zint.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/quarvel-tool.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/behaviour-notes.md
  ${CMAKE_SOURCE_DIR}/packaging/copyright ${QZ_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# lintian's notes on the package, where lintian reads them.
if(QZ_DEBIAN_PACKAGE)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${QZ_PACKAGE})
endif()

# Last of the rules: CMake itself ends every install by writing its list of
# the files installed (install_manifest.txt) into the build folder, which
# fails, after everything is in place, for one who may not write there (a
# player installing into their own prefix from a build of root's). Then
# the list is left out, and nothing at all is written into the build folder.
install(CODE "set(qz_build_folder \"${CMAKE_BINARY_DIR}\")")
install(CODE [[
  execute_process(COMMAND test -w "${qz_build_folder}"
    RESULT_VARIABLE qz_build_folder_read_only)
  if(qz_build_folder_read_only)
    message(STATUS "The build folder is not writable: no install_manifest.txt")
    macro(file)
      if(NOT "${ARGV0}" STREQUAL "WRITE" OR
         NOT "${ARGV1}" MATCHES "/install_manifest[^/]*\\.txt$")
        _file(${ARGV})
      endif()
    endmacro()
  endif()
]])

# --- the Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME ${QZ_PACKAGE})
set(CPACK_PACKAGE_VENDOR "The Quarvel Zint team")
set(CPACK_PACKAGE_CONTACT "The Quarvel Zint team <quarvelzint@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade digging game: dig, collect diamonds, escape")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quarvelzint.github.io/")
# The libraries the programs link (SDL2, libpng, the C++ runtime), as
# dpkg-shlibdeps reads them from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The summary above is the synopsis; CPack indents these lines and turns
# the empty one into Debian's paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Steer the hero through caves seen from the side: dig sand, collect
diamonds, push rocks, dodge squares and butterflies, tame amoeba, slime,
magic and expanding walls, and leave through the exit before the time
runs out. Ten built-in episodes of twenty caves, a high-score table and a
cave editor with files, text map import and test play.

quarvel-tool, the cave maker's companion, imports text maps, checks
episodes, plays caves headless and takes screenshots.")
include(CPack)

# The options a player types, checked on the real executable.
if(TARGET quarvel-zint)
  add_test(NAME CommandLine COMMAND bash ${CMAKE_SOURCE_DIR}/tests/smoke/command_line.sh
    $<TARGET_FILE:quarvel-zint>)
endif()
