# Small helpers shared by every folder's CMakeLists.txt.

set(ORVALIS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
# Every test starts through orvalis-test-run (tests/support/TestRun.cpp):
# as `env` would, with a temporary folder of its own that goes when it ends.
set(ORVALIS_TEST_RUN $<TARGET_FILE:orvalis-test-run>)

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt,
# in alphabetical order, so new groups join the build without editing a parent.
function(orvalis_add_subfolders)
  file(GLOB children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# orvalis_add_gtest(<name> [EACH_TEST] [SANITIZER_EACH_TEST] SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary; its cases are found when ctest runs and run one test
# suite to a ctest entry, or one case to an entry with EACH_TEST, for a
# program whose cases each run long (cmake/OrvalisTestEntries.cmake says
# why), or with SANITIZER_EACH_TEST in the sanitizer build only, for one
# whose cases run long there (a quarter of a minute or more on two busy
# processors). Windows run offscreen and every test gets its own program
# folder from the fixtures.
#
# In the sanitizer build (ORVALIS_SANITIZE) a binary named in
# ORVALIS_SANITIZER_SKIPS (tests/CMakeLists.txt, where each says why) is
# neither built nor run.
function(orvalis_add_gtest name)
  cmake_parse_arguments(T "EACH_TEST;SANITIZER_EACH_TEST" "" "SOURCES;LIBS" ${ARGN})
  if(T_SANITIZER_EACH_TEST AND ORVALIS_SANITIZE)
    set(T_EACH_TEST ON)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvalis_testsupport orvalis_testsupport_language
                        orvalis_testsupport_boxes GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                                           ORVALIS_EACH_TEST "${T_EACH_TEST}")
  if(ORVALIS_PRECOMPILED_TEST_HEADERS)
    # The common headers compiled once (tests/support/CommonTestHeaders.h).
    # Qt's headers read the build's debug mark, which a program that links
    # Qt gets from it; one that links none gets it here, and Qt's folders,
    # so that the compiled headers fit every test program.
    set_target_properties(${name} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM orvalis_test_headers)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE ${ORVALIS_QT_BUILD_MARK})
    # Qt compiles the programs that link it as position-independent code, as
    # the compiled headers are; the others are made so too.
    target_compile_options(${name} PRIVATE -fPIC)
  endif()
  if(ORVALIS_SANITIZE AND name IN_LIST ORVALIS_SANITIZER_SKIPS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  # Each test is labelled with its folder (`ctest -L roads`, `-L keyboard`).
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  orvalis_discover_gtests(${name} LABELS ${folder})
endfunction()

# The environment every test program runs in, and the program that hands it
# over: a small one of our own, which starts in a third of the time `cmake -E
# env` does (the release suite pays that once for each of its entries) and
# clears away what the test left in its temporary folder.
function(orvalis_test_launcher out)
  set(${out} ${ORVALIS_TEST_RUN} QT_QPA_PLATFORM=offscreen ORVALIS_BUILD_DIR=${CMAKE_BINARY_DIR}
             ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR} PARENT_SCOPE)
endfunction()

