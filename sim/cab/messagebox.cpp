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

void showhelp() {
    int16_t first = 0, selected = 0;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    listmenu(cabwindow({.titles = kHelpTitles, .title_count = 2, .rows = kHelpRows, .row_count = 15,
                        .left = 290, .top = 5, .width = 349, .visible = 9}),
             first, selected);
    setfillstyle(SOLID_FILL, BLACK);
}

void messagebox(const char* line1, const char* line2) {
    const char* titles[] = {" ИНФОРМАЦИОННОЕ СООБЩЕНИЕ ЛАДОР КЕСТ"_cp, ""};
    const char* rows[] = {line1, line2};
    int16_t first = 0, selected = 0;
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    listmenu(cabwindow({.titles = titles, .title_count = 1, .rows = rows, .row_count = 2,
                        .left = 200, .top = 105, .width = 235, .visible = 2}),
             first, selected);
    setfillstyle(SOLID_FILL, BLACK);
}

}  // namespace vodim
