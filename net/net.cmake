# The classroom's network room (net/): the messages, the settings files and the
# broker link, shared by the simulator's station and the classroom service.
pkg_check_modules(MOSQUITTO REQUIRED IMPORTED_TARGET libmosquitto)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)  # what the broker's certificate check found
file(GLOB net_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/net/*.cpp)
add_library(net STATIC ${net_src})
target_include_directories(net PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(net PUBLIC PkgConfig::MOSQUITTO Threads::Threads PRIVATE nlohmann_json::nlohmann_json OpenSSL::SSL)