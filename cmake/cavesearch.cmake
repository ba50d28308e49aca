# cavesearch: the solver that proves the built-in caves completable. It drives
# the real cave scan, so it links the whole core.
file(GLOB QZ_CAVESEARCH_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tools/cavesearch/*.cpp)
if(QZ_CAVESEARCH_SOURCES)
  add_executable(cavesearch ${QZ_CAVESEARCH_SOURCES})
  target_link_libraries(cavesearch PRIVATE quarvel_core)
  target_include_directories(cavesearch PRIVATE ${CMAKE_SOURCE_DIR}/tools/cavesearch)
endif()
