# Helpers shared by the folder CMakeLists files.
set(CORVAN_LIBRARIES "" CACHE INTERNAL "")
set(CORVAN_EXTERNAL_LIBS "" CACHE INTERNAL "")

# corvan_library(): the folder's static library corvan_<folder> from every .cpp/.c below it.
# The subsystems under src/ include each other as "folder/file.h"; the task-free libraries under lib/ see only
# lib/ and the basic types of include/ (tests/layout checks the direction of every include).
function(corvan_library)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(target corvan_${folder})
  add_library(${target} STATIC ${sources})
  get_filename_component(root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  if(root STREQUAL "${CMAKE_SOURCE_DIR}/lib")
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/lib ${CMAKE_SOURCE_DIR}/include)
  else()
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/lib
                                                ${CMAKE_SOURCE_DIR}/include)
  endif()
  target_link_libraries(${target} PUBLIC Threads::Threads)
  set(CORVAN_LIBRARIES ${CORVAN_LIBRARIES} ${target} CACHE INTERNAL "")
endfunction()

# corvan_external(libs...): system libraries the whole program links.
function(corvan_external)
  set(CORVAN_EXTERNAL_LIBS ${CORVAN_EXTERNAL_LIBS} ${ARGN} CACHE INTERNAL "")
endfunction()

