# fontsheet OUT.png [SCREEN.png]: draws the stroked font on a sheet to look at (all 256 codes
# large with their codes, and sample lines at the screen's sizes). Run by hand.
add_executable(fontsheet ${CMAKE_SOURCE_DIR}/tools/fontsheet/fontsheet.cpp)
target_link_libraries(fontsheet PRIVATE platform_picture)
set_target_properties(fontsheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
