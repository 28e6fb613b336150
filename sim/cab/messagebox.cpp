// The help window and the message box over the cab screen.
#include "sim/cab/messagebox.h"

#include "kit/kit.h"
#include "platform/cp866.h"
#include "platform/graphics.h"

namespace vodim {

namespace {

const char* const kHelpTitles[] = {
    "         РАБОТА С ТРЕНАЖЕРОМ МАШИНИСТА"_cp,
    "               управление "_cp,
};

// Several words carry the Latin "p" in place of the Cyrillic "р", as they always did.
const char* const kHelpRows[] = {
    "  Для управления поездом Вы можете использовать"_cp,
    " мышь или клавиши :"_cp,
    "  "_cp,
    "  На манипулятоpе МЫШЬ - клавиши левая и пpавая "_cp,
    "     для пеpемещения оpгана упpавления влево/впpаво"_cp,
    " [ENTER]     -  ГВ    "_cp,
    " [F3],[F4]   -  тоpмозная pукоятка"_cp,
    " [F5],[F6]   -  задатчик тоpмозной силы"_cp,
    " [F7],[F8]   -  главная pукоятка"_cp,
    " [F9],[F10]  -  pевеpсивная pукоятка  "_cp,
    " [INS],[DEL] -  кpан автоматического тоpмоза"_cp,
    " [/],[*]     -  кpан пpямодействующего тоpмоза"_cp,
    " 1,2,3,4,5,6 -  положение кpана машиниста"_cp,
    " пpобел - подача песка;"_cp,
    " [ ESC ]    : Конец работы программы"_cp,
};

}  // namespace

void cabwindow(const kit::ListWindow& w) {
    // Rows 11 pixels apart, a margin of 4, the selection box from 3 above to 10
    // below a row and 5 beyond the text, the screen under the window saved,
    // texts of at most 52 characters.
    int16_t first = 0, selected = 0;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    listmenu({.titles = w.titles, .title_count = w.title_count, .rows = w.rows, .row_count = w.row_count,
              .left = w.left, .top = w.top, .width = w.width, .row_height = 11, .margin = 4, .box_above = 3,
              .box_below = 10, .box_widening = 5, .save = true, .visible = w.visible, .max_length = 52,
              .takekey = w.takekey},
             first, selected);
    setfillstyle(SOLID_FILL, BLACK);
}

void showhelp() {
    cabwindow({.titles = kHelpTitles, .title_count = 2, .rows = kHelpRows, .row_count = 15, .left = 290, .top = 5,
               .width = 349, .visible = 9});
}

void messagebox(const char* line1, const char* line2) {
    const char* titles[] = {" ИНФОРМАЦИОННОЕ СООБЩЕНИЕ ЛАДОР КЕСТ"_cp, ""};
    const char* rows[] = {line1, line2};
    cabwindow({.titles = titles, .title_count = 1, .rows = rows, .row_count = 2, .left = 200, .top = 105,
               .width = 235, .visible = 2});
}

}  // namespace vodim
