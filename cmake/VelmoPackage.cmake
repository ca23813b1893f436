# velmo_package(<name> [QT] [THREADED] [DEPENDS <target>...]
#               [TEST_DEPENDS <target>...] [APART <file>...])
#
# One package is one library, velmo_<name>, built from src/*.cpp with its public
# headers under include/velmo/<name>/. Tests in tests/*.cpp become one GoogleTest
# executable, run by CTest under a fixed time zone.
#
# With VELMO_UNITY both are unity builds: a few files are compiled as one, so the
# headers they share are read, and the templates they share made, once. Names
# local to a file (in an anonymous namespace, or static) then meet the other
# files of its batch: two files of a package may not define the same one.
# APART lists files (relative to the package) compiled on their own instead.
#
# THREADED marks a package whose tests run code on more than one thread: only
# those are built and run again under ThreadSanitizer (VELMO_TSAN), and of
# the other packages only what they need is built there.
#
# QT marks a package that uses Qt: its sources go through moc, and its tests run
# inside a QGuiApplication on the offscreen platform (no display needed).
#
# In a tree that leaves Qt out (VELMO_TSAN), the call for a QT package ends the
# calling CMakeLists.txt there and then, so that nothing after it (QML modules,
# view tests) is defined. That is why this is a macro: return() in a macro
# returns from the file that called it.
macro(velmo_package name)
  set(_velmo_package_arguments ${ARGN})
  if(VELMO_TSAN AND "QT" IN_LIST _velmo_package_arguments)
    return()
  endif()
  velmo_add_package(${name} ${ARGN})
endmacro()

# Ends the calling CMakeLists.txt in a tree that leaves Qt out: for directories
# whose targets use Qt without being a velmo_package (the application library).
macro(velmo_qt_only)
  if(VELMO_TSAN)
    return()
  endif()
endmacro()

