# velmo_package(<name> [QT] [DEPENDS <target>...] [TEST_DEPENDS <target>...])
#
# One package is one library, velmo_<name>, built from src/*.cpp with its public
# headers under include/velmo/<name>/. Tests in tests/*.cpp become one GoogleTest
# executable, run by CTest under a fixed time zone.
#
# QT marks a package that uses Qt: its sources go through moc, and its tests run
# inside a QGuiApplication on the offscreen platform (no display needed).
function(velmo_package name)
  cmake_parse_arguments(PKG "QT" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  set(target velmo_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h)
  add_library(${target} STATIC ${sources} ${headers})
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

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(VELMO_BUILD_TESTS AND tests)
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    if(PKG_QT)
      set_target_properties(${target}_tests PROPERTIES AUTOMOC ON)
      target_link_libraries(${target}_tests PRIVATE ${target} ${PKG_TEST_DEPENDS} velmo_testing velmo_testing_qt_main GTest::gmock)
    else()
      target_link_libraries(${target}_tests PRIVATE ${target} ${PKG_TEST_DEPENDS} velmo_testing GTest::gmock GTest::gtest_main)
    endif()
    velmo_warnings(${target}_tests)
    add_test(NAME ${name} COMMAND ${target}_tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
  endif()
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
# fuzz/corpus. Skipped when clang 19 is not installed, and in a sanitized tree
# (the test builds its own; once, in the plain tree, is enough).
function(velmo_fuzz_test target)
  cmake_parse_arguments(FUZZ "" "SECONDS;DICTIONARY" "" ${ARGN})
  find_program(VELMO_FUZZ_CLANGXX clang++-19)
  if(NOT VELMO_BUILD_TESTS OR NOT VELMO_FUZZ_CLANGXX OR VELMO_SANITIZE)
    return()
  endif()
  set(here ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
  add_test(NAME ${target}
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/fuzz/run_fuzz.sh ${VELMO_FUZZ_CLANGXX} ${here}/project
                   ${CMAKE_CURRENT_BINARY_DIR}/fuzz ${target} ${FUZZ_SECONDS} ${here}/corpus ${FUZZ_DICTIONARY})
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8" TIMEOUT 900)
endfunction()
