// A task file line by line, as an editor holds it: the short name, the
// description, the "$" line and the 21 data lines, with the layout rules that
// make the menu show it and the simulator read it as meant; its bytes (code
// page 866, CR LF) and its readable UTF-8 text (`base task export/import`,
// data/tables/tasks) both ways.
#pragma once

#include <string>
#include <vector>

#include "files/tabletext.h"
#include "files/task.h"

namespace files {

struct TaskLines {
    std::string title;               // line 1, code page 866
    std::vector<std::string> text;   // the description lines
    std::string mark = "$";          // the "$" line as written
    std::vector<std::string> data;   // the data lines as written (21 in a whole file)
};

// The file's bytes: every line ended by CR LF.
std::string taskbytes(const TaskLines& t);
// A file's bytes to its lines (CR LF or LF ends a line): the description ends
// at the first line beginning with "$"; false when there is none.
bool tasklines(const std::string& bytes, TaskLines& t);
// The lines as UTF-8 text, one a line, ended by LF.
std::string tasktext(const TaskLines& t);
// UTF-8 text to the lines, with the layout checked (see checktasklayout).
text::TextFault taskfromtext(const std::string& utf8, TaskLines& t, std::vector<std::string>* warnings = nullptr);
// The layout rules, with the line (1-based) that breaks one: a short name of at
// most 60 characters, description lines of at most 55, at most 60 of them, no
// "$" where the simulator's scan would take it for the mark, a "$" line of at
// most 8 characters, 21 data lines of at most 79 characters, each value within
// the first 8 columns. Warnings (UTF-8) for what the menu would show oddly.
text::TextFault checktasklayout(const TaskLines& t, std::vector<std::string>* warnings = nullptr);

// A data line: the value in the first 8 columns, the field's name after it.
std::string dataline(const std::string& value, int field);
// The value of a data line as the reader sees it: its first 8 characters, without blanks.
std::string datavalue(const std::string& line);

}  // namespace files
