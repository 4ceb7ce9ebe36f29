# Shared build settings and the helpers every folder uses.
#
# Floors: engine <- sdk <- src (the game) <- app. Each floor, and each engine module, sees only its
# own headers and those of the targets it links: a module's folder becomes includable through an
# include root of its own in the build tree, so a header of a floor it may not use is not found.

add_library(dm_options INTERFACE)
target_compile_options(dm_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# GCC 12 at -O3 reports overlaps and overflows inside the standard library's own string and vector
# copies (GCC bugs 105329, 107852), which stops the release build; the sanitizer build, at -O0, keeps
# these checks.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(dm_options INTERFACE
                         $<$<CONFIG:Release>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                                                 -Wno-stringop-overread>)
endif()
if(DM_WERROR)
  target_compile_options(dm_options INTERFACE -Werror)
endif()
# GCC 12's flow warnings misfire inside the standard library once it is inlined at -O2 and above
# (GCC bugs 105329, 105651): std::string and std::vector code that is plainly in bounds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(dm_options INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
endif()
if(DM_SANITIZE)
  target_compile_options(dm_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                              -fno-omit-frame-pointer)
  target_link_options(dm_options INTERFACE -fsanitize=address,undefined)
  # Asserts abort here instead of logging.
  target_compile_definitions(dm_options INTERFACE DM_ASSERT_ABORTS=1)
endif()
if(DM_TSAN)
  target_compile_options(dm_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(dm_options INTERFACE -fsanitize=thread)
endif()
if(DM_VALIDATION)
  target_compile_definitions(dm_options INTERFACE DM_VALIDATION=1)
endif()
if(DM_LIBFUZZER)
  # clang 14 cannot emit the function sanitizer's prologue for coroutine parts ("cannot represent a
  # difference across sections"); the rest of UBSan stays on.
  target_compile_options(dm_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function)
  target_link_options(dm_options INTERFACE -fsanitize=address,undefined)
endif()

# dm_include_root(TARGET SCOPE FOLDER...): makes each FOLDER (relative to the source root)
# includable as "FOLDER/..." for TARGET, and nothing beside it.
function(dm_include_root target scope)
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "dm_include_root: no folder ${folder}")
    endif()
    string(MAKE_C_IDENTIFIER ${folder} id)
    set(root ${CMAKE_BINARY_DIR}/include/${id})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()

# dm_module(NAME SOURCES... [INCLUDE FOLDER] [DEPS ...]): a static library of one floor or module.
# INCLUDE is the folder its headers are included by ("engine/core"); DEPS what it may use.
function(dm_module name)
  cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC dm_options ${ARG_DEPS})
  if(ARG_INCLUDE)
    dm_include_root(${name} PUBLIC ${ARG_INCLUDE})
  endif()
endfunction()

# dm_subdirectories(FOLDER...): add_subdirectory for each, failing when one is missing.
macro(dm_subdirectories)
  foreach(folder ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: the folder ${folder} has no CMakeLists.txt")
    endif()
    add_subdirectory(${folder})
  endforeach()
endmacro()

# dm_test_suite(NAME DEPS targets... SOURCES files...): one GoogleTest executable, every test
# registered with ctest. Tests include their fixtures as "tests/...".
# SERIAL: the suite's tests run alone, for tests on the real clock that a loaded machine upsets.
function(dm_test_suite name)
  cmake_parse_arguments(ARG "SERIAL" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE dm_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  dm_include_root(${name} PRIVATE tests)
  # The content roots, for tests that swap in their own and put the real ones back; the folder
  # under which tests make their temporary files.
  target_compile_definitions(${name} PRIVATE DM_TEST_CONTENT_SOURCE="${DM_CONTENT_SOURCE_DIR}"
                                             DM_TEST_CONTENT_BUILD="${DM_CONTENT_BUILD_DIR}"
                                             DM_TEST_TMP="${DM_TEST_TMP}")
  set(properties)
  if(ARG_SERIAL)
    set(properties PROPERTIES RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_BINARY_DIR} ${properties})
endfunction()

# dm_bench(NAME SOURCES...): one Google Benchmark program on the game and its shared play scenes.
function(dm_bench name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE play_scenes benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE DM_TEST_TMP="${DM_TEST_TMP}")
  if(DM_BENCH_TESTS)
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
  endif()
endfunction()

# dm_fuzz(NAME SOURCE): a fuzz target. With libFuzzer it is a real fuzzer; otherwise a ctest that
# replays the seed corpus and a fixed run of random mutations through the same entry point.
# Under libFuzzer its test fuzzes for a few seconds, new inputs going to the build folder, never
# into the committed seeds.
function(dm_fuzz name source)
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(DM_LIBFUZZER)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(found ${DM_TEST_TMP}/fuzz/${name})
    file(MAKE_DIRECTORY ${found})
    add_test(NAME ${name} COMMAND ${name} -max_total_time=5 -rss_limit_mb=2048 ${found} ${corpus})
  else()
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/fuzz/StandaloneDriver.cpp)
    if(DM_TESTS)
      add_test(NAME ${name} COMMAND ${name} --runs 3000 ${corpus})
    endif()
  endif()
  target_link_libraries(${name} PRIVATE game)
  target_compile_definitions(${name} PRIVATE DM_TEST_TMP="${DM_TEST_TMP}")
endfunction()
