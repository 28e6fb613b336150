// The headless backend and its key script.
#include "platform/headless/headless.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/render.h"
#include "platform/station.h"
#include "platform/vram.h"

namespace headless {

namespace {

// Runs registered programs with no screen or keyboard, on a clock of its own that moves when the
// program pauses or waits for a key. configure resets the one shared Headless and parses the
// script into two queues: keys, which wait until the program takes them, and other events, which
// advanceto acts on as the clock reaches them. run then installs that backend and calls the
// program; a Stop thrown from inside the backend ends it and gives the exit code. runaside does
// the same on a temporary Headless and afterwards puts the caller's screen, folder and backend
// back.
enum class Kind { key, mouse, click, shot, freekb, command };

// Which fields count depends on the kind: `key` for keys, `x` and `y` for the mouse, with `button`
// for clicks, `kb` for free space, and `name` for a shot's name or a command's whole line.
struct Event {
    uint64_t at;  // ms
    Kind kind;
    uint16_t key = 0;
    int x = 0, y = 0, button = 0;
    int64_t kb = 0;
    std::string name;
};

// The key script's names of the keys without a single printable character.
const std::map<std::string, uint16_t> kNamedKeys = [] {
    std::map<std::string, uint16_t> m;
    for (const auto& k : keys::kKeyNames) m[k.name] = k.word;
    return m;
}();

class Headless final : public backend::Backend {
public:
    Options opt;
    uint64_t clock = 0;
    // Both queues are in order of time, because parseline refuses a time that goes back; that is
    // why looking at the front is enough everywhere.
    std::deque<Event> keys, events;
    int64_t freekbnow = 1000000;
    backend::MouseReading pointer{320, 175, false, false};
    // Clicks wait here until mouseevent takes them, while `pointer` holds just the latest
    // position.
    backend::MouseQueue presses;
    std::FILE* printerout = nullptr;
    std::map<std::string, platform::ProgramMain> programs;

    bool openscreen() override { return true; }
    void present() override {}
    uint64_t clockms() override { return clock; }

    // Takes no real time unless --pace is set: the clock simply jumps ahead and the events on the
    // way are acted on.
    void pause(unsigned ms) override { advanceto(clock + ms); }

    bool keywaiting() override {
        // Moves no time, but acts on events already due, such as those at time 0, and applies
        // --until.
        advanceto(clock);
        return !keys.empty() && keys.front().at <= clock;
    }

    uint16_t takekey() override {
        advanceto(clock);
        // With the script's keys used up the wait could never end, so the run stops with code 3
        // and the remaining events are dropped without being acted on.
        if (keys.empty()) {
            events.clear();
            throw Stop{3};
        }
        // Waiting for a key jumps to its time: at clock 1000 with the next key at 2500, the clock
        // becomes 2500 and events up to then happen first. If --until comes earlier, advanceto
        // throws and the key stays queued.
        if (keys.front().at > clock) advanceto(keys.front().at);
        uint16_t k = keys.front().key;
        keys.pop_front();
        return k;
    }

    bool mousepresent() override { return opt.mouse; }
    backend::MouseReading mouse() override {
        advanceto(clock);
        return pointer;
    }
    bool mouseevent(backend::MouseReading& at, int& button, bool& pressed) override {
        advanceto(clock);
        return presses.take(at, button, pressed);
    }
    // Moves the position alone; the button flags stay and no mouse event is queued.
    void setmouse(int x, int y) override {
        pointer.x = x;
        pointer.y = y;
    }
    void showhostpointer(bool) override {}
    // The speaker: a line "SECONDS HZ" in the --tone file at each change of its
    // frequency (0 silent), on the runner's clock. It starts silent.
    unsigned hz = 0;
    std::FILE* toneout = nullptr;
    void tone(unsigned f) override {
        // Asking again for the same frequency adds no line. A change to 440 at clock 1234 is
        // written as "1.234 440".
        if (f == hz) return;
        hz = f;
        if (!toneout) return;
        std::fprintf(toneout, "%llu.%03llu %u\n", static_cast<unsigned long long>(clock / 1000),
                     static_cast<unsigned long long>(clock % 1000), f);
        std::fflush(toneout);
    }
    int64_t freekb() override { return freekbnow; }

