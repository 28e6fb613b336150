# The centre's journal (centre/): its rooms as centre_lib over libpq (the one
# room that links it), above keeping (a station sends what it kept), shared by
# the menu, the journal program, the classroom service and the set-up command
# build/bin/centre.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
file(GLOB centre_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/centre/*.cpp)
list(FILTER centre_src EXCLUDE REGEX "/main\\.cpp$")
add_library(centre_lib STATIC ${centre_src})
target_include_directories(centre_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(centre_lib PUBLIC keeping files net PkgConfig::LIBPQ PRIVATE nlohmann_json::nlohmann_json)
add_executable(centre ${CMAKE_SOURCE_DIR}/centre/main.cpp)
# The menu sends a station's trips after each trip; the journal program sends
# them and pulls them back; the classroom service shows the centre's journal on
# the instructor's page.
target_link_libraries(lador_lib PUBLIC centre_lib)
target_link_libraries(journal_lib PUBLIC centre_lib)
target_link_libraries(classroom_lib PUBLIC centre_lib)
target_link_libraries(centre PRIVATE centre_lib)

# The centre's tests start a private PostgreSQL of their own (tests/support/postgres.h).
function(centre_tests)
  if(TARGET test_centre)
    target_link_libraries(test_centre PRIVATE centre_lib classroom_lib browser nlohmann_json::nlohmann_json)
    add_dependencies(test_centre centre classroom headless)
  endif()
endfunction()
cmake_language(DEFER CALL centre_tests)

# Its benchmark reads the centre's journal through the classroom service's door.
function(centre_bench)
  if(TARGET bench_centre_journal)
    target_link_libraries(bench_centre_journal PRIVATE classroom_lib)
  endif()
endfunction()
cmake_language(DEFER CALL centre_bench)