# orvalis_discover_gtests(<test program> [PREFIX <name prefix>] [FILTER <gtest filter>]
#                         [EACH_TEST] [LABELS <label...>] [ENVIRONMENT <VAR=value...>])
# The ctest entries of a test program's cases, made when ctest runs from the
# program as it was last built: one entry a test suite, or one a case where
# the program or this call says EACH_TEST (see OrvalisTestEntries.cmake).
# The cases are listed once for every run of one program with one filter.
function(orvalis_discover_gtests target)
  cmake_parse_arguments(D "EACH_TEST" "PREFIX;FILTER" "LABELS;ENVIRONMENT" ${ARGN})
  get_target_property(each_test ${target} ORVALIS_EACH_TEST)
  if(D_EACH_TEST)
    set(each_test ON)
  endif()
  # Under the sanitizers a case runs several times slower, so twelve cases
  # of one suite could outlast an entry's 300 s; but a sanitizer program's
  # start and its leak check at the end cost a second or more of a
  # processor, more than most cases, so a suite there takes entries of four.
  # The programs whose cases run long there take one each
  # (SANITIZER_EACH_TEST).
  set(cases_per_entry 12)
  if(ORVALIS_SANITIZE)
    set(cases_per_entry 4)
  endif()
  get_property(counter TARGET ${target} PROPERTY ORVALIS_DISCOVERY_COUNTER)
  if(NOT counter)
    set(counter 0)
  endif()
  math(EXPR counter "${counter} + 1")
  set_property(TARGET ${target} PROPERTY ORVALIS_DISCOVERY_COUNTER ${counter})

  set(listing ${CMAKE_BINARY_DIR}/tests/${target}.cases)
  if(D_FILTER)
    string(MD5 filter_key "${D_FILTER}")
    string(SUBSTRING ${filter_key} 0 12 filter_key)
    set(listing ${CMAKE_BINARY_DIR}/tests/${target}.${filter_key}.cases)
  endif()
  set(entries_base "${CMAKE_CURRENT_BINARY_DIR}/${target}[${counter}]")
  set(properties "TIMEOUT 300")
  if(D_LABELS)
    string(APPEND properties " LABELS [==[${D_LABELS}]==]")
  endif()
  if(D_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${D_ENVIRONMENT}]==]")
  endif()
  orvalis_test_launcher(launcher)

  string(CONCAT content
    "if(NOT EXISTS [==[$<TARGET_FILE:${target}>]==])\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "  return()\n"
    "endif()\n"
    "include([==[${ORVALIS_CMAKE_DIR}/OrvalisTestEntries.cmake]==])\n"
    "orvalis_list_gtest_cases([==[$<TARGET_FILE:${target}>]==] [==[${launcher}]==] [==[${D_FILTER}]==]\n"
    "  [==[${CMAKE_CURRENT_BINARY_DIR}]==] [==[${listing}]==])\n"
    "set(orvalis_each_test [==[${each_test}]==])\n"
    "set(orvalis_entries [==[${entries_base}_entries.cmake]==])\n"
    "if(NOT \"\$ENV{ORVALIS_EACH_TEST}\" STREQUAL \"\")\n"
    "  set(orvalis_each_test ON)\n"
    "  set(orvalis_entries [==[${entries_base}_each.cmake]==])\n"
    "endif()\n"
    "if(NOT EXISTS \"\${orvalis_entries}\" OR\n"
    "   NOT \"\${orvalis_entries}\" IS_NEWER_THAN [==[${listing}]==] OR\n"
    "   NOT \"\${orvalis_entries}\" IS_NEWER_THAN [==[${ORVALIS_CMAKE_DIR}/OrvalisTestEntries.cmake]==] OR\n"
    "   NOT \"\${orvalis_entries}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "  orvalis_write_gtest_entries([==[${listing}]==] \"\${orvalis_entries}\" [==[$<TARGET_FILE:${target}>]==]\n"
    "    [==[${launcher}]==] \"\${orvalis_each_test}\" [==[${D_PREFIX}]==] [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
    "    [===[${properties}]===] ${cases_per_entry})\n"
    "endif()\n"
    "include(\"\${orvalis_entries}\")\n")
  file(GENERATE OUTPUT "${entries_base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${entries_base}_include.cmake")
endfunction()

# orvalis_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(orvalis_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY ORVALIS_BENCHMARKS ${name})
endfunction()

# The languages of the locale run, compiled into the build folder so that the
# run does not depend on what the machine has generated (the `locales`
# package gives their sources). German writes a decimal comma; Turkish writes
# one too, and its case rules fold "I" to a dotless "ı" and "i" to a dotted
# "İ", which no name the program compares may meet.
set(ORVALIS_TEST_LOCALES de_DE.UTF-8 tr_TR.UTF-8)
set(ORVALIS_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)

# orvalis_add_locale_run(<test program> [EACH_TEST] [FILTER <gtest filter>] [LANGUAGES <language...>])
# The test program run again in each language of the locale run (label
# "locale"), or in the LANGUAGES given, with every program and instrument it
# starts in that language too: ORVALIS_TEST_LANGUAGE names the language, and
# the program takes it at start (support/LanguageOfTheEnvironment.cpp). The
# program runs whole, as one long test whose cost puts it among the first to
# start, so that it does not run on alone at the end of a run; with
# EACH_TEST, a program too long for one test's time on a busy machine runs
# as one test per case, as the usual run does.
function(orvalis_add_locale_run program)
  cmake_parse_arguments(L "EACH_TEST" "FILTER" "LANGUAGES" ${ARGN})
  set(languages ${ORVALIS_TEST_LOCALES})
  if(L_LANGUAGES)
    set(languages ${L_LANGUAGES})
  endif()
  orvalis_test_launcher(launcher)
  foreach(language ${languages})
    if(L_EACH_TEST)
      set(filter)
      if(L_FILTER)
        set(filter FILTER ${L_FILTER})
      endif()
      orvalis_discover_gtests(${program} EACH_TEST PREFIX "${language}:" ${filter}
        LABELS locale ENVIRONMENT "ORVALIS_TEST_LANGUAGE=${language}")
      continue()
    endif()
    set(filter)
    if(L_FILTER)
      set(filter --gtest_filter=${L_FILTER})
    endif()
    add_test(NAME ${language}.${program}
      COMMAND ${launcher} ORVALIS_TEST_LANGUAGE=${language} $<TARGET_FILE:${program}> ${filter})
    set_tests_properties(${language}.${program} PROPERTIES LABELS locale TIMEOUT 300 COST 100)
  endforeach()
endfunction()

# orvalis_leak_suppressions(<out var> <extra file>)
# A suppressions file for the leak check of a few tests: the common one
# (scripts/sanitizer/lsan.supp) with the lines of <extra file> (in
# scripts/sanitizer, which says why they hold only there), written into the
# current build folder; <out var> names the LSAN_OPTIONS those tests run with.
function(orvalis_leak_suppressions out extra)
  set(sanitizer_dir ${PROJECT_SOURCE_DIR}/scripts/sanitizer)
  file(READ ${sanitizer_dir}/lsan.supp common_leaks)
  file(READ ${sanitizer_dir}/${extra} extra_leaks)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${extra} "${common_leaks}\n${extra_leaks}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sanitizer_dir}/lsan.supp ${sanitizer_dir}/${extra})
  set(${out} "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_BINARY_DIR}/${extra}:print_suppressions=0" PARENT_SCOPE)
endfunction()
