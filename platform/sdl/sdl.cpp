// The real backend: an SDL2 window showing the visible page scaled to 4:3 (see
// view.h), the keyboard as BIOS codes (Cyrillic typing as code page 866), the
// mouse, the speaker as a square wave, and the system's programs started beside
// this one. The picture is put on the screen only when something on it changed,
// and every wait sleeps in SDL's event wait.
#include <SDL.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/conio.h"
#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/entry.h"
#include "platform/keys.h"
#include "platform/programs.h"
#include "platform/render.h"
#include "platform/sdl/frame.h"
#include "platform/sdl/keyring.h"
#include "platform/sdl/view.h"
#include "platform/spool.h"

namespace {

class Sdl final : public backend::Backend {
public:
    sdlview::View view;
    SDL_Window* window = nullptr;  // the view's, once it is open
    sdlframe::Frame frame;
    SDL_AudioDeviceID audio = 0;
    bool sounding = false, audiotried = false;
    std::atomic<unsigned> hz{0};
    double phase = 0;
    int audiorate = 44100;
    sdlkeys::Ring ring;      // the keys typed and not yet read
    bool repeating = false;  // the last key down is a held key's repeat: so is its text
    backend::MouseReading pointer{320, 175, false, false};
    backend::MouseQueue presses;
    bool hostpointer = true;
    int closes = 0;
    bool failed = false;  // no display: the window cannot be opened
    uint64_t started = SDL_GetTicks64();

    ~Sdl() override {
        if (audio) SDL_CloseAudioDevice(audio);
        view.close();
        SDL_Quit();
    }

    static void audiocallback(void* self, Uint8* stream, int len) {
        auto* s = static_cast<Sdl*>(self);
        auto* out = reinterpret_cast<int16_t*>(stream);
        unsigned f = s->hz.load();
        for (int i = 0; i < len / 2; ++i) {
            if (f == 0) {
                out[i] = 0;
                continue;
            }
            s->phase += static_cast<double>(f) / s->audiorate;
            if (s->phase >= 1) s->phase -= std::floor(s->phase);
            out[i] = s->phase < 0.5 ? 3000 : -3000;
        }
    }

    bool openscreen() override {
        if (window) return true;
        if (failed) return false;
        sdlview::survivexerrors();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return failed = true, false;
        if (!view.open("ЛАДОР КЕСТ")) return failed = true, false;
        window = view.window();
        SDL_StartTextInput();
        return true;
    }

    // The sound device is looked for once the first picture is up: finding out
    // that there is none can take a tenth of a second.
    void openaudio() {
        audiotried = true;
        // Without a sound device the audio libraries complain on standard error;
        // the tone then simply stays silent, so they are not let through.
        int err = ::dup(2), null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        bool ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (ready) {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            want.callback = audiocallback;
            want.userdata = this;
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio) audiorate = have.freq;  // paused until a tone sounds
        }
        if (err >= 0) ::dup2(err, 2);
        if (err >= 0) ::close(err);
        if (null >= 0) ::close(null);
        if (audio && hz.load() != 0) tone(hz.load());
    }

    void present() override {
        // The console is always on the screen, as on the PC: the first thing shown
        // opens the window.
        if (!openscreen()) return;
        pump();
        // The text cursor blinks: shown in the first half of every half second.
        bool cursor = (SDL_GetTicks64() / 250) % 2 == 0;
        const auto& runs = frame.update(cursor);
        view.show(frame, runs);
        if (!audiotried && view.visible()) openaudio();
    }

    uint64_t clockms() override { return SDL_GetTicks64() - started; }

    void pause(unsigned ms) override {
        present();
        uint64_t end = SDL_GetTicks64() + ms;
        for (uint64_t now; (now = SDL_GetTicks64()) < end;) waitevent(static_cast<int>(end - now));
    }

    bool keywaiting() override {
        pump();
        return !ring.empty();
    }

    uint16_t takekey() override {
        present();
        if (!window) return keys::bios::kEsc;  // no screen and so no keyboard: as if Esc were pressed
        while (ring.empty()) {
            if (display::mode() == display::Mode::text && console::cursortype != _NOCURSOR) {
                waitevent(static_cast<int>(250 - SDL_GetTicks64() % 250));  // until the cursor blinks
                present();
            } else {
                waitevent(-1);
            }
        }
        return ring.take();
    }