function(corvan_add_folders root)
  file(GLOB children LIST_DIRECTORIES true ${root}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# The suites (gtest filter) whose tests start whole units (`corvan` processes): suites named Unit* or *UnitRun and
# the few others.
set(CORVAN_UNIT_SUITES "Unit*:*UnitRun.*:*UnitRun/*:ProximityFlagRun.*:TwoUnits*:Boot.*:*BootTour.*:NavMenuShot.*:\
Nvram*:DamagedFilesTest.*:LoadTest.*:ViewDesktop.*:Signals.*:StartOrder.*:Watchdog.*:BadOptions.*:\
DiscoveryUnits.*:NavigationSharingUnits.*:HostileClient.*:*DescribeLanguageRun.*:*DescribeLanguageRun/*")

# The shared test support, compiled once for every test program: the main and the load-scaled wait, and for TEST_ENVIRONMENT programs the
# per-process data directory, the child-process runner of the unit and its keypad.
function(corvan_test_support)
  if(TARGET corvan_test_main)
    return()
  endif()
  set(support ${CMAKE_SOURCE_DIR}/tests/support)
  # The tree's roots in one generated file: every other object names paths relative to them (test_paths.h).
  set(roots ${CMAKE_BINARY_DIR}/generated/test_roots.cpp)
  file(CONFIGURE OUTPUT ${roots} @ONLY CONTENT
"// The roots of this build tree, for tests/support/test_paths.cpp.
const char *TEST_sourceRoot() { return \"@CMAKE_SOURCE_DIR@\"; }
const char *TEST_buildRoot() { return \"@CMAKE_BINARY_DIR@\"; }
")
  add_library(corvan_test_main OBJECT ${support}/test_main.cpp ${support}/scaled_wait.cpp ${support}/test_paths.cpp
                                      ${support}/call_journal.cpp ${roots})
  target_link_libraries(corvan_test_main PRIVATE GTest::gtest)
  # The recording double of the routing layer's calls (gmsg_double.h), linked instead of the real layer.
  add_library(corvan_gmsg_double OBJECT ${support}/gmsg_double.cpp)
  target_link_libraries(corvan_gmsg_double PRIVATE corvan_all)
  add_library(corvan_test_environment OBJECT ${support}/test_environment.cpp ${support}/unit_process.cpp
                                             ${support}/unit_keypad.cpp)
  target_link_libraries(corvan_test_environment PRIVATE corvan_all GTest::gtest)
  corvan_build_path(binary corvan)
  target_compile_definitions(corvan_test_environment PRIVATE CORVAN_BINARY_IN_BUILD="${binary}")
endfunction()

# corvan_build_path(var target): the target's file relative to the build root, for TEST_buildPath.
function(corvan_build_path var target)
  set(${var} "$<PATH:RELATIVE_PATH,$<TARGET_FILE:${target}>,${CMAKE_BINARY_DIR}>" PARENT_SCOPE)
endfunction()

# corvan_source_path(var path): the path relative to the source root, for TEST_sourcePath.
function(corvan_source_path var path)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${path})
  set(${var} "${relative}" PARENT_SCOPE)
endfunction()

# corvan_test([TEST_ENVIRONMENT] [ROUTING_LAYER] [UNIT_RUNS] [TIMEOUT seconds]): the folder's test program test_<folder> from
# every .cpp in it and the shared main (tests/support/test_main.cpp); one CTest entry per test, each with the time
# limit (default 600 s, three times that for a running-unit test: it only bounds a hang, and the waits of a
# running-unit test stretch with the load). Helpers
# shared by several programs live in tests/support; TEST_ENVIRONMENT adds its per-process data directory, the
# child-process runner of the unit and its keypad. A test program runs the unit's tasks in-process without the
# routing tasks, so it links the recording double of the routing layer (gmsg_double.h); ROUTING_LAYER links the
# real layer instead, for a program that runs the routing tasks itself. UNIT_RUNS: a program without the unit
# environment whose suites in CORVAN_UNIT_SUITES start units of their own.
function(corvan_test)
  cmake_parse_arguments(arg "TEST_ENVIRONMENT;ROUTING_LAYER;UNIT_RUNS" "TIMEOUT" "" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 600)
  endif()
  corvan_test_support()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND sources $<TARGET_OBJECTS:corvan_test_main>)
  if(arg_TEST_ENVIRONMENT)
    list(APPEND sources $<TARGET_OBJECTS:corvan_test_environment>)
  endif()
  if(NOT arg_ROUTING_LAYER)
    list(APPEND sources $<TARGET_OBJECTS:corvan_gmsg_double>)
  endif()
  set(target test_${folder})
  # Skipped by the main's exit code only: gtest's own "[  SKIPPED ]" also shows for a suite whose set-up failed, and
  # the discovery's default of judging that text would count such a failure as a skip.
  set(skip SKIP_REGULAR_EXPRESSION "corvan-skip-by-exit-code-only" SKIP_RETURN_CODE 77)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(${target} PRIVATE corvan_all GTest::gtest GTest::gmock)
  corvan_source_path(data ${CMAKE_CURRENT_SOURCE_DIR}/data)
  corvan_build_path(binary corvan)
  target_compile_definitions(${target} PRIVATE CORVAN_TEST_DATA_IN_SOURCE="${data}"
                                               CORVAN_BINARY_IN_BUILD="${binary}")
  add_dependencies(${target} corvan)
  if(NOT arg_TEST_ENVIRONMENT AND NOT arg_UNIT_RUNS)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT ${arg_TIMEOUT} LABELS ${folder}
                                    ${skip}
                                    RESOURCE_GROUPS "cores:1")
    return()
  endif()
  # A running-unit test's waits stretch up to four times on a loaded machine: its limit, which only bounds a hang,
  # is three times the folder's, so that a slow run is not cut off without a word of where it was.
  math(EXPR unit_timeout "${arg_TIMEOUT} * 3")
  # Tests that start whole units take a slot of the "units" resource and the others one of "cores", so that a
  # run given a resource file (scripts/test.sh) keeps the cores busy with tests that compute while units, which
  # mostly wait on their clock, run beside them, no more at once than it has slots for.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${CORVAN_UNIT_SUITES}"
                       TEST_LIST ${target}_UNITRUN
                       PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT ${unit_timeout} LABELS ${folder}
                                  ${skip}
                                  RESOURCE_GROUPS "units:1")
  # They also carry the label "unitrun" (ctest -L unitrun -L <folder>), added once discovery has listed them: a
  # list-valued property does not pass through the discovery's own property list.
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${target}_unitrun.cmake)
  file(WRITE ${labels} "if(${target}_UNITRUN)\n  set_tests_properties(\${${target}_UNITRUN} PROPERTIES "
                       "LABELS \"${folder};unitrun\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "-${CORVAN_UNIT_SUITES}"
                       PROPERTIES ENVIRONMENT "TZ=UTC" TIMEOUT ${arg_TIMEOUT} LABELS ${folder}
                                  ${skip}
                                  RESOURCE_GROUPS "cores:1")
endfunction()

function(corvan_add_test_folders root)
  file(GLOB children LIST_DIRECTORIES true ${root}/*)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# corvan_fuzz(name SOURCES files... [LIBRARIES libs...] [SEEDS dirs...]): the libFuzzer program fuzz_<name> and its
# CTest entry fuzz_<name>_bounded, a run of CORVAN_FUZZ_SECONDS over a corpus in the build dir (where findings
# and new inputs go) and the checked-in seeds (read only). Only in a clang build with CORVAN_FUZZ.
function(corvan_fuzz name)
  if(NOT CORVAN_FUZZ_FLAGS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES;SEEDS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${arg_SOURCES})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/lib
                                               ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/tests/support)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${target}_bounded
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32 TZ=UTC
                   $<TARGET_FILE:${target}> -max_total_time=${CORVAN_FUZZ_SECONDS} -rss_limit_mb=1024
                   -timeout=30 -print_final_stats=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${target}-
                   ${corpus} ${arg_SEEDS})
  set_tests_properties(${target}_bounded PROPERTIES LABELS fuzz TIMEOUT 600 RESOURCE_GROUPS "cores:1")
endfunction()
