# datagen SOURCE OUT: the sample data of data/ (line, consists, tasks, power
# supply) from the readable tables in data/tables. The target sampledata
# rewrites data/ from the tables; a test checks that data/ is what they give.
add_executable(datagen ${CMAKE_SOURCE_DIR}/tools/datagen/datagen.cpp)
target_link_libraries(datagen PRIVATE files)
set_target_properties(datagen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_target(sampledata
  COMMAND datagen ${CMAKE_SOURCE_DIR}/data/tables ${CMAKE_SOURCE_DIR}/data
  DEPENDS datagen
  COMMENT "Making the sample data in data/ from data/tables")

# The data tests run the generator: build it with them.
function(datagen_for_tests)
  if(TARGET test_data)
    add_dependencies(test_data datagen)
  endif()
endfunction()
cmake_language(DEFER CALL datagen_for_tests)
