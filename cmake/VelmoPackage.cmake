# velmo_package(<name> [DEPENDS <target>...])
#
# One package is one library, velmo_<name>, built from src/*.cpp with its public
# headers under include/velmo/<name>/. Tests in tests/*.cpp become one GoogleTest
# executable, run by CTest under a fixed time zone.
function(velmo_package name)
  cmake_parse_arguments(PKG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})
  set(target velmo_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${PKG_DEPENDS})
  velmo_warnings(${target})

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(VELMO_BUILD_TESTS AND tests)
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${PKG_TEST_DEPENDS} velmo_testing GTest::gmock GTest::gtest_main)
    velmo_warnings(${target}_tests)
    add_test(NAME ${name} COMMAND ${target}_tests)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "TZ=UTC;LC_ALL=C.UTF-8")
  endif()
endfunction()

function(velmo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()