function(velmo_add_package name)
  cmake_parse_arguments(PKG "QT;THREADED" "" "DEPENDS;TEST_DEPENDS;APART" ${ARGN})
  set(target velmo_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  if(VELMO_TSAN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  if(PKG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    # Qt's lower-case `emit`, `signals` and `slots` would clash with our own names.
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  endif()
  target_include_directories(${target}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${PKG_DEPENDS})
  velmo_warnings(${target})
  velmo_sees_json(library_json ${PKG_DEPENDS})
  if(library_json)
    # Its headers may bring nlohmann-json to the packages above it.
    set_property(GLOBAL APPEND PROPERTY VELMO_JSON_TARGETS ${target})
  endif()
  velmo_precompile_headers(${target} QT ${PKG_QT} JSON ${library_json})
  velmo_unity_build(${target})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(VELMO_BUILD_TESTS AND tests AND (PKG_THREADED OR NOT VELMO_TSAN))
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(PKG_QT)
      set_target_properties(${target}_tests PROPERTIES AUTOMOC ON)
      target_link_libraries(${target}_tests PRIVATE ${target} ${PKG_TEST_DEPENDS} velmo_testing velmo_testing_qt_main GTest::gmock)
    else()
      target_link_libraries(${target}_tests PRIVATE ${target} ${PKG_TEST_DEPENDS} velmo_testing GTest::gmock GTest::gtest_main)
    endif()
    velmo_warnings(${target}_tests)
    velmo_unity_build(${target}_tests)
    velmo_sees_json(tests_json ${target} ${PKG_TEST_DEPENDS})
    velmo_precompile_headers(${target}_tests QT ${PKG_QT} JSON ${tests_json} TESTS)
    add_test(NAME ${name} COMMAND ${target}_tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
  endif()
  foreach(file IN LISTS PKG_APART)
    set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# Files per unity batch: larger batches build a tree faster, smaller ones
# rebuild less after a change to one file.
set(VELMO_UNITY_BATCH_SIZE 6 CACHE STRING "Files compiled together in a unity build")

function(velmo_unity_build target)
  if(VELMO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VELMO_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Whether code linked to these targets can include nlohmann-json: it is one of
# them, or one of the packages that depend on it.
function(velmo_sees_json out)
  get_property(json_targets GLOBAL PROPERTY VELMO_JSON_TARGETS)
  set(sees FALSE)
  foreach(dependency IN LISTS ARGN)
    if(dependency STREQUAL "nlohmann_json::nlohmann_json" OR dependency IN_LIST json_targets)
      set(sees TRUE)
    endif()
  endforeach()
  set(${out} ${sees} PARENT_SCOPE)
endfunction()

# The headers that most of our files include and that cost the most to parse,
# precompiled: the standard library, nlohmann-json where the target can see
# it, Qt in Qt packages, GoogleTest in tests.
set(VELMO_PRECOMPILED_STD
  <algorithm> <array> <chrono> <cstdint> <functional> <map> <memory> <optional> <set> <string>
  <string_view> <unordered_map> <utility> <variant> <vector>)
set(VELMO_PRECOMPILED_QT <QtCore/QObject> <QtCore/QString> <QtCore/QVariant> <QtQml/qqmlregistration.h>)
set(VELMO_PRECOMPILED_TESTS <gtest/gtest.h> <gmock/gmock.h>)

# Targets of one kind (library or test; with or without nlohmann-json; with or
# without Qt) share one precompiled header, made by a small anchor target of
# that kind: a header is a hundred megabytes in a sanitized tree, and one per
# target filled the disk. The anchor links what a target of its kind links, so
# that it is compiled with the same definitions and position-independence
# flags, without which the compiler would refuse the shared header.
function(velmo_precompile_headers target)
  if(NOT VELMO_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "TESTS" "QT;JSON" "" ${ARGN})
  velmo_precompiled_header_anchor(anchor TESTS ${PCH_TESTS} QT ${PCH_QT} JSON ${PCH_JSON})
  target_precompile_headers(${target} REUSE_FROM ${anchor})
endfunction()

function(velmo_precompiled_header_anchor out)
  cmake_parse_arguments(ANCHOR "" "TESTS;QT;JSON" "" ${ARGN})
  set(name velmo_pch)
  set(headers ${VELMO_PRECOMPILED_STD})
  set(links "")
  if(ANCHOR_TESTS)
    string(APPEND name _tests)
    list(APPEND headers ${VELMO_PRECOMPILED_TESTS})
    list(APPEND links GTest::gmock)
  else()
    string(APPEND name _library)
  endif()
  if(ANCHOR_JSON)
    string(APPEND name _json)
    list(APPEND headers <nlohmann/json.hpp>)
    list(APPEND links nlohmann_json::nlohmann_json)
  endif()
  if(ANCHOR_QT)
    string(APPEND name _qt)
    list(APPEND headers ${VELMO_PRECOMPILED_QT})
    # Qt Core alone: a definition the anchor has and a target lacks (say
    # QT_QML_LIB) would make the compiler refuse the header for that target.
    list(APPEND links Qt6::Core)
  endif()
  set(${out} ${name} PARENT_SCOPE)
  if(TARGET ${name})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/precompiled/${name}.cpp)
  if(ANCHOR_TESTS)
    # An executable, as the tests are: the same -fPIE, or -fPIC where Qt asks for it.
    file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${source})
  else()
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  endif()
  target_link_libraries(${name} PRIVATE ${links})
  if(ANCHOR_QT)
    target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Qml,INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
  velmo_warnings(${name})
  target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

function(velmo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                                           -Wno-missing-field-initializers)
  # Once every directory is done, so that Qt has added the code it generates.
  # (EVAL: the arguments of a deferred call are read when it runs.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL velmo_quiet_generated_sources [[${target}]])")
endfunction()

# The QML cache code that Qt generates into a target is not ours: it is
# compiled without the warnings that our own code must pass.
function(velmo_quiet_generated_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/qmlcache/")
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-Wno-shadow;-Wno-conversion;-Wno-sign-conversion")
    endif()
  endforeach()
endfunction()

# velmo_fuzz_test(<target> SECONDS <n> [DICTIONARY <file>])
#
# A CTest test that builds the package's fuzz target from fuzz/project (a
# sanitized tree of its own, with clang 19 and libFuzzer: Debian's default
# clang cannot build C++23 against this libstdc++) and fuzzes it briefly from
# fuzz/corpus. Skipped when clang 19 is not installed, and in the
# ThreadSanitizer tree (the test builds its own tree; once, in `make test`, is
# enough).
function(velmo_fuzz_test target)
  cmake_parse_arguments(FUZZ "" "SECONDS;DICTIONARY" "" ${ARGN})
  find_program(VELMO_FUZZ_CLANGXX clang++-19)
  if(NOT VELMO_BUILD_TESTS OR NOT VELMO_FUZZ_CLANGXX OR VELMO_TSAN)
    return()
  endif()
  set(here ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  add_test(NAME ${target}
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/fuzz/run_fuzz.sh ${VELMO_FUZZ_CLANGXX} ${here}/project
                   ${CMAKE_CURRENT_BINARY_DIR}/fuzz ${target} ${FUZZ_SECONDS} ${here}/corpus ${FUZZ_DICTIONARY})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8" TIMEOUT 900)
endfunction()