    // The arguments are split at blanks with no quoting, so "a b" gives an argc of 3 with the
    // program's name. An unregistered program gives -1.
    int runprogram(const std::string& program, const std::string& args) override {
        auto it = programs.find(program);
        if (it == programs.end()) return -1;
        std::vector<std::string> words{program};
        std::istringstream in(args);
        for (std::string w; in >> w;) words.push_back(w);
        std::vector<char*> argv;
        // These pointers go into the strings of `words`, which must therefore not grow or change
        // from here on.
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        // The started program has its own graphics library, as a separate program
        // had; the caller's comes back when it ends.
        std::unique_ptr<SavedGraphics, void (*)(SavedGraphics*)> mine(savegraphics(), restoregraphics);
        // A Stop thrown in the started program passes through to the outer run, ending the caller
        // too; `mine` still restores the graphics on the way out.
        return platform::callprogram(it->second, static_cast<int>(words.size()), argv.data());
    }

    // The printer file holds what this run printed: the first print of a run
    // starts it afresh, the later ones (started programs included) add to it.
    void print(const char* bytes, std::size_t n) override {
        if (opt.printerfile.empty()) return;
        // Opened at the first print, so a run that prints nothing leaves an existing file as it
        // was.
        if (!printerout) printerout = std::fopen(opt.printerfile.c_str(), "wb");
        if (!printerout) return;
        std::fwrite(bytes, 1, n, printerout);
        std::fflush(printerout);
    }

    // The calendar reads 2027-01-04 08:00:00.00 at clock 0 and runs with the
    // clock, to the hundredth as DOS's did. The value lies in the middle of its
    // hundredth, so that the DOS calls, which cut it to whole seconds and to
    // hundredths, find exactly the clock's digits.
    double wallseconds() override {
        // The pacing asks every step: the start is worked out once.
        static const double start = [] {
            std::tm t{};
            t.tm_year = 2027 - 1900;
            t.tm_mon = 0;
            t.tm_mday = 4;
            t.tm_hour = 8;
            // timegm takes the fields as UTC, so the result does not depend on the machine's time
            // zone.
            return static_cast<double>(timegm(&t));
        }();
        // At clock 12345 this is 1234 hundredths, giving start + 12 + 0.34 + 0.005.
        const uint64_t hundredths = clock / 10;
        return start + static_cast<double>(hundredths / 100) +
               static_cast<double>(hundredths % 100) / 100 + 0.005;
    }

    // Lets the clock run to t, acting on every event that falls due on the way;
    // stops the run at --until.
    void advanceto(uint64_t t) {
        uint64_t limit = untilms();
        // With --until at 3 seconds and t at 5000, the target is 3000: events up to and including
        // 3000 are acted on, the clock stops there, and the Stop below ends the run with code 124.
        uint64_t target = std::min(t, limit);
        while (!events.empty() && events.front().at <= target) {
            // A copy, since pop_front destroys the element at the front.
            Event e = events.front();
            events.pop_front();
            // The clock is set to the event's own time before it is acted on, but never turned
            // back for one that is overdue.
            clock = std::max(clock, e.at);
            act(e);
        }
        clock = std::max(clock, target);
        keeppace();
        // Thrown after the clock and events have been brought up to the limit; reaching it exactly
        // counts as well.
        if (t >= limit && limit != UINT64_MAX) throw Stop{124};
    }

    // With --pace the clock never runs ahead of the wall clock (times the pace):
    // the run waits until the wall clock has caught up. What the run does stays
    // the same; only when it does it changes.
    std::chrono::steady_clock::time_point pacestart;
    void keeppace() {
        if (!(opt.pace > 0)) return;
        // At pace 2, clock 10000 is due 5 seconds after pacestart. Each due time is counted from
        // the start, so a run that has fallen behind does not sleep until it has caught up.
        const auto due = pacestart + std::chrono::microseconds(static_cast<int64_t>(clock * 1000 / opt.pace));
        std::this_thread::sleep_until(due);
    }

    // --until in milliseconds; none, or one beyond any clock, is the largest.
    uint64_t untilms() const {
        if (!(opt.until >= 0) || opt.until * 1000 >= 1.8e19) return UINT64_MAX;
        return static_cast<uint64_t>(std::llround(opt.until * 1000));
    }

