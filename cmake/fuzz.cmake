# libFuzzer targets: one executable per fuzz/fuzz_*.cpp, built only with
# -DQZ_FUZZ=ON under clang (fuzz/run.sh sets that up). Their seed corpora in
# fuzz/corpus/ also run as ordinary tests in every build, from tests/.
if(NOT QZ_FUZZ)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "QZ_FUZZ needs clang for libFuzzer; no fuzz targets are built "
                  "(configure with CXX=clang++, or use fuzz/run.sh)")
  return()
endif()

# Coverage feedback has to reach into the code under test, not only the entry.
target_compile_options(quarvel_core PRIVATE -fsanitize=fuzzer-no-link)

file(GLOB QZ_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
foreach(src ${QZ_FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_definitions(${name} PRIVATE QZ_FUZZ_TARGET)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE quarvel_core)
endforeach()
