// itogan's text screens, drawn with the console's windows, colours and direct
// output on the 80x25 screen.
#include "analysis/screens.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/texts.h"
#include "kit/kit.h"
#include "kit/textscreen.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/keys.h"
#include "results/report.h"

namespace itogan {

using namespace texts;
using results::faultlines;
using results::fullreport;
using results::KmM;
using results::kmm;
using results::timeline;
using results::tripline;

namespace {

void centred(int row, const char* text, bool lineend = false) {
    gotoxy(1, row);
    centreline(text, lineend);
}

// The frame of the analysis and printer screens: the whole screen, a line under
// the product's name and one over the credits.
void titledscreen() {
    drawframe(1, 1, 80, 25, "");
    window(1, 1, 80, 25);
    kit::separator(0, kit::kCols - 1, 2, kit::kFrame);
    kit::separator(0, kit::kCols - 1, 22, kit::kFrame);
    textcolor(kGreen);
    centred(2, kProduct);
    centred(24, kCredits);
}

}  // namespace

void drawframe(int l, int t, int r, int b, const char* title) {
    kit::frame(l - 1, t - 1, r - 1, b - 1, kit::kFrame, title, kit::Odd::left);
    textattr(kit::kFrame);
    window(l + 1, t + 1, r - 1, b - 1);
}

void centreline(const char* text, bool lineend) {
    text_info ti;
    gettextinfo(&ti);
    const int col = kit::centred(ti.winleft - 1, ti.winright - 1, static_cast<int>(std::strlen(text)), kit::Odd::left);
    gotoxy(col - ti.winleft + 2, wherey());
    cputs(text);
    if (lineend) cputs("\n\r");
}

void analysisscreen() {
    titledscreen();
    centred(8, kHeading);
    textcolor(kWhite);
    centred(12, kAnalysis);
    centred(16, kOfRecord);
}

void counttext(int32_t samples, char (&text)[16]) {
    char digits[16];
    std::size_t n = 0;  // a precision of 0 prints no digit for 0
    if (samples != 0) n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, samples).ptr - digits);
    const std::size_t pad = n < 6 ? 6 - n : 0;
    std::memset(text, ' ', pad);
    std::memcpy(text + pad, digits, n);
    text[pad + n] = 0;
}

void showcount(int32_t samples) {
    gotoxy(36, 14);
    char text[16];
    counttext(samples, text);
    cputs(text);
}

void incompletescreen() {
    window(2, 5, 78, 21);
    clrscr();
    centred(5, kError);
    centred(10, kIncomplete);
    centred(12, kCheckDisk);
    textcolor(kGreen);
    centred(15, kAnyKey);
    readkey();
}

void keyline(const char* keys) {
    window(1, 1, 80, 25);
    textcolor(kWhite);
    textbackground(kBlue);
    clrscr();
    centred(25, keys ? keys : kKeyLine);
}

void shortreport(const results::TripResults& r, const results::PassMark& pass) {
    using namespace texts::screen;
    const KmM picket = kmm(r.picket);
    // A trip that met faults has their page next, a marked trip its pass page.
    keyline(r.hadfaults() ? texts::faultpage::kKeyLine : pass.marked ? kKeyLineFirst : nullptr);
    window(1, 1, 80, 24);
    clrscr();
    drawframe(1, 1, 80, 24, kShortTitle);
    textcolor(kLightGrey);
    cputs(tripline(r).c_str());
    cputs(timeline(r).c_str());
    gotoxy(1, 6);
    textcolor(kGreen);
    centreline(texts::kMainResults, true);
    textcolor(kWhite);
    auto item = [](ItemRow i) { return kItem[i].screen; };
    cprintf(kEnergy, item(kItemEnergy), static_cast<long>(r.energy), static_cast<long>(r.regenerated));
    cprintf(kNumber, item(kItemSlip), r.slip);
    cprintf(kNumber, item(kItemMeanHeat), r.overheat_mean);
    cprintf(kNumber, item(kItemMaxHeat), r.overheat_max);
    cprintf(kPicket, item(kItemBrakeTest), picket.km, picket.m);
    if (!r.braketested()) {
        cputs(kNotTested);
    } else {
        const KmM x1 = kmm(r.X1), x2 = kmm(r.X2);
        cprintf(kStage, r.V1, r.P1, x1.km, x1.m);
        cprintf(kStage, r.V2, r.P2, x2.km, x2.m);
    }
    cprintf(kNumber, item(kItemLimits), r.limit_count);
    cprintf(kNumber, item(kItemSignals), r.signal_count);
    cprintf(kNumber, item(kItemBacking), r.backing);
    cprintf(kOverspeed, item(kItemOverspeed), r.max_speed, r.overspeed);
    cprintf(kText, item(kItemForces));
    cprintf(kForce, item(kItemTension), static_cast<double>(r.max_tension), r.tension_count);
    cprintf(kForce, item(kItemCompression), static_cast<double>(r.max_compression), r.compression_count);
}

