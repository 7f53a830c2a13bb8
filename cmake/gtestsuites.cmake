# Run after a test program is linked (cmake -P): writes OUT, a CTest file that registers one test
# per suite of the GoogleTest program EXE that FILTER selects, named after the suite; its tests run
# in one process, in their order in the program (--gtest_filter=Suite.*, less FILTER's negative
# part). A suite whose tests are all disabled is left out.
#   EXE       the test program
#   FILTER    a GoogleTest filter, positive part then "-" and the negative part ("*" for all)
#   OUT       the file written
#   WORKDIR   the tests' working directory
#   PROPS     more test properties, name and value in turn, "|" between items
cmake_minimum_required(VERSION 3.20)

execute_process(COMMAND "${EXE}" --gtest_list_tests "--gtest_filter=${FILTER}"
                WORKING_DIRECTORY "${WORKDIR}" OUTPUT_VARIABLE listed ERROR_VARIABLE errors
                RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${EXE} failed (${status}):\n${listed}\n${errors}")
endif()

set(negative "")
if(FILTER MATCHES "-(.*)$")
  set(negative "-${CMAKE_MATCH_1}")
endif()
string(REPLACE "|" ";" props "${PROPS}")

set(content "# Written by cmake/gtestsuites.cmake from ${EXE}'s list of tests.\n")
set(suite "")
set(enabled 0)
# Appends the suite read so far, when it holds a test that runs.
macro(flush)
  if(NOT suite STREQUAL "" AND enabled GREATER 0)
    string(APPEND content "add_test([==[${suite}]==] [==[${EXE}]==] "
                          "[==[--gtest_filter=${suite}.*${negative}]==])\n"
                          "set_tests_properties([==[${suite}]==] PROPERTIES "
                          "WORKING_DIRECTORY [==[${WORKDIR}]==]")
    foreach(p IN LISTS props)
      string(APPEND content " [==[${p}]==]")
    endforeach()
    string(APPEND content ")\n")
  endif()
  set(enabled 0)
endmacro()

# The list: a suite's line ("Suite." or "Prefix/Suite.  # TypeParam = ...") and under it its
# tests, two spaces in ("Test" or "Test/0  # GetParam() = ...").
string(REPLACE ";" "," listed "${listed}")
string(REPLACE "\n" ";" lines "${listed}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ][^ ]*)\\.( .*)?$")
    flush()
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "(^|/)DISABLED_" AND NOT test MATCHES "^DISABLED_")
      math(EXPR enabled "${enabled} + 1")
    endif()
  endif()
endforeach()
flush()

file(WRITE "${OUT}.new" "${content}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
