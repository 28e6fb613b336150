# The instructor's service (classroom/): its rooms as classroom_lib with the
# page's files (classroom/web/) built in, and the binary build/bin/classroom.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
find_path(CIVETWEB_INCLUDE civetweb.h REQUIRED)
find_library(CIVETWEB_LIBRARY civetweb REQUIRED)
# libcrypto makes the room's certificates; civetweb loads libssl itself for HTTPS.
find_package(OpenSSL 3 REQUIRED)
file(GLOB classroom_web CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/classroom/web/*)
add_custom_command(
  OUTPUT ${GEN}/classroom_assets.cpp
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/classroom/web -DOUT=${GEN}/classroom_assets.cpp
          -P ${CMAKE_SOURCE_DIR}/classroom/embed.cmake
  DEPENDS ${classroom_web} ${CMAKE_SOURCE_DIR}/classroom/embed.cmake
  COMMENT "Building the classroom's page into the service")
# civetweb's door to OpenSSL 3 (classroom/civetssl.cpp): a library whose own
# name is libssl.so, in a folder of its own so that nothing else takes it for
# the real one.
add_library(civetssl SHARED ${CMAKE_SOURCE_DIR}/classroom/civetssl.cpp)
target_include_directories(civetssl PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(civetssl PRIVATE OpenSSL::SSL)
set_target_properties(civetssl PROPERTIES OUTPUT_NAME ssl LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/civetssl)
file(GLOB classroom_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/classroom/*.cpp)
list(FILTER classroom_src EXCLUDE REGEX "/(main|civetssl)\\.cpp$")
add_library(classroom_lib STATIC ${classroom_src} ${GEN}/classroom_assets.cpp)
target_include_directories(classroom_lib PUBLIC ${CMAKE_SOURCE_DIR} ${CIVETWEB_INCLUDE})
target_link_libraries(classroom_lib PUBLIC net PkgConfig::SODIUM ${CIVETWEB_LIBRARY} OpenSSL::Crypto civetssl
                      PRIVATE nlohmann_json::nlohmann_json)
add_executable(classroom ${CMAKE_SOURCE_DIR}/classroom/main.cpp)
target_link_libraries(classroom PRIVATE classroom_lib)

# The classroom's tests drive the service's rooms too, and start its binary and
# the runner's as processes of their own.
function(classroom_tests)
  if(TARGET test_classroom)
    target_link_libraries(test_classroom PRIVATE classroom_lib browser OpenSSL::SSL)
    add_dependencies(test_classroom classroom headless browse)
  endif()
endfunction()
cmake_language(DEFER CALL classroom_tests)

# The headless browser the classroom's tests, benchmark and screenshots drive.
add_library(browser STATIC ${CMAKE_SOURCE_DIR}/tools/browser/browser.cpp)
target_include_directories(browser PUBLIC ${CMAKE_SOURCE_DIR} ${CIVETWEB_INCLUDE})
target_link_libraries(browser PUBLIC net ${CIVETWEB_LIBRARY} nlohmann_json::nlohmann_json Threads::Threads
                      PRIVATE OpenSSL::Crypto)
add_executable(browse ${CMAKE_SOURCE_DIR}/tools/browser/main.cpp)
target_link_libraries(browse PRIVATE browser)
