# The resource pack: packbuild turns assets/ into a C++ source at build time,
# compiled as quarvel_pack and linked into the core. packbuild itself needs
# only the codec, the tile names, the record formats and the text map import,
# so it builds before anything that embeds the pack.
file(GLOB QZ_CODEC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/base/lzhuf*.cpp)
list(APPEND QZ_CODEC_SOURCES
  ${CMAKE_SOURCE_DIR}/src/base/tiles.cpp
  ${CMAKE_SOURCE_DIR}/src/resources/pack_format.cpp
  ${CMAKE_SOURCE_DIR}/src/base/cave_format.cpp
  ${CMAKE_SOURCE_DIR}/src/resources/text_map.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/file_access.cpp)
add_library(quarvel_codec STATIC ${QZ_CODEC_SOURCES})
target_include_directories(quarvel_codec PUBLIC ${CMAKE_SOURCE_DIR}/src)

file(GLOB QZ_PACKBUILD_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/packbuild/*.cpp)
add_executable(packbuild ${QZ_PACKBUILD_SOURCES})
target_link_libraries(packbuild PRIVATE quarvel_codec)
target_include_directories(packbuild PRIVATE ${CMAKE_SOURCE_DIR}/tools/packbuild)

file(GLOB_RECURSE QZ_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(QZ_PACK_SOURCE ${CMAKE_BINARY_DIR}/generated/pack_data.cpp)
set(QZ_PACK_FILE ${CMAKE_BINARY_DIR}/generated/quarvel.pak)
add_custom_command(
  OUTPUT ${QZ_PACK_SOURCE} ${QZ_PACK_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND packbuild ${CMAKE_SOURCE_DIR}/assets ${QZ_PACK_SOURCE} --pack ${QZ_PACK_FILE}
  DEPENDS packbuild ${QZ_ASSET_FILES}
  COMMENT "Building the resource pack from assets/"
  VERBATIM)
add_library(quarvel_pack STATIC ${QZ_PACK_SOURCE})
target_link_libraries(quarvel_core PUBLIC quarvel_pack)

# The builder's own parts are tested with the rest.
target_sources(quarvel_tests PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/packbuild/episodes.cpp
  ${CMAKE_SOURCE_DIR}/tools/packbuild/stand_ins.cpp)
target_include_directories(quarvel_tests PRIVATE ${CMAKE_SOURCE_DIR}/tools/packbuild)
