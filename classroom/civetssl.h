// The door between Debian's civetweb and OpenSSL 3 (civetssl.cpp): linking it
// makes civetweb's HTTPS work. Called by the page's server (web.cpp) before it
// starts.
#pragma once

namespace classroom {

// Whether the library under civetweb's name for libssl is this one; true
// whenever the program was linked with it.
bool civetsslready();

}  // namespace classroom
