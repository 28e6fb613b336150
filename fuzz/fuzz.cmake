# The fuzz targets (a build of their own: -DFUZZ=ON with clang, see ./test).
# Each fuzz/NAME.cpp holding LLVMFuzzerTestOneInput becomes build/fuzz/fuzz/fuzz_NAME,
# linked with every program's rooms and the headless backend. Its seeds are
# fuzz/corpus/NAME/, the inputs that once found a fault fuzz/regress/NAME/.
# Two tests each: fuzz_NAME runs it FUZZ_SECONDS on the seeds, fuzz_NAME_replay
# runs every regression input once. tools/fuzz.sh runs them long.
set(FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs as a test")
file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
file(GLOB fuzz_support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/support/*.h)
add_custom_target(fuzz)
foreach(src ${fuzz_targets})
  get_filename_component(n ${src} NAME_WE)
  add_executable(fuzz_${n} ${src} ${fuzz_support})
  target_link_libraries(fuzz_${n} PRIVATE ${ALL_PROGRAM_LIBS} platform_headless)
  target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(fuzz_${n} PRIVATE SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(fuzz_${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz fuzz_${n})
  add_test(NAME fuzz_${n}
           COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run.sh smoke $<TARGET_FILE:fuzz_${n}> ${n} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR} ${FUZZ_SECONDS})
  add_test(NAME fuzz_${n}_replay
           COMMAND bash ${CMAKE_SOURCE_DIR}/fuzz/run.sh replay $<TARGET_FILE:fuzz_${n}> ${n} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR})
  set_tests_properties(fuzz_${n} PROPERTIES TIMEOUT 120)
endforeach()
