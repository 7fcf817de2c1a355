# Headers that nearly every source includes, parsed once per target instead of
# once per source: most of a clean build went into reading them again.
set(RZ_COMMON_HEADERS
  <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
  <mutex> <optional> <set> <span> <sstream> <stdexcept> <string> <string_view>
  <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)

# The precompiled headers are made once for every library and once for every
# test program (those add GoogleTest), and each target reuses them: making them
# per target cost a clean build more than a tenth of its time. A target whose
# compile options differ (Qt's position-independent code) makes its own.
# Every function and datum of the engine sits in a section of its own, so
# that a small program linked with rz_lean_program keeps only what it calls
# and needs only the shared libraries that code calls: the unity groups put
# unrelated sources in one object, which would otherwise bring all of them,
# and all of their libraries, into every program that calls one.
set(RZ_SECTION_OPTIONS -ffunction-sections -fdata-sections)

# Written only when its text changes: a newer file on every configure would
# rebuild every precompiled header, and so every object of the build.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/rz_precompiled.cpp
     CONTENT "// The precompiled headers' own unit.\n" @ONLY)
add_library(rz_library_pch OBJECT ${PROJECT_BINARY_DIR}/rz_precompiled.cpp)
target_link_libraries(rz_library_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(rz_library_pch PRIVATE ${RZ_COMMON_HEADERS})
target_compile_options(rz_library_pch PRIVATE ${RZ_SECTION_OPTIONS})
add_library(rz_test_pch OBJECT ${PROJECT_BINARY_DIR}/rz_precompiled.cpp)
target_link_libraries(rz_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
target_precompile_headers(rz_test_pch PRIVATE ${RZ_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Test code is compiled with light optimisation: the code under test keeps the
# build's own level, and the tests' assertions gain nothing from more. GCC's
# -Og compiles a test unit in two thirds of -O1's time (less inlining and
# fewer passes over the code it makes) and runs it nearly as fast; the tests
# were half of a clean build's compiling. They are compiled without debug
# information (a twentieth of their compiling, and smaller objects to link):
# a failing assertion names its own file and line, and the code under test
# keeps its line tables.
set(RZ_TEST_OPTIMISATION $<$<CONFIG:RelWithDebInfo,Release>:-Og$<SEMICOLON>-g0>)
target_compile_options(rz_test_pch PRIVATE ${RZ_TEST_OPTIMISATION})

# Sources of one target are compiled in groups of RZ_UNITY_BATCH, so templates
# shared by the group are instantiated and optimised once. Helpers in a source's
# anonymous namespace must therefore have names of their own across the target;
# tests keep theirs in a namespace named after the file.
set(RZ_UNITY_BATCH 16 CACHE STRING "Sources compiled together in one unit (0: the whole target)")
# A test program's units share more than a library's (GoogleTest's, Qt's and
# the harnesses' templates and the model's headers): two of its groups of 16
# compiled as one took seven tenths of the time of the two apart.
set(RZ_TEST_UNITY_BATCH 32 CACHE STRING "Test sources compiled together in one unit (0: the whole program)")
# The batch is RZ_UNITY_BATCH unless given after the name.
function(rz_unity_build name)
  set(batch ${RZ_UNITY_BATCH})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
endfunction()

# clang cannot compile qpdf's headers as C++20 against libstdc++ 12 (a vector
# of an incomplete type in a constexpr destructor): under clang the sources that
# include them keep to C++17, outside the precompiled headers and unity groups.
function(rz_sources_including_qpdf)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS -std=c++17
                                SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# One static library per source folder: every .cpp in the folder belongs to it.
# The sources named after APART (paths relative to the first folder) are
# compiled once into an object library of their own, `name`_apart, linking
# only APART_LINKS, whose objects the library holds too: a program that runs
# only those (the PDF worker) links that object library instead of compiling
# them a second time.
function(rz_add_library name)
  cmake_parse_arguments(ARG "OWN_PCH" "" "FOLDERS;LINKS;APART;APART_LINKS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    return() # a library whose folder has no sources yet
  endif()
  set(apart)
  if(ARG_APART)
    list(GET ARG_FOLDERS 0 first_folder)
    foreach(source IN LISTS ARG_APART)
      list(APPEND apart ${PROJECT_SOURCE_DIR}/${first_folder}/${source})
    endforeach()
    list(REMOVE_ITEM sources ${apart})
  endif()
  add_library(${name} STATIC ${sources})
  set(targets ${name})
  if(apart)
    add_library(${name}_apart OBJECT ${apart})
    list(APPEND targets ${name}_apart)
    # The library holds the objects; whatever links the library gets what
    # they need.
    target_link_libraries(${name} PRIVATE ${name}_apart)
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  if(apart)
    target_link_libraries(${name}_apart PUBLIC ${ARG_APART_LINKS})
  endif()
  foreach(target IN LISTS targets)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PRIVATE nlohmann_json::nlohmann_json)
    target_compile_options(${target} PRIVATE ${RZ_SECTION_OPTIONS})
    if(ARG_OWN_PCH)
      target_precompile_headers(${target} PRIVATE ${RZ_COMMON_HEADERS})
    else()
      target_precompile_headers(${target} REUSE_FROM rz_library_pch)
    endif()
    rz_unity_build(${target})
  endforeach()
endfunction()

# One GoogleTest executable per library, from every .cpp in its test folder.
function(rz_add_tests name)
  cmake_parse_arguments(ARG "OWN_PCH" "" "FOLDERS;LINKS;LABELS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${folder_sources})
  endforeach()
  if(NOT sources)
    return()
  endif()
  foreach(link IN LISTS ARG_LINKS)
    if(NOT TARGET ${link})
      return() # the library under test has no sources yet
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main
                                        nlohmann_json::nlohmann_json)
  target_compile_options(${name} PRIVATE ${RZ_TEST_OPTIMISATION})
  if(ARG_OWN_PCH)
    target_precompile_headers(${name} PRIVATE ${RZ_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  else()
    target_precompile_headers(${name} REUSE_FROM rz_test_pch)
  endif()
  target_compile_definitions(${name} PRIVATE
    RZ_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    RZ_PYTHON3="${RZ_PYTHON3}"
    RZ_SHARED_DIR="${RZ_SHARED_DIR}")
  rz_unity_build(${name} ${RZ_TEST_UNITY_BATCH})
  rz_test_program(${name})
  rz_discover_suites(${name} LABELS ${ARG_LABELS})
endfunction()

# A program started once per file (the PDF worker, the one-file tools) pays
# for every shared library it names, each time: the loader binds them all
# before main. Linked with lld, which leaves out the sections nothing reaches
# and then names only the libraries the rest still calls (GNU ld names every
# library a linked object refers to, reached or not). lld also keeps, and
# exports, every inline function a linked library defines as well (libvips'
# error class, which needs libvips itself): the program exports only the
# symbols named after EXPORTS, those it puts in place of a library's own.
# Without lld, and in the sanitizer and fuzzing builds (whose runtimes put
# their own allocator in place of the C library's), the program links as any
# other, only slower to start. Used for the recognition module too.
find_program(RZ_LLD NAMES ld.lld)

# Test programs are linked with lld where it is found: GNU ld took seconds to
# tens of seconds for each of them (the engine's libraries with their debug
# information), lld a fraction of that. The sanitizer and fuzzing builds link
# as their runtimes expect.
function(rz_test_program name)
  if(RZ_LLD AND NOT RZ_SANITIZE AND NOT RZ_FUZZ)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
endfunction()
function(rz_lean_program name)
  cmake_parse_arguments(ARG "" "" "EXPORTS" ${ARGN})
  target_compile_options(${name} PRIVATE ${RZ_SECTION_OPTIONS})
  if(NOT RZ_LLD OR RZ_SANITIZE OR RZ_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--as-needed)
    return()
  endif()
  set(exported "")
  foreach(symbol IN LISTS ARG_EXPORTS)
    string(APPEND exported " ${symbol};")
  endforeach()
  if(exported)
    set(exported "global:${exported}\n")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  # Rewritten only when it changes, so a configure does not relink the program.
  file(CONFIGURE OUTPUT ${script} CONTENT "{ ${exported}local: *; };\n" @ONLY)
  target_link_options(${name} PRIVATE -fuse-ld=lld -Wl,--gc-sections -Wl,--as-needed
                      -Wl,--version-script=${script})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
