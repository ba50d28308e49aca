# The SDL host and the game's executable. Only src/platform/sdl_host.cpp
# sees SDL; everything else is quarvel_core.
find_package(SDL2 CONFIG QUIET)
if(NOT TARGET SDL2::SDL2)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QZ_SDL2 REQUIRED IMPORTED_TARGET sdl2)
  add_library(SDL2::SDL2 ALIAS PkgConfig::QZ_SDL2)
endif()

add_library(quarvel_sdl STATIC ${CMAKE_SOURCE_DIR}/src/platform/sdl_host.cpp)
target_link_libraries(quarvel_sdl PUBLIC quarvel_core PRIVATE SDL2::SDL2)

if(TARGET quarvel-zint)
  target_link_libraries(quarvel-zint PRIVATE quarvel_sdl)
endif()
