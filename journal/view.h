// What the journal screen shows: every kept trip newest first, the two filters
// as typed, the trips that pass them, one trainee's history, and the cursor of
// each list.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "keeping/index.h"
#include "kit/textscreen.h"

namespace journal {

constexpr int kNameFilterChars = 20;
constexpr int kTaskFilterChars = 12;

// A text of the index as the screen shows it, code page 866, and in lower case
// for the filters and the history.
struct Text {
    std::string shown, key;
};

struct Entry {
    keeping::JournalTrip trip;
    const Text* name = nullptr;       // the trainee
    const Text* task_name = nullptr;  // the task's short name
};

// A list's cursor (the kit's): the first row shown and the selected one.
using Cursor = kit::ListCursor;

struct View {
    // Trainees and tasks come again and again: each text once, by its UTF-8.
    std::unordered_map<std::string, Text> texts;
    std::vector<Entry> all;              // newest first
    std::string name_filter, task_filter;   // code page 866, as typed
    std::vector<int> shown;              // the entries that pass the filters, newest first
    Cursor list;
    std::vector<int> history;            // one trainee's entries, oldest first
    Cursor past;
};

// Code page 866 text in lower case (Cyrillic and Latin).
std::string lowercase(const std::string& cp866);

// Takes the trips (newest first) and shows all of them.
void loadview(View& v, std::vector<keeping::JournalTrip>&& trips);
// The trips that pass both filters: the name filter is a part of the trainee's
// name; the task filter a task number when it is all digits, else a part of the
// task's short name; both ignore case. The cursor stays on the trip it was on
// when that one still passes.
void applyfilters(View& v);
// The history of the trainee of entry e: every trip under the same name
// (ignoring case), oldest first; the cursor on entry e.
void showhistory(View& v, int e);

}  // namespace journal