namespace {

// What the user learns when the report did not reach the printer; waits for a key.
void printtrouble(const spool::Answer& answer) {
    const char* line = answer.outcome == spool::Outcome::lost ? kLost : answer.nospooler ? kNoSpooler : kRefused;
    textcolor(kWhite);
    centred(12, line);
    // The spooler's own words, broken into lines inside the window; what the
    // three rows for them do not hold ends in "...". The key line follows a blank
    // row, on the window's last row at the lowest.
    constexpr int kWidth = 76, kRows = 3;
    std::vector<std::string> words = kit::wrap(cp866::fromutf8(answer.reason), kWidth);
    if (words.size() > static_cast<std::size_t>(kRows)) {
        words.resize(kRows);
        std::string& last = words.back();
        last = last.substr(0, kWidth - 4) + " ...";
    }
    textcolor(kLightGrey);
    for (std::size_t i = 0; i < words.size(); ++i) centred(13 + static_cast<int>(i), words[i].c_str());
    textcolor(kGreen);
    centred(std::max(15, 14 + static_cast<int>(words.size())), kAnyKey);
    readkey();
}

}  // namespace

void faultpage(const results::TripResults& r, const files::Profile* line, const results::PassMark& pass) {
    keyline(pass.marked ? texts::faultpage::kMarkedKeyLine : texts::faultpage::kPageKeyLine);
    window(1, 1, 80, 24);
    clrscr();
    drawframe(1, 1, 80, 24, texts::faultpage::kTitle);
    const std::vector<std::string> lines = faultlines(r, line);
    // The window holds 22 rows; what does not fit is on paper.
    constexpr int kRows = 22;
    textcolor(kWhite);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == kRows && lines.size() > static_cast<std::size_t>(kRows)) {
            cprintf(texts::faultpage::kMore, static_cast<int>(lines.size() - i));
            break;
        }
        gotoxy(1, static_cast<int>(i) + 1);
        if (i > 0) textcolor(lines[i].rfind("      ", 0) == 0 ? kLightGrey : kWhite);
        cputs(lines[i].c_str());
    }
}

void passpage(const results::TripResults& r, const results::PassMark& pass) {
    using namespace texts::screen;
    keyline(r.hadfaults() ? kKeyLineAfterFaults : kKeyLineSecond);
    window(1, 1, 80, 24);
    clrscr();
    drawframe(1, 1, 80, 24, kPassTitle);
    textcolor(kLightGrey);
    cputs(tripline(r).c_str());
    cputs(timeline(r).c_str());
    gotoxy(1, 6);
    textcolor(kGreen);
    centreline(kPassHeading, true);
    textcolor(kWhite);
    cprintf(kPassVerdict, pass.verdict.passed ? kMarkPassed : kMarkFailed);
    // Rows 10 to 22 of the frame hold the unmet marks, each wrapped to the
    // frame's width; the marks that do not fit are counted on the last row.
    constexpr std::size_t kRoom = 13;
    constexpr int kWidth = 70;
    const std::vector<std::string>& marks = pass.verdict.unmet;
    std::size_t row = 0, m = 0;
    for (; m < marks.size(); ++m) {
        const std::vector<std::string> parts = kit::wrap(marks[m], kWidth);
        if (row + parts.size() > kRoom - (m + 1 == marks.size() ? 0 : 1)) break;
        for (std::size_t i = 0; i < parts.size(); ++i) cprintf(kPassEntry, ((i ? "  " : "- ") + parts[i]).c_str());
        row += parts.size();
    }
    if (m < marks.size()) cprintf(kPassMore, static_cast<int>(marks.size() - m));
}

void printreport(const results::TripResults& r, const files::Profile* line, const results::PassMark& pass) {
    titledscreen();
    textcolor(kWhite);
    centred(8, kAttention, true);
    centred(10, kMakeSure, true);
    centreline(kSwitchedOn, true);
    centreline(kOnLine, false);
    textcolor(kGreen);
    centred(17, kGoOn);
    centred(19, kGoBack);
    if (readkey() == keys::kEsc) return;
    window(2, 4, 79, 20);
    clrscr();
    textcolor(kWhite);
    centred(10, kPrinting);
    const spool::Answer answer = dos::printjob(fullreport(r, line, pass), "Справка о поездке");
    if (answer.outcome != spool::Outcome::printed) printtrouble(answer);
    clrscr();
}

}  // namespace itogan
