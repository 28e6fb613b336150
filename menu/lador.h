// The menu shell: the task catalogue, the task text, the name buffer, the two
// menu cursor pairs and the kept graphics mode; the menu loop and its rows.
#pragma once

#include <cstdint>

#include "files/handoff.h"
#include "files/task.h"

namespace lador {

// The task files' layout is files/task.h's: trz.000 .. trz.059 are scanned, a
// short name read of at most 60 characters, a text of at most 60 lines of 55.
constexpr int kCatalogueRoom = 80;    // room in the catalogue table

struct TaskEntry {
    int16_t number = 0;                                    // NNN of trz.NNN, 0..59
    char short_name[files::kTaskTitleChars + 1] = {};  // first line, its line end kept when shorter
};

struct Catalogue {
    TaskEntry entries[kCatalogueRoom];
    int16_t count = 0;
};
extern Catalogue catalogue;

struct TaskText {
    char title[files::kTaskTextChars + 1] = {};                          // the task file's first line
    char lines[files::kTaskTextLines][files::kTaskTextChars + 1] = {};   // the lines before the "$" line
    int16_t count = 0;
};
extern TaskText tasktext;

struct MenuState {
    char name[files::kNameRecordBytes] = {};     // the name as edited; byte 29 always zero
    int16_t mode_first = 0, mode_selected = 0;   // the mode menu's cursor state
    int16_t task_first = 0, task_selected = 0;   // the task list's cursor state
    int graphmode = 0;                           // read once after start-up
};
extern MenuState menu;

// Start values of every record above (each run of the program starts from them).
void reset();

// Rebuilds the catalogue from the task files that exist.
void scantasks();
// The task list, read afresh from the task files: the chosen task's number, or
// −1 on Esc. Ends the program with exit code 1 when the catalogue is empty.
int16_t choosetask();
// Reads and shows the task's text: 0 when accepted with Enter, −1 on Esc.
int16_t showtask(int16_t number);
// The name window: name.mis read into the name buffer, then edited.
void askname();

// The menu screen: the kept mode set again, the two pictures and the caption.
void drawscreen();
// The action of a mode menu row (0..7).
void runmode(int16_t row);
// A window of the menu's look with a title and rows of text; Enter or Esc
// closes it.
void notice(const char* title, const char* const* rows, int16_t n);
// Keeps the last trip's record in the journal (at the menu's start also the
// rows of trips kept while the journal's index could not be written), and says
// in a window what could not be done.
void keeptrip(bool atstart);

int lador_main(int argc, char** argv);

}  // namespace lador
