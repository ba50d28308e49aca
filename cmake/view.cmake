# The screenshot tool's key scripts and PNG frames are tested and used by the
# golden-frame test too, so the test program carries them as well.
find_package(PNG REQUIRED)
target_sources(quarvel_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/quarvel_tool/key_script.cpp
  ${CMAKE_SOURCE_DIR}/tools/quarvel_tool/frame_png.cpp)
target_include_directories(quarvel_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/quarvel_tool)
target_link_libraries(quarvel_tests PRIVATE PNG::PNG)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/golden/golden_frame_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/golden/golden_screens_test.cpp
  PROPERTIES COMPILE_DEFINITIONS "QZ_GOLDEN_DIR=\"${CMAKE_SOURCE_DIR}/tests/golden\"")
