# fontsheet OUT.png: draws the stroked font on a sheet to look at (all 256 codes
# large with their codes, and sample lines at the screen's sizes). Run by hand.
add_executable(fontsheet ${CMAKE_SOURCE_DIR}/tools/fontsheet/fontsheet.cpp ${GEN}/fontdata.cpp)
target_include_directories(fontsheet PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fontsheet PRIVATE PNG::PNG)
set_target_properties(fontsheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
