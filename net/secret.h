// The secrets of a room's and a centre's set-up: new passwords, and the files
// that hold them (settings with a password, password files, keys), written
// whole and readable by their owner alone. Used by `classroom room`, the
// instructor's login (classroom/) and `centre setup` (centre/).
#pragma once

#include <sys/types.h>

#include <string>

namespace net {

// A new password of twenty letters and digits (no look-alikes: no l, o, I, O,
// 0, 1) from the system's random source, every letter as likely.
std::string newpassword();

// Writes the file whole through a temporary file in its folder, made with the
// mode from the start (0600: its owner's alone) and written through to the disk
// before it takes the name; on a failure the old file stays and the temporary
// one goes. False when it cannot.
bool writeprivate(const std::string& path, const std::string& text, mode_t mode = 0600);

}  // namespace net
