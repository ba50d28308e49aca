# Runs at install time (cmake --install, cpack): the menu entry names the
# game by its full installed path, so it starts from any prefix, also one
# that is not on the PATH (such as /usr/games for root, or /opt). The prefix
# is only known now: `cmake --install --prefix` may differ from the one the
# build was configured with.
set(QZ_BINDIR "${QZ_INSTALL_BINDIR}")
if(NOT IS_ABSOLUTE "${QZ_BINDIR}")
  set(QZ_BINDIR "${CMAKE_INSTALL_PREFIX}/${QZ_BINDIR}")
endif()
set(QZ_DATADIR "${QZ_INSTALL_DATADIR}")
if(NOT IS_ABSOLUTE "${QZ_DATADIR}")
  set(QZ_DATADIR "${CMAKE_INSTALL_PREFIX}/${QZ_DATADIR}")
endif()
configure_file("${QZ_DESKTOP_IN}" "${QZ_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${QZ_DATADIR}/applications" TYPE FILE
  FILES "${QZ_DESKTOP_OUT}")
