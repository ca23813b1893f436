# Included by the sanitized fuzz projects (built with clang and libFuzzer, apart
# from the main tree): one executable per target, from its fuzz source and the
# code under test.
set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
get_filename_component(VELMO_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

# velmo_fuzz_target(<name> FUZZER <file> SOURCES <files>... INCLUDES <dirs>... LIBRARIES <libs>...)
# The sources go into a static library, so only what the fuzzer reaches is
# linked: whole folders may be listed.
function(velmo_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "FUZZER" "SOURCES;INCLUDES;LIBRARIES" ${ARGN})
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_library(${name}_code STATIC ${FUZZ_SOURCES})
  target_include_directories(${name}_code PUBLIC ${FUZZ_INCLUDES})
  target_link_libraries(${name}_code PUBLIC ${FUZZ_LIBRARIES})
  target_compile_options(${name}_code PUBLIC ${sanitizers} PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(${name}_code PUBLIC ${sanitizers})
  add_executable(${name} ${FUZZ_FUZZER})
  target_link_libraries(${name} PRIVATE ${name}_code)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