    // Called from advanceto with the clock already at the event's time or later.
    void act(const Event& e) {
        switch (e.kind) {
        case Kind::shot: headless::shot(e.name); break;
        case Kind::freekb: freekbnow = e.kb; break;
        case Kind::command:
            // A command that finds the inbox full is lost; the run reports it and goes on.
            if (station::post(e.name) == 0) std::fprintf(stderr, "headless: the station's inbox is full: %s\n", e.name.c_str());
            break;
        case Kind::mouse:
            // Without a mouse in the options the event is used up with no effect.
            if (opt.mouse) pointer.x = e.x, pointer.y = e.y;
            break;
        case Kind::click:
            if (opt.mouse) {
                pointer.x = e.x, pointer.y = e.y;
                backend::MouseReading at{e.x, e.y, e.button == 0, e.button == 1};
                // Press and release are queued at once with the same reading, in which the button
                // is down. The flags of `pointer` are left alone, so a program that polls mouse()
                // does not see the button held.
                presses.push(at, e.button, true);
                presses.push(at, e.button, false);
            }
            break;
        // configure puts keys into their own queue, so none arrives here.
        case Kind::key: break;
        }
    }
};

// Built at the first call, so it is ready during static initialization, when `isdefault` below
// already asks for it.
Headless& self() {
    static Headless h;
    return h;
}

// Linking the headless backend makes it the default backend.
[[maybe_unused]] const bool isdefault = (backend::setdefault(&self()), true);

// The whole word must be a number: "12x" is refused because stoi stops after two characters. Words
// with no number or one out of range make stoi throw, which also gives false.
bool parseint(const std::string& s, int& v) {
    try {
        std::size_t n;
        v = std::stoi(s, &n);
        return n == s.size();
    } catch (...) {
        return false;
    }
}

// One script line into an event; "" when it is fine, else what is wrong.
std::string parseline(const std::string& raw, uint64_t& lastat, std::vector<Event>& out) {
    std::string line = raw;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::size_t b = line.find_first_not_of(" \t");
    // Empty lines and lines starting with '#' add no event and are no error.
    if (b == std::string::npos || line[b] == '#') return "";
    std::size_t e = line.find_first_of(" \t", b);
    if (e == std::string::npos) return "a time without a key";
    std::string atword = line.substr(b, e - b);
    double at;
    try {
        std::size_t n;
        at = std::stod(atword, &n);
        // The form !(at >= 0) refuses NaN along with negative times; the upper bound also keeps
        // out infinity before the conversion to milliseconds.
        if (n != atword.size() || !(at >= 0) || at > 1e9) return "a bad time '" + atword + "'";
    } catch (...) {
        return "a bad time '" + atword + "'";
    }
    uint64_t ms = static_cast<uint64_t>(std::llround(at * 1000));
    // Equal times are allowed and keep their order in the script; a smaller one would break the
    // order the queues rely on.
    if (ms < lastat) return "the time goes back";
    lastat = ms;
    std::size_t k = line.find_first_not_of(" \t", e);
    if (k == std::string::npos) return "a time without a key";
    // `rest` keeps the blanks at the end, which count as typed characters after "text:"; the other
    // forms use `trimmed`.
    std::string rest = line.substr(k);
    std::string trimmed = rest;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) trimmed.pop_back();

