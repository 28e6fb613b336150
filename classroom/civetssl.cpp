// Debian's civetweb 1.15 loads OpenSSL at run time by name ("libssl.so") and
// looks its functions up one by one with the names of OpenSSL 1.1. One of them,
// SSL_get_peer_certificate, is only a macro in OpenSSL 3, so civetweb finds no
// such function and calls a null pointer on the first HTTPS connection.
//
// This library is built as build/civetssl/libssl.so with that very name as its
// own (its soname), needs the real libssl.so.3 and gives the missing function.
// The service links it, so it is loaded at the start; civetweb's later
// dlopen("libssl.so") is answered with it, and every other function civetweb
// looks up is found in the real libssl behind it.
#include <openssl/ssl.h>

#include "classroom/civetssl.h"

extern "C" {

// The old name: the peer's certificate, owned by the caller (freed with X509_free).
#undef SSL_get_peer_certificate
__attribute__((visibility("default"))) X509* SSL_get_peer_certificate(const SSL* s);
X509* SSL_get_peer_certificate(const SSL* s) { return SSL_get1_peer_certificate(s); }

}

namespace classroom {

bool civetsslready() { return true; }

}  // namespace classroom
