// The room's certificates, made with OpenSSL's libcrypto: the room's own
// certificate authority (ca.key, ca.crt) and the instructor's machine's key and
// certificate (server.pem, key and certificate in one file, as civetweb and
// mosquitto both read it) for the names and addresses the machine is reached
// by. The keys are written 0600. Called by `classroom room` (setup.cpp) and by
// the classroom's tests.
#pragma once

#include <string>
#include <vector>

namespace classroom {

constexpr const char* kCaCert = "ca.crt";
constexpr const char* kCaKey = "ca.key";
constexpr const char* kServerPem = "server.pem";

// Makes what is missing in the folder: the authority unless a sound one is
// there, the server's certificate unless the one there is the authority's,
// names every one of `names` (host names or IP addresses) and holds for 30
// days more. "" or what went wrong.
std::string writecertificates(const std::string& folder, const std::vector<std::string>& names);

// The names and addresses a PEM certificate holds (its subjectAltName), in order.
std::vector<std::string> certificatenames(const std::string& pemfile);

}  // namespace classroom
