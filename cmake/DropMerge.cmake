# Shared build settings and the helpers every folder uses.

add_library(dm_options INTERFACE)
target_compile_options(dm_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(DM_WERROR)
  target_compile_options(dm_options INTERFACE -Werror)
endif()
if(DM_SANITIZE)
  target_compile_options(dm_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                              -fno-omit-frame-pointer)
  target_link_options(dm_options INTERFACE -fsanitize=address,undefined)
endif()
if(DM_LIBFUZZER)
  # clang 14 cannot emit the function sanitizer's prologue for coroutine parts ("cannot represent a
  # difference across sections"); the rest of UBSan stays on.
  target_compile_options(dm_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  target_link_options(dm_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(dm_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)

# dm_module(NAME SOURCES... [DEPS ...]): a static library of one floor or module.
function(dm_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC dm_options ${ARG_DEPS})
endfunction()

# dm_test_suite(NAME SOURCES...): one GoogleTest executable, every test registered with ctest.
function(dm_test_suite name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dm_all GTest::gtest GTest::gmock GTest::gtest_main)
  # The content roots, for tests that swap in their own and put the real ones back.
  target_compile_definitions(${name} PRIVATE DM_TEST_CONTENT_SOURCE="${DM_CONTENT_SOURCE_DIR}"
                                             DM_TEST_CONTENT_BUILD="${DM_CONTENT_BUILD_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "DM_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# dm_bench(NAME SOURCES...): one Google Benchmark program.
function(dm_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE dm_all benchmark::benchmark benchmark::benchmark_main)
endfunction()

# dm_fuzz(NAME SOURCE): a fuzz target. With libFuzzer it is a real fuzzer; otherwise a ctest that
# replays the seed corpus and a fixed run of random mutations through the same entry point.
function(dm_fuzz name source)
  if(DM_LIBFUZZER)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE dm_all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/StandaloneDriver.cpp)
    target_link_libraries(${name} PRIVATE dm_all)
    if(DM_TESTS)
      add_test(NAME ${name} COMMAND ${name} --runs 3000 ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
  endif()
endfunction()
