# Included by ctest (a TEST_INCLUDE_FILES script of tests/CMakeLists.txt in a
# sanitizer build): one test per suite of the test program
# ORVEX_SUITES_PROGRAM, named ORVEX_SUITES_PREFIX and the suite's name, run
# in ORVEX_SUITES_DIR. The program lists its tests when ctest starts, so a
# suite added since the build is found as gtest_discover_tests finds it.
execute_process(COMMAND "${ORVEX_SUITES_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${ORVEX_SUITES_DIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors
                RESULT_VARIABLE listing_rc TIMEOUT 120)
if(NOT listing_rc EQUAL 0)
  # A program that cannot list its tests fails as a test of its own.
  add_test("${ORVEX_SUITES_PREFIX}list_tests" "${ORVEX_SUITES_PROGRAM}" --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" listing "${listing}")
foreach(line IN LISTS listing)
  # A suite's line is its name and a dot (a typed or parameterised suite's
  # has a comment after it); its tests follow on indented lines.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${ORVEX_SUITES_PREFIX}${suite}" "${ORVEX_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${ORVEX_SUITES_PREFIX}${suite}" PROPERTIES WORKING_DIRECTORY "${ORVEX_SUITES_DIR}")
  endif()
endforeach()