    Event ev;
    ev.at = ms;
    if (rest.rfind("text:", 0) == 0) {
        std::string cp = cp866::fromutf8(rest.substr(5));
        // One key event per character, all at the same time: "text:ab" gives 'a' and then 'b'.
        for (char c : cp) {
            Event t = ev;
            t.kind = Kind::key;
            // The step through unsigned char keeps codes above 127 from being sign-extended into
            // the high byte.
            t.key = static_cast<uint16_t>(static_cast<unsigned char>(c));
            out.push_back(t);
        }
        return "";
    }
    std::istringstream words(trimmed);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    // Blanks other than spaces and tabs (a vertical tab, a form feed) are no key.
    if (w.empty()) return "a time without a key";
    // The number of words is part of the match: "mouse 10" is not taken here and falls through to
    // the key lookup at the end.
    if (w[0] == "mouse" && w.size() == 3) {
        ev.kind = Kind::mouse;
        if (!parseint(w[1], ev.x) || !parseint(w[2], ev.y)) return "a bad mouse position";
        out.push_back(ev);
        return "";
    }
    if (w[0] == "click" && w.size() == 4) {
        ev.kind = Kind::click;
        if (w[1] == "left") ev.button = 0;
        else if (w[1] == "right") ev.button = 1;
        else return "a click with no button left or right";
        if (!parseint(w[2], ev.x) || !parseint(w[3], ev.y)) return "a bad click position";
        out.push_back(ev);
        return "";
    }
    if (w[0] == "shot" && w.size() == 2) {
        // shot makes a file name from this word, so path separators and a leading dot are refused.
        for (char c : w[1])
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') || w[1][0] == '.')
                return "a shot name other than letters, digits, '-', '_' and '.'";
        ev.kind = Kind::shot;
        ev.name = w[1];
        out.push_back(ev);
        return "";
    }
    // An instructor's command to the simulator, as a classroom sends one: the
    // simulator reads and answers it (on the standard error).
    if (w[0] == "fault" && w.size() >= 2) {
        ev.kind = Kind::command;
        // The whole line after the time, the word "fault" included, is what the station receives.
        ev.name = trimmed;
        out.push_back(ev);
        return "";
    }
    if (w[0] == "free-kb" && w.size() == 2) {
        ev.kind = Kind::freekb;
        if (w[1] == "fail") {
            // Numbers in the script cannot be negative, so -1 stands apart from every amount they
            // can give.
            ev.kb = -1;
        } else {
            try {
                std::size_t n;
                long long v = std::stoll(w[1], &n);
                if (n != w[1].size() || v < 0 || v > 2147483647LL) return "a bad free-kb value";
                ev.kb = v;
            } catch (...) {
                return "a bad free-kb value";
            }
        }
        out.push_back(ev);
        return "";
    }
    ev.kind = Kind::key;
    // The whole trimmed text is looked up, and before the single characters, so a name may contain
    // blanks.
    if (auto it = kNamedKeys.find(trimmed); it != kNamedKeys.end()) {
        ev.key = it->second;
        out.push_back(ev);
        return "";
    }
    std::string cp = cp866::fromutf8(trimmed);
    // A '?' that comes out of the conversion is not taken as a key here; the test below accepts it
    // only if the script itself has '?'.
    if (cp.size() == 1 && cp[0] != '?' ) {
        ev.key = static_cast<uint16_t>(static_cast<unsigned char>(cp[0]));
        out.push_back(ev);
        return "";
    }
    if (trimmed == "?") {
        ev.key = '?';
        out.push_back(ev);
        return "";
    }
    return "an unknown key '" + trimmed + "'";
}

}  // namespace

// Returns "" when all is ready, else a message. Registered programs are kept, but an error can
// come after the clock, queues and files have already been reset.
std::string configure(const Options& options) {
    Headless& h = self();
    // Closing the file makes the next print open it anew and so start it afresh.
    if (h.printerout) std::fclose(h.printerout);
    h.printerout = nullptr;
    if (h.toneout) std::fclose(h.toneout);
    h.toneout = nullptr;
    h.hz = 0;
    // The tone's record starts empty: a run that never sounds leaves it so.
    if (!options.tonefile.empty() && !(h.toneout = std::fopen(options.tonefile.c_str(), "wb")))
        return "cannot write the tone record " + options.tonefile;
    h.opt = options;
    h.clock = 0;
    h.keys.clear();
    h.events.clear();
    h.presses.clear();
    h.pointer = {320, 175, false, false};
    h.freekbnow = options.freekb;
    h.pacestart = std::chrono::steady_clock::now();
    station::reset();
    std::string text = options.keystext;
    // A script file replaces the text given in `keystext`; the two are not joined.
    if (!options.keysfile.empty()) {
        std::ifstream in(options.keysfile, std::ios::binary);
        if (!in) return "cannot read the key script " + options.keysfile;
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    std::istringstream lines(text);
    uint64_t lastat = 0;
    int number = 0;
    // Events are gathered here first, so a bad line leaves both queues empty rather than half
    // filled.
    std::vector<Event> parsed;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        std::string err = parseline(line, lastat, parsed);
        if (!err.empty()) return "key script line " + std::to_string(number) + ": " + err;
    }
    // Each queue keeps the script's order. They are separate because a key the program has not
    // read yet must not hold up the events after it.
    for (auto& e : parsed) (e.kind == Kind::key ? h.keys : h.events).push_back(e);
    return "";
}

