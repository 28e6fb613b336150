// The real backend: an SDL2 window showing the visible page scaled to 4:3, the
// keyboard as BIOS codes (Cyrillic typing as code page 866), the mouse, the
// speaker as a square wave, and the system's programs started beside this one.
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
#include <deque>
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
#include "platform/spool.h"
#include "platform/vram.h"

namespace {

class Sdl final : public backend::Backend {
public:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_AudioDeviceID audio = 0;
    std::atomic<unsigned> hz{0};
    double phase = 0;
    int audiorate = 44100;
    std::deque<uint16_t> ring;  // the BIOS keyboard buffer
    backend::MouseReading pointer{320, 175, false, false};
    backend::MouseQueue presses;
    bool hostpointer = true;
    int closes = 0;
    bool failed = false;  // the screen could not be opened: it stays unopened
    std::vector<uint32_t> pixels = std::vector<uint32_t>(render::kWidth * render::kHeight);
    uint32_t lastpresent = 0;
    uint64_t started = SDL_GetTicks64();

    ~Sdl() override {
        if (audio) SDL_CloseAudioDevice(audio);
        unmakescreen();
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

    // The window, its renderer and its texture, all or none: a part that cannot
    // be made takes the parts made before it away again, and the screen stays
    // unopened for good (the graphics start-up then reports the adapter error).
    bool makescreen() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("ЛАДОР КЕСТ", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) return false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) return false;
        SDL_RenderSetLogicalSize(renderer, 640, 480);  // 4:3 whatever the window
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    render::kWidth, render::kHeight);
        return texture != nullptr;
    }

    void unmakescreen() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
    }

    bool openscreen() override {
        if (window) return true;
        if (failed) return false;
        if (!makescreen()) {
            unmakescreen();
            failed = true;
            return false;
        }
        SDL_StartTextInput();
        // Without a sound device the audio libraries complain on standard error;
        // the tone then simply stays silent, so they are not let through.
        int err = ::dup(2), null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, 2);
        bool audioready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (audioready) {
            SDL_AudioSpec want{}, have{};
            want.freq = 44100;
            want.format = AUDIO_S16SYS;
            want.channels = 1;
            want.samples = 1024;
            want.callback = audiocallback;
            want.userdata = this;
            audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
            if (audio) {
                audiorate = have.freq;
                SDL_PauseAudioDevice(audio, 0);
            }
        }
        if (err >= 0) ::dup2(err, 2);
        if (err >= 0) ::close(err);
        if (null >= 0) ::close(null);
        return true;
    }

    void present() override {
        // The console is always on the screen, as on the PC: the first thing shown
        // opens the window.
        if (!openscreen()) return;
        pump(false);
        render::screen(pixels.data());
        // The cursor in light grey (colour 7 of the standard palette).
        static const uint32_t cursorcolour = vram::egargb(vram::kStandardPalette[7]);
        if (display::mode() == display::Mode::text && console::cursortype != _NOCURSOR &&
            (SDL_GetTicks() / 250) % 2 == 0) {
            int cx = console::cursorx, cy = console::cursory;
            for (int y = cy * 14 + 11; y < cy * 14 + 13; ++y)
                for (int x = cx * 8; x < cx * 8 + 8; ++x) pixels[y * render::kWidth + x] = cursorcolour;
        }
        SDL_UpdateTexture(texture, nullptr, pixels.data(), render::kWidth * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Rect dst{0, 0, 640, 480};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        lastpresent = SDL_GetTicks();
    }

    uint64_t clockms() override { return SDL_GetTicks64() - started; }

    void pause(unsigned ms) override {
        present();
        uint64_t end = SDL_GetTicks64() + ms;
        while (true) {
            uint64_t now = SDL_GetTicks64();
            if (now >= end) break;
            waitevent(static_cast<int>(std::min<uint64_t>(end - now, 50)));
        }
    }

    bool keywaiting() override {
        pump(false);
        return !ring.empty();
    }

    uint16_t takekey() override {
        present();
        if (!window) return keys::bios::kEsc;  // no screen and so no keyboard: as if Esc were pressed
        while (ring.empty()) {
            waitevent(250);
            if (display::mode() == display::Mode::text) present();  // the cursor blinks
        }
        uint16_t k = ring.front();
        ring.pop_front();
        return k;
    }

    bool mousepresent() override { return true; }
    backend::MouseReading mouse() override {
        pump(false);
        return pointer;
    }
    bool mouseevent(backend::MouseReading& at, int& button, bool& pressed) override {
        pump(false);
        return presses.take(at, button, pressed);
    }
    void setmouse(int x, int y) override {
        pointer.x = x, pointer.y = y;
        if (!window) return;
        int w, h;
        SDL_GetWindowSize(window, &w, &h);
        // Logical 640x480 maps onto the window with letterboxing.
        float scale = std::min(w / 640.0f, h / 480.0f);
        float ox = (w - 640 * scale) / 2, oy = (h - 480 * scale) / 2;
        SDL_WarpMouseInWindow(window, static_cast<int>(ox + x * scale), static_cast<int>(oy + y * 480 / 350.0f * scale));
    }
    void showhostpointer(bool show) override {
        hostpointer = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    void tone(unsigned f) override { hz = f; }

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
        if (window) SDL_HideWindow(window);
        hz = 0;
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
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // keys meant for the other program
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

    void waitevent(int ms) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms)) {
            handle(e);
            pump(false);
        }
    }

    void pump(bool) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void tologic(int wx, int wy, int& x, int& y) {
        // Window pixels to screen pixels through the 640x480 logical size.
        float lx, ly;
        SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
        x = std::clamp(static_cast<int>(lx), 0, 639);
        y = std::clamp(static_cast<int>(ly * 350 / 480), 0, 349);
    }

    void push(uint16_t code) {
        if (ring.size() < 16) ring.push_back(code);  // the BIOS buffer holds 15 keys
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            // Closing the window is Esc, as a driver would leave; asked twice, the
            // program ends.
            if (++closes >= 2) dos::exit(0);
            push(keys::bios::kEsc);
            break;
        case SDL_TEXTINPUT: {
            std::string cp = cp866::fromutf8(e.text.text);
            for (char c : cp) push(static_cast<uint16_t>(static_cast<unsigned char>(c)));
            break;
        }
        case SDL_KEYDOWN: keydown(e.key.keysym); break;
        case SDL_MOUSEMOTION: tologic(e.motion.x, e.motion.y, pointer.x, pointer.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
            if (button < 0) break;
            backend::MouseReading at;
            tologic(e.button.x, e.button.y, at.x, at.y);
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            (button == 0 ? pointer.left : pointer.right) = down;
            presses.push(at, button, down);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SDL_RenderClear(renderer);
                SDL_Rect dst{0, 0, 640, 480};
                SDL_RenderCopy(renderer, texture, nullptr, &dst);
                SDL_RenderPresent(renderer);
            }
            break;
        default: break;
        }
    }

    void keydown(const SDL_Keysym& k) {
        bool ctrl = (k.mod & KMOD_CTRL) != 0;
        bool alt = (k.mod & KMOD_ALT) != 0;
        if (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER)) {
            bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
        if (code) push(code);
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
