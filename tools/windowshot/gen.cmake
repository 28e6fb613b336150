# windowshot SHOT.png OUT.png WIDTH HEIGHT [X Y W H ZOOM]: a headless screenshot as
# the window shows it at a size, through the window's own scaling. Run by hand.
add_executable(windowshot ${CMAKE_SOURCE_DIR}/tools/windowshot/windowshot.cpp)
target_link_libraries(windowshot PRIVATE platform_picture)
set_target_properties(windowshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