// Registering a name again replaces its earlier program.
void registerprogram(const std::string& name, platform::ProgramMain main) { self().programs[name] = main; }

int run(const std::string& program, int argc, char** argv) {
    Headless& h = self();
    backend::install(&h);
    auto it = h.programs.find(program);
    // An unknown program returns before anything runs, so it leaves no final shot.
    if (it == h.programs.end()) return -1;
    int code;
    try {
        code = platform::callprogram(it->second, argc, argv);
    } catch (const Stop& s) {
        // A Stop is the ordinary end of a run that ran out of keys or met --until, so the final
        // shot below is still taken.
        code = s.code;
    }
    shot("final");
    if (h.printerout) std::fflush(h.printerout);
    return code;
}

void shot(const std::string& name) {
    Headless& h = self();
    // With no folder for shots this does nothing, the final shot included.
    if (h.opt.shotsdir.empty()) return;
    std::vector<uint32_t> rgb(render::kWidth * render::kHeight);
    render::screen(rgb.data());
    std::string base = h.opt.shotsdir + "/" + name;
    render::writepng(base + ".png", rgb.data(), render::kWidth, render::kHeight);
    // In text mode the console's text is written beside the picture, under the same name.
    if (display::mode() == display::Mode::text) {
        std::ofstream out(base + ".txt", std::ios::binary);
        out << render::consoletext();
    }
}

uint64_t clockms() { return self().clock; }

int runaside(const std::string& folder, const std::string& program, const std::vector<std::string>& args) {
    auto it = self().programs.find(program);
    if (it == self().programs.end()) return -1;
    // The member initializers take the snapshot when `saved` is built, and the destructor puts it
    // back on every way out, whether by return or exception.
    struct Saved {
        backend::Backend* backend = &backend::current();
        std::filesystem::path folder = std::filesystem::current_path();
        // The copy of the video memory lives on the heap, which keeps it off the stack.
        std::unique_ptr<vram::VideoMemory> memory = std::make_unique<vram::VideoMemory>(vram::memory);
        int visualpage = vram::visualpage;
        uint16_t cells[console::kRows][console::kCols];
        int cursorx = console::cursorx, cursory = console::cursory, cursortype = console::cursortype;
        display::Mode mode = display::mode();
        SavedGraphics* graphics = savegraphics();
        Saved() { std::memcpy(cells, console::cells, sizeof cells); }
        ~Saved() {
            std::error_code ec;
            // The form with an error code does not throw on a file system error, which matters in
            // a destructor that may run during an exception.
            std::filesystem::current_path(folder, ec);
            vram::memory = *memory;
            vram::visualpage = visualpage;
            // The counts are raised, not put back to old values, because the memory has just
            // changed once more.
            ++vram::changes[0];
            ++vram::changes[1];
            std::memcpy(console::cells, cells, sizeof cells);
            console::cursorx = cursorx, console::cursory = cursory, console::cursortype = cursortype;
            ++console::changes;
            display::restore(mode);
            restoregraphics(graphics);
            backend::install(backend);
        }
    } saved;
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    if (ec) return -1;
    // Starts with its own clock at 0 and no keys, so a program that waits for a key is ended by a
    // Stop instead of hanging. The caller's queues and clock are not touched.
    Headless aside;
    // Copied so that the program can itself start others through runprogram.
    aside.programs = self().programs;
    backend::install(&aside);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    try {
        return platform::callprogram(it->second, static_cast<int>(words.size()), argv.data());
    } catch (const Stop& s) {
        // Caught here, so the end of this program does not end the caller's run.
        return s.code;
    }
}

bool isinputlog(const std::string& path) {
    static const std::string kMagic = "lador-kest-input-log ";
    std::ifstream in(path, std::ios::binary);
    std::string head(kMagic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file that is missing or shorter than the mark yields fewer characters, and the answer is
    // false.
    return in.gcount() == static_cast<std::streamsize>(kMagic.size()) && head == kMagic;
}

backend::Backend& instance() { return self(); }

}  // namespace headless
