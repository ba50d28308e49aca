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
# The Exec line is a command line of its own: a path with a blank or another
# reserved character goes in double quotes, with the four characters that
# stay special inside them escaped, and then every backslash doubled once
# more because the whole line is also a desktop-entry string. A percent sign
# would start a field code anywhere, so it is always doubled.
set(QZ_EXEC "${QZ_BINDIR}/quarvel-zint")
string(REPLACE "%" "%%" QZ_EXEC "${QZ_EXEC}")
if(QZ_EXEC MATCHES "[] \t\n\"'\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" QZ_EXEC "${QZ_EXEC}")
  string(REPLACE "\\" "\\\\" QZ_EXEC "${QZ_EXEC}")
  set(QZ_EXEC "\"${QZ_EXEC}\"")
endif()
# Made in a folder of its own outside the build folder, which the one who
# installs need not be able to write.
set(QZ_TEMP "$ENV{TMPDIR}")
if(NOT QZ_TEMP)
  set(QZ_TEMP /tmp)
endif()
string(RANDOM LENGTH 12 QZ_TEMP_TAIL)
set(QZ_TEMP "${QZ_TEMP}/quarvel-zint-install-${QZ_TEMP_TAIL}")
file(MAKE_DIRECTORY "${QZ_TEMP}")
get_filename_component(QZ_DESKTOP_FILE "${QZ_DESKTOP_IN}" NAME)
string(REGEX REPLACE "\\.in$" "" QZ_DESKTOP_FILE "${QZ_DESKTOP_FILE}")
configure_file("${QZ_DESKTOP_IN}" "${QZ_TEMP}/${QZ_DESKTOP_FILE}" @ONLY)
file(INSTALL DESTINATION "${QZ_DATADIR}/applications" TYPE FILE
  FILES "${QZ_TEMP}/${QZ_DESKTOP_FILE}")
file(REMOVE_RECURSE "${QZ_TEMP}")
