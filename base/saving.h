// The end of every save in the editors: the warnings asked about, the file
// written whole through files/save.h, and then what the simulator would make of
// the folder's tasks now.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/advice.h"
#include "base/texts.h"

namespace base {

// After the simulator's checks passed: asks whether to save despite the
// warnings, saves, tells the user the outcome and lists the tasks the simulator
// would refuse. True when saved. what names the kind of file for the user.
bool savechecked(const texts::FileKind& what, const char* name, std::string_view bytes,
                 const std::vector<Advice>& advice);
// A refusal before saving: the simulator's message and where it stands.
void refuse(const texts::FileKind& what, const std::string& message, const std::string& where);
// The lines that tell which tasks the simulator would refuse now.
std::vector<std::string> tasklines();

}  // namespace base
