// The window, its picture and full screen.
#include "platform/sdl/view.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sdlview {

namespace {

// The default window: the largest whole multiple of 640x480 that leaves room for
// a title bar and a panel on the desktop, at least 640x480.
void defaultsize(int& w, int& h) {
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int k = 1;
    while ((k + 1) * 640 + 32 <= usable.w && (k + 1) * 480 + 64 <= usable.h) ++k;
    w = 640 * k, h = 480 * k;
}

// Whether a window manager that knows full screen (the desktop's standard for it)
// runs: without one, asking for full screen changes nothing on the X server.
bool managedfullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* d = info.info.x11.display;
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                    &after, &data) == Success &&
                 n == 1;
    if (data) XFree(data);
    return found;
}

int xerror(Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error on request %d: %s\n", e->request_code, text);
    return 0;
}

}  // namespace

void survivexerrors() { XSetErrorHandler(xerror); }

void View::close() {
    if (canvas_) SDL_FreeSurface(canvas_);
    if (blocks_) SDL_DestroyTexture(blocks_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    canvas_ = nullptr, blocks_ = nullptr, texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
}

bool View::open(const char* title) {
    // The window's surface straight to the X server: SDL would otherwise put it
    // on the screen through an OpenGL texture, which with a software OpenGL
    // costs more than all the rest of the program.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int w, h;
    defaultsize(w, h);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    const char* choice = std::getenv("LADOR_RENDER");
    if (choice && *choice && std::strcmp(choice, "surface") != 0 && !startrenderer(choice))
        std::fprintf(stderr, "LADOR_RENDER=%s: %s; drawing into the window's surface\n", choice, SDL_GetError());
    return true;
}

bool View::startrenderer(const char* driver) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 sdlscale::kSourceWidth, sdlscale::kSourceHeight);
    if (!texture_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    return true;
}

void View::waitmapped() {
    // The window manager (or the X server) maps the window a moment later; the
    // keyboard focus can only be given to a mapped window.
    for (int i = 0; i < 100 && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN); ++i) SDL_Delay(5);
}

void View::show(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs) {
    if (!window_) return;
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true, whole_ = true;
    }
    if (!visible() || (runs.empty() && !whole_)) return;
    if (renderer_)
        drawrenderer(frame, runs);
    else
        drawsurface(frame, runs);
    whole_ = false;
}

void View::drawsurface(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // Our scaling writes 32-bit 0xRRGGBB pixels; other surfaces get them by a blit.
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                        surface->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* target = surface;
    if (!direct) {
        if (!canvas_ || canvas_->w != surface->w || canvas_->h != surface->h) {
            if (canvas_) SDL_FreeSurface(canvas_);
            canvas_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
            if (!canvas_) return;
        }
        target = canvas_;
    }
    sdlscale::Box box = sdlscale::fit(surface->w, surface->h);
    if (sharp_.width() != box.w || sharp_.height() != box.h) whole_ = true;
    sharp_.resize(box.w, box.h);
    SDL_LockSurface(target);
    auto* px = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    uint32_t* origin = px + static_cast<long>(box.y) * pitch + box.x;
    rects_.clear();
    if (whole_) {
        for (int y = 0; y < target->h; ++y) {
            uint32_t* row = px + static_cast<long>(y) * pitch;
            if (y < box.y || y >= box.y + box.h) {
                std::fill(row, row + target->w, 0u);
            } else {
                std::fill(row, row + box.x, 0u);
                std::fill(row + box.x + box.w, row + target->w, 0u);
            }
        }
        sharp_.draw(frame.pixels(), 0, box.h - 1, origin, pitch);
        rects_.push_back({0, 0, target->w, target->h});
    } else {
        for (const auto& run : runs) {
            int first, last;
            if (!sharp_.affected(run.first, run.last, first, last)) continue;
            sharp_.draw(frame.pixels(), first, last, origin, pitch);
            rects_.push_back({box.x, box.y + first, box.w, last - first + 1});
        }
    }
    SDL_UnlockSurface(target);
    if (!direct)
        for (auto& r : rects_) SDL_BlitSurface(canvas_, &r, surface, &r);
    if (whole_)
        SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void View::drawrenderer(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs) {
    const int pitch = sdlscale::kSourceWidth * 4;
    if (whole_) {
        SDL_UpdateTexture(texture_, nullptr, frame.pixels(), pitch);
    } else {
        for (const auto& run : runs) {
            SDL_Rect r{0, run.first, sdlscale::kSourceWidth, run.last - run.first + 1};
            SDL_UpdateTexture(texture_, &r, frame.pixels() + run.first * sdlscale::kSourceWidth, pitch);
        }
    }
    int w, h;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    sdlscale::Box box = sdlscale::fit(w, h);
    SDL_Rect dst{box.x, box.y, box.w, box.h};
    // The blocks of the whole factor at or above the picture's size on a texture
    // of their own, then linear filtering down to the picture's size (at less than
    // two blocks a pixel, nearly what our own scaling does by area); without
    // render targets, linear filtering alone.
    const int bw = sdlscale::kSourceWidth * sdlscale::blockfactor(sdlscale::kSourceWidth, box.w);
    const int bh = sdlscale::kSourceHeight * sdlscale::blockfactor(sdlscale::kSourceHeight, box.h);
    if (SDL_RenderTargetSupported(renderer_) && (bw != blocksw_ || bh != blocksh_)) {
        if (blocks_) SDL_DestroyTexture(blocks_);
        blocks_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, bw, bh);
        if (blocks_) SDL_SetTextureScaleMode(blocks_, SDL_ScaleModeLinear);
        blocksw_ = bw, blocksh_ = bh;
    }
    SDL_Texture* picture = texture_;
    if (blocks_ && SDL_SetRenderTarget(renderer_, blocks_) == 0) {
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        picture = blocks_;
    } else {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, picture, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

bool View::event(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; return false;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
        minimised_ = false;
        return whole_ = true;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: minimised_ = false; return whole_ = true;
    default: return false;
    }
}

void View::tologic(int wx, int wy, int& x, int& y) const {
    int w = 640, h = 480;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    sdlscale::tologic(w, h, wx, wy, x, y);
}

void View::hide() {
    if (window_ && shown_) SDL_HideWindow(window_);
}

void View::comeback() {
    if (!window_ || !shown_) return;
    SDL_ShowWindow(window_);
    waitmapped();
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    minimised_ = false, whole_ = true;
}

void View::togglefullscreen() {
    if (!window_) return;
    if (!full_) {
        covering_ = !managedfullscreen(window_);
        if (covering_) {
            // No window manager to ask: the window itself covers the display,
            // without its border, and gets its place back afterwards.
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_Rect b{0, 0, windowed_.w, windowed_.h};
            SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (covering_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
    }
    full_ = !full_;
    whole_ = true;
}

}  // namespace sdlview
