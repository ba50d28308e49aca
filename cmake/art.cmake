# The art builder is shared by packbuild, the tests and quarvel-tool's sheet.
set(QZ_ART_SOURCE ${CMAKE_SOURCE_DIR}/tools/packbuild/art.cpp)

target_sources(quarvel_tests PRIVATE ${QZ_ART_SOURCE})
target_include_directories(quarvel_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/packbuild)

if(TARGET quarvel-tool)
  find_package(PNG REQUIRED)
  target_sources(quarvel-tool PRIVATE ${QZ_ART_SOURCE})
  target_include_directories(quarvel-tool PRIVATE ${CMAKE_SOURCE_DIR}/tools/packbuild)
  target_link_libraries(quarvel-tool PRIVATE PNG::PNG)
endif()

# The sheet alone, without the rest of the game: lets an artist look at the
# set while the core does not build. `ninja art-sheet`.
find_package(PNG QUIET)
if(PNG_FOUND)
  add_executable(art-sheet EXCLUDE_FROM_ALL
    ${CMAKE_SOURCE_DIR}/tools/quarvel_tool/main.cpp
    ${CMAKE_SOURCE_DIR}/tools/quarvel_tool/sheet.cpp
    ${CMAKE_SOURCE_DIR}/src/base/tiles.cpp
    ${QZ_ART_SOURCE})
  target_include_directories(art-sheet PRIVATE ${CMAKE_SOURCE_DIR}/src
    ${CMAKE_SOURCE_DIR}/tools/quarvel_tool ${CMAKE_SOURCE_DIR}/tools/packbuild)
  target_link_libraries(art-sheet PRIVATE PNG::PNG)
  target_compile_definitions(art-sheet PRIVATE QZ_SHEET_SOURCES_ONLY)
endif()

# The art tests build every entry from the real assets.
target_compile_definitions(quarvel_tests PRIVATE QZ_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