    bool mousepresent() override { return true; }
    backend::MouseReading mouse() override {
        pump();
        return pointer;
    }
    bool mouseevent(backend::MouseReading& at, int& button, bool& pressed) override {
        pump();
        return presses.take(at, button, pressed);
    }
    void setmouse(int x, int y) override {
        // The host's pointer is never moved: over a window that would fight the
        // hand on the mouse. The driver holds the position until the mouse moves.
        pointer.x = x, pointer.y = y;
    }
    void showhostpointer(bool show) override {
        hostpointer = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    void tone(unsigned f) override {
        hz = f;
        // The sound device runs only while a tone sounds; silent, it costs nothing.
        if (audio && (f != 0) != sounding) {
            sounding = f != 0;
            SDL_PauseAudioDevice(audio, sounding ? 0 : 1);
        }
    }

    int64_t freekb() override {
        struct statvfs st;
        if (::statvfs(".", &st) != 0) return -1;
        long double kb = static_cast<long double>(st.f_bavail) * st.f_frsize / 1024;
        return kb > 9e18L ? INT64_MAX : static_cast<int64_t>(kb);
    }

    static std::string besideme(const std::string& name) {
        char self[4096];
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return "";
        self[n] = 0;
        std::string dir(self);
        dir = dir.substr(0, dir.rfind('/'));
        return dir + "/" + name;
    }

    int runprogram(const std::string& program, const std::string& args) override {
        if (!platform::isprogram(program)) return -1;
        std::string path = besideme(program);
        bool onpath = program == "base" && ::access(path.c_str(), X_OK) != 0;
        if (!onpath && ::access(path.c_str(), X_OK) != 0) return -1;
        std::vector<std::string> words{program};
        std::istringstream in(args);
        for (std::string w; in >> w;) words.push_back(w);
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        view.hide();
        tone(0);
        pid_t pid = ::fork();
        if (pid == 0) {
            if (onpath) ::execvp(program.c_str(), argv.data());
            else ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        int status = -1;
        if (pid > 0)
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        if (window) {
            // What came for the hidden window while the other program ran is
            // dropped before the window is back: a key pressed once it has the
            // focus again is the user's next, however soon it comes.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            view.comeback();
            frame.invalidate();
        }
        if (pid < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void print(const char* bytes, std::size_t n) override {
        // Printed text goes to printer.txt in the working folder as UTF-8.
        std::FILE* f = std::fopen("printer.txt", "ab");
        if (!f) return;
        std::string u = cp866::toutf8(std::string_view(bytes, n));
        std::fwrite(u.data(), 1, u.size(), f);
        std::fclose(f);
    }

    spool::Answer printjob(std::string_view document, const std::string& title) override {
        return spool::submit(document, title);
    }

    double wallseconds() override {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        struct timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<double>(ts.tv_sec + local.tm_gmtoff) + ts.tv_nsec / 1e9;
    }

    // ---- events ----

    // Sleeps until an event comes or ms pass (ms < 0: until an event), then takes
    // in every event that is there.
    void waitevent(int ms) {
        SDL_Event e;
        if (ms < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, ms)) {
            handle(e);
            pump();
        }
    }

    // Takes in every event that is there, without waiting.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // Closing the window is Esc, as a driver would leave; asked twice, the
            // program ends.
            if (++closes >= 2) dos::exit(0);
            ring.press(keys::bios::kEsc, false);
            break;
        case SDL_TEXTINPUT: {
            std::string cp = cp866::fromutf8(e.text.text);
            for (char c : cp) ring.press(static_cast<uint16_t>(static_cast<unsigned char>(c)), repeating);
            break;
        }
        case SDL_KEYDOWN:
            repeating = e.key.repeat != 0;
            keydown(e.key.keysym);
            break;
        case SDL_KEYUP: repeating = false; break;
        case SDL_MOUSEMOTION: view.tologic(e.motion.x, e.motion.y, pointer.x, pointer.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
            if (button < 0) break;
            backend::MouseReading at;
            view.tologic(e.button.x, e.button.y, at.x, at.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            (button == 0 ? pointer.left : pointer.right) = down;
            presses.push(at, button, down);
            break;
        }
        case SDL_WINDOWEVENT:
            // A window uncovered, resized or restored gets its whole picture again.
            if (view.event(e.window)) view.show(frame, {});
            break;
        default: break;
        }
    }

    void keydown(const SDL_Keysym& k) {
        bool ctrl = (k.mod & KMOD_CTRL) != 0;
        bool alt = (k.mod & KMOD_ALT) != 0;
        if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
            view.togglefullscreen();
            return;
        }
        uint16_t code = 0;
        switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: code = keys::bios::kEnter; break;
        case SDLK_ESCAPE: code = keys::bios::kEsc; break;
        case SDLK_BACKSPACE: code = keys::bios::kBackspace; break;
        case SDLK_TAB: code = keys::bios::kTab; break;
        case SDLK_F1: code = keys::bios::kF1; break;
        case SDLK_F2: code = keys::bios::kF2; break;
        case SDLK_F3: code = keys::bios::kF3; break;
        case SDLK_F4: code = keys::bios::kF4; break;
        case SDLK_F5: code = keys::bios::kF5; break;
        case SDLK_F6: code = keys::bios::kF6; break;
        case SDLK_F7: code = keys::bios::kF7; break;
        case SDLK_F8: code = keys::bios::kF8; break;
        case SDLK_F9: code = keys::bios::kF9; break;
        case SDLK_F10: code = keys::bios::kF10; break;
        case SDLK_UP: code = keys::bios::kUp; break;
        case SDLK_DOWN: code = keys::bios::kDown; break;
        case SDLK_LEFT: code = ctrl ? keys::bios::kCtrlLeft : keys::bios::kLeft; break;
        case SDLK_RIGHT: code = ctrl ? keys::bios::kCtrlRight : keys::bios::kRight; break;
        case SDLK_HOME: code = keys::bios::kHome; break;
        case SDLK_END: code = keys::bios::kEnd; break;
        case SDLK_PAGEUP: code = keys::bios::kPgUp; break;
        case SDLK_PAGEDOWN: code = keys::bios::kPgDn; break;
        case SDLK_INSERT: code = keys::bios::kIns; break;
        case SDLK_DELETE: code = keys::bios::kDel; break;
        default:
            // Ctrl with a letter gives its control character, as the BIOS did;
            // other printable keys arrive as text input.
            if (ctrl && k.sym >= SDLK_a && k.sym <= SDLK_z) code = static_cast<uint16_t>(k.sym - SDLK_a + 1);
            break;
        }
        if (code) ring.press(code, repeating);
    }
};

}  // namespace

namespace platform {

int realentry(ProgramMain main, int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto* sdl = new Sdl;
    backend::install(sdl);
    int code = callprogram(main, argc, argv);
    backend::install(nullptr);
    delete sdl;
    return code;
}

}  // namespace platform
