# Helpers shared by every folder.
#
# corvath_add_test(<name> SOURCES <files...> LIBS <targets...> [UI])
#   A GoogleTest program registered with CTest. Tests that open windows pass UI: they carry
#   the CTest label "ui" and scripts/test.sh runs them under xvfb-run.
# corvath_add_bench(<name> SOURCES <files...> LIBS <targets...>)
#   A Google Benchmark program under bench/.
set(CORVATH_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "Shared reference data folder")
get_filename_component(CORVATH_SHARED_DIR "${CORVATH_SHARED_DIR}" ABSOLUTE)

function(corvath_add_test name)
  cmake_parse_arguments(T "UI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
      CORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      CORVATH_SHARED_DIR="${CORVATH_SHARED_DIR}"
      CORVATH_PROGRAM_DIR="${CORVATH_PROGRAM_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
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
      CORVATH_SHARED_DIR="${CORVATH_SHARED_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
