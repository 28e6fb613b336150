// The menu shell lador: the mode menu, the task list and text, the name window,
// the hand-off files and the programs started from the menu.
#include "menu/lador.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/handoff.h"
#include "kit/kit.h"
#include "kit/textscreen.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/pcx.h"
#include "platform/programs.h"

namespace lador {

Catalogue catalogue;
TaskText tasktext;
MenuState menu;

void reset() {
    catalogue = Catalogue{};
    tasktext = TaskText{};
    menu = MenuState{};
}

namespace {

// The eight modes: the row text, the command line started, and whether the
// started program runs on the text screen.
struct Mode {
    const char* text;
    const char* command;
    bool textscreen;
};
constexpr int kModes = 8;
constexpr int kTripRow = 0, kExitRow = 7;
const Mode kModeRows[kModes] = {
    {" ВЫБОР ЗАДАНИЯ И НАЧАЛО ПОЕЗДКИ "_cp, "vodim.exe", false},
    {" АНАЛИЗ  ПОСЛЕДНЕЙ ПОЕЗДКИ"_cp, "itogan", true},
    {" ГРАФИКИ ПОСЛЕДНЕЙ ПОЕЗДКИ"_cp, "grafen", false},
    {" РЕДАКТИРОВАНИЕ ПРОФИЛЯ"_cp, "base 1", true},
    {" РЕДАКТИРОВАНИЕ СОСТАВОВ"_cp, "base 2", true},
    {" СОЗДАНИЕ НОВОГО СОСТАВА"_cp, "base 4", true},
    {" ЖУРНАЛ ПОЕЗДОК"_cp, "journal", true},
    {" ВЫХОД"_cp, nullptr, false},
};
const char* const kModeRowTexts[kModes] = {kModeRows[0].text, kModeRows[1].text, kModeRows[2].text,
                                           kModeRows[3].text, kModeRows[4].text, kModeRows[5].text,
                                           kModeRows[6].text, kModeRows[7].text};

const char* const kModeTitles[] = {"    РЕЖИМЫ  РАБОТЫ С ТРЕНАЖЕРОМ "_cp, " выбирайте режим и нажмите [ENTER]"_cp};
const char* const kTaskListTitles[] = {" ЗАДАНИЯ НА ПОЕЗДКУ: "_cp, " (краткие названия)"_cp};
const char* const kTaskTextHeading = "         ЗАДАНИЕ НА ПОЕЗДКУ: "_cp;
const char* const kNameTitles[] = {" Наберите Вашу фамилию: "_cp, "  и нажите [ENTER]"_cp};
const char* const kCaption = "ИЗОБРАЖЕНИЕ НА ЭКРАНЕ ТРЕНАЖЕРА ВО ВРЕМЯ ПОЕЗДКИ "_cp;

// The four windows of the menu: what their list widget calls share; the texts,
// the number of rows shown and the mode come with each call.
constexpr kit::ListWindow kModeWindow{.copy = kit::ListCopy::menu, .title_count = 2, .left = 15, .top = 135,
                                      .width = 230, .row_height = 13, .margin = 5, .box_above = 1,
                                      .box_below = 11, .box_widening = 4, .save = true, .max_length = 80};
constexpr kit::ListWindow kTaskListWindow{.copy = kit::ListCopy::menu, .title_count = 2, .left = 3, .top = 135,
                                          .width = 290, .row_height = 13, .margin = 5, .box_above = 1,
                                          .box_below = 11, .box_widening = 4, .save = true, .max_length = 80};
constexpr kit::ListWindow kTaskTextWindow = kTaskListWindow;
constexpr kit::ListWindow kNameWindow{.copy = kit::ListCopy::menu, .title_count = 2, .left = 15, .top = 135,
                                      .width = 230, .row_height = 10, .margin = 5, .box_above = 2,
                                      .box_below = 12, .box_widening = 4, .save = true,
                                      .max_length = files::kNameEdited};
constexpr int16_t kTaskListVisible = 10, kTaskTextVisible = 11;

int16_t show(kit::ListWindow W, const char* const* titles, const char* const* rows, int16_t ni, int16_t vis,
             int16_t& first, int16_t& selected, kit::ListMode mode) {
    W.titles = titles;
    W.rows = rows;
    W.row_count = ni;
    W.visible = vis;
    W.mode = mode;
    return listmenu(W, first, selected);
}

// Brings a remembered list cursor inside a list of n rows with vis visible.
void keepinside(int16_t& first, int16_t& selected, int16_t n, int16_t vis) {
    kit::ListCursor c{first, selected};
    kit::keepinside(c, n, vis);
    first = static_cast<int16_t>(c.first);
    selected = static_cast<int16_t>(c.selected);
}

}  // namespace

void scantasks() {
    catalogue.count = 0;
    for (int i = 0; i < files::kTaskNumbers && catalogue.count < kCatalogueRoom; ++i) {
        char name[16];
        files::taskname(name, i);
        if (dos::access(name, 0) != 0) continue;
        std::FILE* f = dos::fopen(name, "r");
        if (!f) continue;  // there, but not readable: no task
        TaskEntry& e = catalogue.entries[catalogue.count++];
        if (!dos::fgets(e.short_name, sizeof e.short_name, f)) e.short_name[0] = 0;
        dos::fclose(f);
        e.number = static_cast<int16_t>(i);
    }
}

int16_t choosetask() {
    // Read afresh: a task written while the menu waited (`base task` at another
    // terminal) is in the list at once.
    scantasks();
    if (catalogue.count == 0) dos::exit(1);
    const char* rows[kCatalogueRoom];
    for (int i = 0; i < catalogue.count; ++i) rows[i] = catalogue.entries[i].short_name;
    int16_t vis = std::min(catalogue.count, kTaskListVisible);
    // The catalogue may have become shorter since the row was chosen last.
    keepinside(menu.task_first, menu.task_selected, catalogue.count, vis);
    int16_t row = show(kTaskListWindow, kTaskListTitles, rows, catalogue.count, vis, menu.task_first,
                       menu.task_selected, kit::ListMode::select);
    if (row < 0) return -1;
    return catalogue.entries[row].number;
}

int16_t showtask(int16_t number) {
    tasktext = TaskText{};
    char name[16];
    files::taskname(name, number);
    if (std::FILE* f = dos::fopen(name, "r")) {
        if (!dos::fgets(tasktext.title, sizeof tasktext.title, f)) tasktext.title[0] = 0;
        // Up to the "$" line, or to the end of a file that has none; at most the
        // table's 60 lines.
        while (tasktext.count < files::kTaskTextLines) {
            char* line = tasktext.lines[tasktext.count];
            if (!dos::fgets(line, files::kTaskTextChars + 1, f) || line[0] == '$') break;
            ++tasktext.count;
        }
        dos::fclose(f);
    }
    // A text without lines still shows one (empty) row: the widget needs one.
    const int16_t ni = std::max<int16_t>(tasktext.count, 1);
    for (int i = tasktext.count; i < files::kTaskTextLines; ++i) tasktext.lines[i][0] = 0;
    const char* rows[files::kTaskTextLines];
    for (int i = 0; i < ni; ++i) rows[i] = tasktext.lines[i];
    const char* titles[] = {kTaskTextHeading, tasktext.title};
    int16_t first = 0, selected = 0;
    int16_t r = show(kTaskTextWindow, titles, rows, ni, std::min(ni, kTaskTextVisible), first, selected, kit::ListMode::view);
    return r < 0 ? -1 : 0;
}

void askname() {
    menu.mode_first = menu.mode_selected = 0;
    // The name entered last time, as name.mis keeps it: 27 characters padded
    // with blanks, then zero bytes. Missing or unreadable: an empty field.
    files::readnametext(menu.name);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    const char* rows[] = {menu.name};
    kit::ListWindow window = kNameWindow;
    window.edited = menu.name;
    // The result is not needed: after Esc the name is empty and the trip starts.
    show(window, kNameTitles, rows, 1, 1, menu.mode_first, menu.mode_selected, kit::ListMode::edit);
}

void notice(const char* title, const char* const* rows, int16_t n) {
    const char* const titles[] = {title};
    kit::ListWindow window = kModeWindow;
    window.title_count = 1;
    int16_t first = 0, selected = 0;
    show(window, titles, rows, n, n, first, selected, kit::ListMode::view);
}

void drawscreen() {
    setgraphmode(menu.graphmode);
    cleardevice();
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    // A missing picture leaves its area empty.
    pcx::showfile("lador.pcc", 300, 135, 0);
    pcx::showfile("lador1.pcc", 0, 0, 0);
    setcolor(BROWN);
    outtextxy(310, 330, kCaption);
}

namespace {

// Whether a new file can be made in the working folder: the trip's record must be.
bool foldertakesfiles() {
    const char* probe = "lador.$$$";
    std::FILE* f = dos::fopen(probe, "wb");
    if (!f) return false;
    const bool written = std::fputc('x', f) != EOF;
    const bool closed = dos::fclose(f) == 0;
    dos::remove(probe);
    return written && closed;
}

// Why no trip starts; Enter or Esc closes it.
void notrip() {
    const char* const rows[] = {" В рабочую папку нельзя записать"_cp, " файлы поездки: проверьте права"_cp,
                                " доступа и свободное место на диске."_cp, "",
                                " Для продолжения нажмите [ENTER]"_cp};
    notice("         ПОЕЗДКА НЕВОЗМОЖНА"_cp, rows, 5);
}

// Row 0: the task, its text, the name, the hand-off files, the trip. Esc at any
// step goes back to the menu; the task number is written as soon as it is chosen.
// A working folder that takes no files (the trip could not be recorded) or a
// hand-off file that cannot be written (the simulator would run the last trip's
// task or name) starts no trip, and the user is told.
void trip() {
    int16_t number = choosetask();
    if (number < 0) return;
    if (!foldertakesfiles() || !files::writetasknumber(number)) return notrip();
    if (showtask(number) < 0) return;
    askname();
    if (!files::writename(menu.name)) return notrip();
    dos::system(kModeRows[kTripRow].command);
    keeptrip(false);
}

}  // namespace

void runmode(int16_t row) {
    if (row == kTripRow) return trip();
    if (row == kExitRow) {
        stopgraphics();
        closegraph();
        dos::exit(0);
    }
    if (row < 0 || row >= kModes) return;
    if (kModeRows[row].textscreen) restorecrtmode();
    dos::system(kModeRows[row].command);
}

int lador_main(int, char**) {
    reset();
    startgraphics(kit::Program::lador);
    menu.graphmode = getgraphmode();
    menu.mode_first = menu.mode_selected = 0;
    // A trip that never came back to the menu is kept now.
    drawscreen();
    keeptrip(true);
    while (true) {
        drawscreen();
        scantasks();
        int16_t row = show(kModeWindow, kModeTitles, kModeRowTexts, kModes, kModes, menu.mode_first,
                           menu.mode_selected, kit::ListMode::select);
        if (row >= 0) runmode(row);
    }
}

}  // namespace lador
