# Helpers shared by every folder.
#
# corvath_add_test(<name> SOURCES <files...> LIBS <targets...> [UI])
#   A GoogleTest program registered with CTest. Tests that open windows pass UI: they carry
#   the CTest label "ui" and scripts/test.sh runs them under xvfb-run.
# corvath_add_bench(<name> SOURCES <files...> LIBS <targets...>)
#   A Google Benchmark program under bench/.
# The tests read their reference data from tests/data (its SOURCES.md names each file's source) and
# nothing outside the project.
set(CORVATH_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")

# Tests and benchmarks open the template and demo databases of the program folder: they are
# built first (data/ is added before tests/ and bench/).
function(corvath_needs_program_data name)
  foreach(data_target IN ITEMS corvath_template corvath_demo)
    if(TARGET ${data_target})
      add_dependencies(${name} ${data_target})
    endif()
  endforeach()
endfunction()

# Test programs are compiled with light optimisation: what they test is built optimised in its
# libraries, and a test file (GoogleTest macros, long test bodies) takes half as long again to
# build at -O2 for nothing the tests need; -O1 still inlines the small functions of the
# helpers that compare whole databases, which run several times slower without it. The headers nearly every test file reads are parsed once,
# into a precompiled header shared by every test program: one for the logic tests (GoogleTest
# and the standard library), one for the window tests (the same and wxWidgets). Each is built by
# a small program whose compile flags equal those of the test files.
function(corvath_test_flags target)
  target_compile_definitions(${target} PRIVATE
      CORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      CORVATH_TEST_DATA_DIR="${CORVATH_TEST_DATA_DIR}"
      CORVATH_PROGRAM_DIR="${CORVATH_PROGRAM_DIR}")
  # GCC 12 at -O1 warns of string copies past the bounds of strings it has not followed through
  # the library (a false alarm of that version); the libraries keep the warning.
  target_compile_options(${target} PRIVATE -O1 -Wno-array-bounds -Wno-stringop-overflow)
endfunction()

# Window tests wait on GTK itself (tests/support/wx_test_app.h: a window mapped, a frame drawn).
function(corvath_window_test_links target)
  if(TARGET PkgConfig::GTK3)
    target_link_libraries(${target} PRIVATE PkgConfig::GTK3)
  endif()
endfunction()

set(CORVATH_TEST_PCH_HEADERS
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cmath> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <set> <sstream> <string> <vector>)
set(CORVATH_UI_TEST_PCH_HEADERS
    ${CORVATH_TEST_PCH_HEADERS}
    <wx/wx.h> <wx/docmdi.h> <wx/grid.h> <wx/spinctrl.h> <wx/modalhook.h> <wx/image.h>)

function(corvath_test_pch target headers_var)
  if(TARGET ${target})
    return()
  endif()
  set(anchor ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor}
         "// Builds the precompiled header the test programs share.\nint main() { return 0; }\n")
  endif()
  # An executable, like the test programs, so that it is compiled with their flags (-fPIE).
  add_executable(${target} ${anchor})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock ${wxWidgets_LIBRARIES})
  if(ARGN STREQUAL "WINDOWS")
    corvath_window_test_links(${target})
  endif()
  corvath_test_flags(${target})
  target_precompile_headers(${target} PRIVATE ${${headers_var}})
endfunction()

function(corvath_add_test name)
  cmake_parse_arguments(T "UI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  corvath_test_flags(${name})
  if(T_UI)
    corvath_window_test_links(${name})
    corvath_test_pch(corvath_ui_test_pch CORVATH_UI_TEST_PCH_HEADERS WINDOWS)
    target_precompile_headers(${name} REUSE_FROM corvath_ui_test_pch)
  else()
    corvath_test_pch(corvath_test_pch CORVATH_TEST_PCH_HEADERS)
    target_precompile_headers(${name} REUSE_FROM corvath_test_pch)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  corvath_needs_program_data(${name})
  if(T_UI)
    gtest_discover_tests(${name} PROPERTIES LABELS ui DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
endfunction()

function(corvath_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
      CORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      CORVATH_PROGRAM_DIR="${CORVATH_PROGRAM_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  corvath_needs_program_data(${name})
endfunction()

# corvath_folder_library(<target> [DEPS <targets...>] [OPTIONAL_DEPS <targets...>] [WX])
#   A static library of every *.cpp in the calling folder (several people add files to one
#   folder, so the list is globbed). OPTIONAL_DEPS are linked when those targets exist.
#   WX links wxWidgets (for ui/ folders only). Nothing is made while the folder has no source.
function(corvath_folder_library target)
  cmake_parse_arguments(L "WX" "" "DEPS;OPTIONAL_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${L_DEPS})
  foreach(dep IN LISTS L_OPTIONAL_DEPS)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
  if(L_WX)
    target_link_libraries(${target} PUBLIC ${wxWidgets_LIBRARIES})
  endif()
endfunction()

# corvath_folder_tests(<folder> LIBS <targets...>)
#   One test program of every test_*.cpp in the calling folder, and one of every ui_test_*.cpp
#   (labelled "ui", run under a virtual X server). Missing LIBS targets are skipped.
function(corvath_folder_tests folder)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(libs)
  foreach(dep IN LISTS F_LIBS)
    if(TARGET ${dep})
      list(APPEND libs ${dep})
    endif()
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  if(tests)
    corvath_add_test(test_${folder} SOURCES ${tests} ${helpers} LIBS ${libs})
  endif()
  file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui_test_*.cpp)
  if(ui_tests)
    corvath_add_test(ui_test_${folder} SOURCES ${ui_tests} ${helpers} LIBS ${libs} UI)
  endif()
endfunction()

# corvath_folder_benches(LIBS <targets...>)
#   One benchmark program per bench_*.cpp in the calling folder.
function(corvath_folder_benches)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(libs)
  foreach(dep IN LISTS F_LIBS)
    if(TARGET ${dep})
      list(APPEND libs ${dep})
    endif()
  endforeach()
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(name ${src} NAME_WE)
    corvath_add_bench(${name} SOURCES ${src} LIBS ${libs})
  endforeach()
endfunction()

# corvath_add_fuzz_target(<name> SOURCES <files...> LIBS <targets...> SEEDS <folder>)
#   A fuzz target of an import reader (tests/fuzz/FuzzDriver.h: one function that imports one
#   input) linked with the project's mutation driver and registered with CTest under the label
#   "fuzz": the seed files of <folder> and mutants of them, 200 inputs in the ordinary build,
#   5 seconds in the sanitizer build (scripts/test.sh --sanitize). README, "Tests", says how to
#   run one longer or replay a saved input.
function(corvath_add_fuzz_target name)
  cmake_parse_arguments(F "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzDriver.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE
      CORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      CORVATH_PROGRAM_DIR="${CORVATH_PROGRAM_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  corvath_needs_program_data(${name})
  if(CORVATH_SANITIZE)
    set(limit --seconds 5)
  else()
    set(limit --iterations 200)
  endif()
  add_test(NAME ${name} COMMAND ${name} ${limit} ${F_SEEDS}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
