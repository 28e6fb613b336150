# cabshot: the menu's picture lador.pcc, a reduced screen of the real simulator
# during a trip on the sample data, taken headless at build time.
add_executable(cabshot ${CMAKE_SOURCE_DIR}/tools/cabshot/cabshot.cpp)
target_link_libraries(cabshot PRIVATE vodim_lib platform_headless)
set_target_properties(cabshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
file(GLOB cabshot_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/assets/lador.pcc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND cabshot ${CMAKE_SOURCE_DIR}/data ${CMAKE_BINARY_DIR}/assets/pult.pcc ${CMAKE_BINARY_DIR}/assets/lador.pcc
  DEPENDS cabshot ${CMAKE_BINARY_DIR}/assets/pult.pcc ${cabshot_data}
  COMMENT "Taking the simulator's screen for the menu's picture lador.pcc")
add_custom_target(cabpicture ALL DEPENDS ${CMAKE_BINARY_DIR}/assets/lador.pcc)
function(cabshot_deps)
  add_dependencies(cabpicture pult_picture)
  add_dependencies(lador cabpicture)
  if(TARGET test_menu)
    add_dependencies(test_menu cabpicture)
  endif()
endfunction()
cmake_language(DEFER CALL cabshot_deps)
