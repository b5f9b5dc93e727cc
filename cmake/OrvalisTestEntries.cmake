# Run by ctest as it reads the test files (never by the build): turns a test
# program's list of GoogleTest cases into ctest's entries. Each entry is one
# process; starting one costs a test program about a tenth of a second of a
# processor (mostly loading Qt), often more than the cases it runs, so an
# entry runs a whole test suite (one fixture, or one parameterised suite),
# one case after another, each in its own fixture and program folder as
# before (a suite of many cases takes a few entries). A program whose cases
# each run long takes one entry per case
# (EACH_TEST), and so does every program when ORVALIS_EACH_TEST is set in
# ctest's environment, for picking out one case by name with -R.

set(orvalis_entries_script "${CMAKE_CURRENT_LIST_FILE}")

# The program's cases, one "Suite.Case" a line in `listing`, listed anew when
# the program was built after the list was written.
function(orvalis_list_gtest_cases executable launcher filter working_dir listing)
  if(EXISTS "${listing}" AND "${listing}" IS_NEWER_THAN "${executable}"
     AND "${listing}" IS_NEWER_THAN "${orvalis_entries_script}")
    return()
  endif()
  set(filter_argument)
  if(filter)
    set(filter_argument "--gtest_filter=${filter}")
  endif()
  execute_process(
    COMMAND ${launcher} "${executable}" --gtest_list_tests ${filter_argument}
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT 60
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${executable} failed (${result}):\n${output}")
  endif()
  # A parameter's value follows its case's name after a '#'; the filter
  # names the case without it.
  string(REGEX REPLACE "[ \t]*#[^\n]*" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  +([^ ]+)$")
      set(case "${CMAKE_MATCH_1}")
      if(suite AND NOT suite MATCHES "^DISABLED_|/DISABLED_" AND NOT case MATCHES "^DISABLED_")
        string(APPEND cases "${suite}.${case}\n")
      endif()
    elseif(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    else()
      # gtest_main's greeting, or anything else a program writes at its start
      set(suite "")
    endif()
  endforeach()
  file(WRITE "${listing}.new" "${cases}")
  file(RENAME "${listing}.new" "${listing}")
endfunction()

# Writes `entries`: the add_test calls for the cases in `listing`, their
# names prefixed with `prefix`, each with the properties written out in
# `properties` (CMake words, as after PROPERTIES).
function(orvalis_write_gtest_entries listing entries executable launcher each_test prefix working_dir properties
         cases_per_entry)
  file(STRINGS "${listing}" cases)
  # Skipped only when every case of the entry was skipped and none failed:
  # gtest's summary then ends with the skipped cases' list. (A match wins over
  # the exit code in ctest, so it must never match where a case failed.)
  set(skipped_regex "\\[  PASSED  \\] 0 tests\\.\n(\\[  SKIPPED \\][^\n]*\n)+$")
  set(script "")
  set(group_suite "")
  set(group_cases "")
  macro(add_entry name filter)
    string(APPEND script "add_test([==[${prefix}${name}]==]")
    foreach(word IN LISTS launcher)
      string(APPEND script " [==[${word}]==]")
    endforeach()
    string(APPEND script " [==[${executable}]==] [==[--gtest_filter=${filter}]==])\n"
           "set_tests_properties([==[${prefix}${name}]==] PROPERTIES WORKING_DIRECTORY [==[${working_dir}]==]"
           " SKIP_REGULAR_EXPRESSION [==[${skipped_regex}]==] ${properties})\n")
  endmacro()
  # A long suite is split into entries of at most `cases_per_entry` cases,
  # so that its parts run side by side and none comes near the timeout; the
  # name says which cases, counted as the program lists them.
  macro(flush_group)
    list(LENGTH group_cases group_size)
    if(group_size GREATER cases_per_entry)
      set(first 0)
      while(first LESS group_size)
        math(EXPR last "${first} + ${cases_per_entry} - 1")
        if(last GREATER_EQUAL group_size)
          math(EXPR last "${group_size} - 1")
        endif()
        list(SUBLIST group_cases ${first} ${cases_per_entry} chunk)
        list(JOIN chunk ":" filter)
        math(EXPR from "${first} + 1")
        math(EXPR to "${last} + 1")
        add_entry("${group_suite}.*[${from}-${to}]" "${filter}")
        math(EXPR first "${last} + 1")
      endwhile()
    elseif(group_suite)
      list(JOIN group_cases ":" filter)
      add_entry("${group_suite}.*" "${filter}")
    endif()
    set(group_suite "")
    set(group_cases "")
  endmacro()
  foreach(case IN LISTS cases)
    if(each_test)
      add_entry("${case}" "${case}")
      continue()
    endif()
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    if(NOT suite STREQUAL group_suite)
      flush_group()
      set(group_suite "${suite}")
    endif()
    list(APPEND group_cases "${case}")
  endforeach()
  flush_group()
  file(WRITE "${entries}" "${script}")
endfunction()
