#pragma once
// The system's programs: the one list of their names, their folders and their
// entries. CMake reads the list below to build each program (its folder's rooms
// as NAME_lib, its folder's entry.cpp as the binary NAME); the headless runner
// and the tests start the programs in-process through kPrograms, the window
// backend starts their binaries by the names.
//
// One program a line, X(name, folder); the entry is NAME::NAME_main.
#define TRAINSIM_PROGRAMS(X) \
    X(lador, menu)           \
    X(vodim, sim)            \
    X(itogan, analysis)      \
    X(grafen, graphs)        \
    X(base, base)            \
    X(journal, journal)
#include <string_view>

#include "platform/entry.h"

#define TRAINSIM_DECLARE_ENTRY(name, folder) \
    namespace name {                         \
    int name##_main(int argc, char** argv);  \
    }
TRAINSIM_PROGRAMS(TRAINSIM_DECLARE_ENTRY)
#undef TRAINSIM_DECLARE_ENTRY

namespace platform {

// The names alone: naming them links no program.
#define TRAINSIM_NAME(name, folder) #name,
inline constexpr const char* kProgramNames[] = {TRAINSIM_PROGRAMS(TRAINSIM_NAME)};
#undef TRAINSIM_NAME

inline bool isprogram(std::string_view name) {
    for (const char* n : kProgramNames)
        if (name == n) return true;
    return false;
}

// Names with their entries: whatever uses these links every program.
struct ProgramEntry {
    const char* name;
    ProgramMain main;
};
#define TRAINSIM_ENTRY(name, folder) {#name, name::name##_main},
inline constexpr ProgramEntry kPrograms[] = {TRAINSIM_PROGRAMS(TRAINSIM_ENTRY)};
#undef TRAINSIM_ENTRY

}  // namespace platform
