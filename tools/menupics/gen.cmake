# menupics: the menu's title picture lador1.pcc, drawn with the graphics library
# and written as a PCX clip into build/assets/ at build time (lador.pcc comes from
# tools/cabshot).
add_executable(menupics ${CMAKE_SOURCE_DIR}/tools/menupics/menupics.cpp)
target_link_libraries(menupics PRIVATE platform platform_headless)
set_target_properties(menupics PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(MENUPICS_OUT ${CMAKE_BINARY_DIR}/assets/lador1.pcc)
add_custom_command(
  OUTPUT ${MENUPICS_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/assets
  COMMAND menupics ${CMAKE_BINARY_DIR}/assets
  DEPENDS menupics
  COMMENT "Drawing the menu's title picture")
add_custom_target(menupictures ALL DEPENDS ${MENUPICS_OUT})
# Building the menu builds its pictures too.
add_dependencies(lador menupictures)
# The menu's tests look at the pictures: make them first (the test target is
# defined after this file is read).
function(menupics_testdeps)
  if(TARGET test_menu)
    add_dependencies(test_menu menupictures)
  endif()
endfunction()
cmake_language(DEFER CALL menupics_testdeps)
