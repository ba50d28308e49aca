# The cave rules' own tests on their own, for quick runs under the
# sanitizers while the rest of the suite is in flux. Not built by default
# and not registered with CTest: the full suite already holds these tests.
file(GLOB QZ_RULES_TEST_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/game/*_rules_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/game/scenario.cpp
  ${CMAKE_SOURCE_DIR}/tests/resources/text_map_test.cpp)
add_executable(quarvel_rules_tests EXCLUDE_FROM_ALL ${QZ_RULES_TEST_SOURCES})
target_link_libraries(quarvel_rules_tests PRIVATE quarvel_core GTest::gtest GTest::gtest_main)
target_include_directories(quarvel_rules_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
