# One CTest test per GoogleTest suite: `Suite.*` runs the suite's cases in one process with
# --gtest_filter=Suite.*, and a failing case is named in that test's output. For test programs
# whose start-up (loading a large sanitized binary, its static initialisers) costs more than a
# typical case: one process per case would spend most of its time starting.
#
# After each link the program lists its cases (a build step, like gtest_discover_tests'
# POST_BUILD mode) and the suites with at least one enabled case go to a file that the test
# folder's CTest file reads. A suite named in ALONE (suites whose cases leave state behind that
# the next case of the process would see) goes there case by case: one process per case.
#
# GROUP n puts n suites in one process (`A.*:B.*:C.*`, one CTest test, named by its filter, so
# `ctest -R Suite` still finds it): for programs whose start costs more than a whole typical
# suite, where hundreds of processes would spend most of the run starting.
#
# As a script (cmake -P): TEST_EXECUTABLE and SUITES_FILE are given, ALONE (comma-separated)
# and GROUP may be; writes one filter a line: `Suite.*`, `Suite.Case` or `A.*:B.*`.
if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  OUTPUT_VARIABLE _listing RESULT_VARIABLE _result ERROR_VARIABLE _errors)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n"
                        "${_listing}${_errors}")
  endif()
  string(REPLACE ";" "\\;" _listing "${_listing}")
  string(REPLACE "\n" ";" _lines "${_listing}")
  string(REPLACE "," ";" _alone "${ALONE}")
  set(_filters "")
  set(_suite "")
  foreach(_line IN LISTS _lines)
    # "Suite." or "Prefix/Suite.  # TypeParam = int" opens a suite; "  Case" is one of its cases.
    if(_line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^  ([^ ]+)" AND NOT _suite STREQUAL "")
      # (Kept aside: each MATCHES below sets CMAKE_MATCH_1 anew.)
      set(_case "${CMAKE_MATCH_1}")
      list(FIND _alone "${_suite}" _alone_at)
      if(_suite MATCHES "^DISABLED_" OR _case MATCHES "^DISABLED_")
      elseif(_alone_at GREATER -1)
        list(APPEND _filters "${_suite}.${_case}")
      else()
        list(APPEND _filters "${_suite}.*")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _filters)
  if(GROUP GREATER 1)
    # Consecutive suites (the program's own order) share a process; a case that runs alone stays
    # alone.
    set(_grouped "")
    set(_group "")
    foreach(_filter IN LISTS _filters)
      if(NOT _filter MATCHES "\\.\\*$")
        list(APPEND _grouped "${_filter}")
        continue()
      endif()
      list(APPEND _group "${_filter}")
      list(LENGTH _group _size)
      if(_size EQUAL GROUP)
        list(JOIN _group ":" _joined)
        list(APPEND _grouped "${_joined}")
        set(_group "")
      endif()
    endforeach()
    if(_group)
      list(JOIN _group ":" _joined)
      list(APPEND _grouped "${_joined}")
    endif()
    set(_filters "${_grouped}")
  endif()
  list(JOIN _filters "\n" _content)
  file(WRITE "${SUITES_FILE}.new" "${_content}\n")
  file(RENAME "${SUITES_FILE}.new" "${SUITES_FILE}")
  return()
endif()

# veltaro_add_gtest_suites(target [GROUP n] [ALONE suite...] PROPERTIES name value ...):
# registers `target`'s suites with the given test properties (each value one argument).
function(veltaro_add_gtest_suites target)
  cmake_parse_arguments(ARG "" "GROUP" "ALONE;PROPERTIES" ${ARGN})
  if(NOT ARG_GROUP)
    set(ARG_GROUP 1)
  endif()
  list(JOIN ARG_ALONE "," _alone)
  set(_suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt)
  set(_include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D SUITES_FILE=${_suites_file} -D ALONE=${_alone} -D GROUP=${ARG_GROUP}
            -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
    VERBATIM)
  set(_properties "")
  foreach(_value IN LISTS ARG_PROPERTIES)
    string(APPEND _properties " [==[${_value}]==]")
  endforeach()
  file(GENERATE OUTPUT ${_include_file} CONTENT
"if(EXISTS [==[${_suites_file}]==])
  file(STRINGS [==[${_suites_file}]==] _suites)
  foreach(_filter IN LISTS _suites)
    add_test(\"\${_filter}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${_filter}\")
    set_tests_properties(\"\${_filter}\" PROPERTIES${_properties})
  endforeach()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include_file})
endfunction()
