# The drawing primitives run for every pixel of every frame, and the game
# draws a frame on every pass of its loops: let the compiler vectorise their
# per-pixel selects, which it does only at -O3.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/draw.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<CONFIG:Release,RelWithDebInfo>:-O3>")
