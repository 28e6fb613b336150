# pultgen: the cab console picture "pult.pcc", drawn with the platform's own
# graphics calls at build time into ${CMAKE_BINARY_DIR}/assets.
add_executable(pultgen ${CMAKE_SOURCE_DIR}/tools/pult/pultgen.cpp ${CMAKE_SOURCE_DIR}/sim/cab/consoledial.cpp)
target_link_libraries(pultgen PRIVATE platform platform_headless)
set_target_properties(pultgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(PULT_PICTURE ${CMAKE_BINARY_DIR}/assets/pult.pcc)
add_custom_command(
  OUTPUT ${PULT_PICTURE} ${CMAKE_BINARY_DIR}/assets/pult.layout
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND pultgen ${PULT_PICTURE}
  DEPENDS pultgen
  COMMENT "Drawing the console picture pult.pcc")
add_custom_target(pult_picture ALL DEPENDS ${PULT_PICTURE})

# The console's tests and benchmark read the picture: make it before them, and
# tell the benchmark where it is.
function(pult_picture_first)
  foreach(t test_console test_pult bench_console)
    if(TARGET ${t})
      add_dependencies(${t} pult_picture)
    endif()
  endforeach()
  if(TARGET bench_console)
    target_compile_definitions(bench_console PRIVATE BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
endfunction()
cmake_language(DEFER CALL pult_picture_first)
