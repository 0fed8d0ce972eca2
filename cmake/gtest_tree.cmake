# Included by ctest (a TEST_INCLUDE_FILES script of tests/CMakeLists.txt):
# the tests of the test program ORVEX_TREE_PROGRAM, named PREFIX, the folder
# of their source file below ORVEX_TREE_ROOT with dots ("tests/unit/": none
# when the root is empty), the suite and, unless ORVEX_TREE_BY_SUITE is set
# (then one test runs a whole suite in one process), the test
# (unit.kernel.data.DtaFileTest.ReadsLabels): a subsystem's tests share a
# name. The program lists its tests, with their files, when ctest starts, so
# a test added since the build is found as gtest_discover_tests finds it.
# They run in ORVEX_TREE_DIR.
set(listing_file "${ORVEX_TREE_DIR}/${ORVEX_TREE_NAME}_tests.json")
execute_process(COMMAND "${ORVEX_TREE_PROGRAM}" --gtest_list_tests "--gtest_output=json:${listing_file}"
                WORKING_DIRECTORY "${ORVEX_TREE_DIR}"
                OUTPUT_QUIET ERROR_VARIABLE listing_errors
                RESULT_VARIABLE listing_rc TIMEOUT 120)
if(NOT listing_rc EQUAL 0 OR NOT EXISTS "${listing_file}")
  # A program that cannot list its tests fails as a test of its own.
  add_test("${ORVEX_TREE_PREFIX}list_tests" "${ORVEX_TREE_PROGRAM}" --gtest_list_tests)
  return()
endif()
# The listing is the test framework's JSON, one field a line: a suite's name
# at the third level of indentation, each test's name and file at the fifth.
file(STRINGS "${listing_file}" lines REGEX "^ *\"(name|file)\": ")
set(suite "")
set(test "")
foreach(line IN LISTS lines)
  string(REPLACE "\\/" "/" line "${line}")
  if(line MATCHES "^      \"name\": \"(.*)\",?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^          \"name\": \"(.*)\",?$")
    set(test "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^          \"file\": \"(.*)\",?$")
    # The folder below the root, with dots: a file outside it names none.
    set(folder "")
    if(ORVEX_TREE_ROOT AND CMAKE_MATCH_1 MATCHES "${ORVEX_TREE_ROOT}(.*)/[^/]*$")
      string(REPLACE "/" "." folder "${CMAKE_MATCH_1}.")
    endif()
    if(ORVEX_TREE_BY_SUITE)
      # A suite runs once, named after the folder of its first test.
      if(NOT DEFINED "seen_${suite}")
        set("seen_${suite}" ON)
        set(name "${ORVEX_TREE_PREFIX}${folder}${suite}")
        add_test("${name}" "${ORVEX_TREE_PROGRAM}" "--gtest_filter=${suite}.*")
        set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${ORVEX_TREE_DIR}")
      endif()
    else()
      set(name "${ORVEX_TREE_PREFIX}${folder}${suite}.${test}")
      set(args "--gtest_filter=${suite}.${test}")
      if(suite MATCHES "^DISABLED_" OR test MATCHES "^DISABLED_")
        add_test("${name}" "${ORVEX_TREE_PROGRAM}" "${args}" --gtest_also_run_disabled_tests)
        set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
      else()
        add_test("${name}" "${ORVEX_TREE_PROGRAM}" "${args}")
      endif()
      set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${ORVEX_TREE_DIR}"
                           SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    endif()
  endif()
endforeach()
