// The journal screen on the 80x25 text console, in the analysis's look (double
// frames, white on blue): the list of kept trips with its two filters and each
// trip's proof by its input log, one trainee's history with the results side by
// side, and the selected trip's report, graphs and replay started from either.
#pragma once

#include "journal/view.h"
#include "keeping/index.h"

namespace journal {

constexpr int kListRows = 15;   // rows of trips shown at once

enum class Page { list, history };
enum class Field { name, task };   // the filter that typing goes to

struct ScreenState {
    View view;
    Page page = Page::list;
    Field field = Field::name;
    const char* message = nullptr;   // code page 866, shown once in the details
};
extern ScreenState screen;

// Start values.
void resetscreen();

// Draws the page in force.
void drawlist();
void drawhistory();
// The screen for an index that cannot be read: Enter on a damaged one rebuilds
// it (true: open it again), Esc leaves (false).
bool indexerror(keeping::JournalState state);
// Acts on one key of the page in force; false when the key leaves the screen.
bool screenkey(int key);

// Reads every trip of the working folder's index into the screen's view.
keeping::JournalState loadjournal();
// Opens the index, shows the list and runs the keys until Esc; the exit code.
int runscreen();

}  // namespace journal
