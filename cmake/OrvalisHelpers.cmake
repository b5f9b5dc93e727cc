# Small helpers shared by every folder's CMakeLists.txt.

include(GoogleTest)

# Each test goes through the system's env to take its environment: it starts
# in a third of the time `cmake -E env` does, which the release suite pays
# once for each of its two thousand tests.
find_program(ORVALIS_ENV_PROGRAM env REQUIRED)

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

# orvalis_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest binary; its cases are discovered when ctest runs. Windows run
# offscreen and every test gets its own program folder from the fixtures.
#
# In the sanitizer build (ORVALIS_SANITIZE) a binary named in
# ORVALIS_SANITIZER_SKIPS (tests/CMakeLists.txt, where each says why) is
# neither built nor run.
function(orvalis_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvalis_testsupport orvalis_testsupport_language
                        GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(environment QT_QPA_PLATFORM=offscreen ORVALIS_BUILD_DIR=${CMAKE_BINARY_DIR} ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR})
  if(ORVALIS_SANITIZE AND name IN_LIST ORVALIS_SANITIZER_SKIPS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  # The environment goes in through the launcher: a list passed as a test
  # property loses all but its first entry on the way through discovery.
  list(JOIN environment ";" environment_list)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${ORVALIS_ENV_PROGRAM};${environment_list}")
  # Each test is labelled with its folder (`ctest -L roads`, `-L keyboard`).
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS ${folder})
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
  foreach(language ${languages})
    if(L_EACH_TEST)
      set(filter)
      if(L_FILTER)
        set(filter TEST_FILTER ${L_FILTER})
      endif()
      gtest_discover_tests(${program}
        TEST_PREFIX "${language}:"
        ${filter}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS locale TIMEOUT 300 ENVIRONMENT "ORVALIS_TEST_LANGUAGE=${language}")
      continue()
    endif()
    set(filter)
    if(L_FILTER)
      set(filter --gtest_filter=${L_FILTER})
    endif()
    add_test(NAME ${language}.${program}
      COMMAND ${ORVALIS_ENV_PROGRAM} ORVALIS_TEST_LANGUAGE=${language}
              QT_QPA_PLATFORM=offscreen ORVALIS_BUILD_DIR=${CMAKE_BINARY_DIR} ORVALIS_SOURCE_DIR=${CMAKE_SOURCE_DIR}
              $<TARGET_FILE:${program}> ${filter})
    set_tests_properties(${language}.${program} PROPERTIES LABELS locale TIMEOUT 300 COST 100)
  endforeach()
endfunction()
