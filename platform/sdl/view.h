// The program's window: opened hidden and shown with its first picture, the
// screen drawn into it by sharp scaling at any size, full screen on request with
// or without a window manager, and the window's pixels mapped back to the
// screen's for the mouse.
//
// Two ways to put the picture on the screen: our own scaling into the window's
// surface, which redraws only the rows that changed (the default: it costs least
// where the only OpenGL is a software one), or one of SDL's renderers, which
// scales the whole picture at every change (for a real graphics card). The
// environment setting LADOR_RENDER chooses: "surface", or an SDL renderer's name
// ("opengl", "opengles2", "software", ...).
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/frame.h"
#include "platform/sdl/scale.h"

namespace sdlview {

// Before SDL's video starts: an X error no longer ends the program. (Xlib's own
// handler exits. SDL wakes its event wait with a message sent to the window
// through a second connection, and that message can reach the X server after
// the window closed at the program's end: the program then ended with 1, not
// with its own exit code.) A window gone is passed over; other errors are told
// on standard error.
void survivexerrors();

class View {
public:
    ~View() { close(); }
    void close();
    // Opens the window hidden; false when there is no display.
    bool open(const char* title);
    // Puts the changed runs of the frame on the screen; the first call shows the
    // window with them. Nothing is drawn while the window is hidden or minimised
    // (the next show after that draws everything).
    void show(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs);
    // Whether the window can be seen (shown, not minimised).
    bool visible() const { return shown_ && !minimised_; }
    // Hides the window while another program runs, and brings it back with the
    // keyboard focus.
    void hide();
    void comeback();
    void togglefullscreen();
    // A window event: size, exposure, minimising. True when the picture must be
    // drawn again whole.
    bool event(const SDL_WindowEvent& e);
    // Window pixels to screen pixels.
    void tologic(int wx, int wy, int& x, int& y) const;
    SDL_Window* window() const { return window_; }

private:
    bool startrenderer(const char* driver);
    void drawsurface(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs);
    void drawrenderer(const sdlframe::Frame& frame, const std::vector<sdlframe::Run>& runs);
    void waitmapped();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the 640x350 screen
    SDL_Texture* blocks_ = nullptr;   // the screen in whole-factor blocks
    int blocksw_ = 0, blocksh_ = 0;
    SDL_Surface* canvas_ = nullptr;   // our own 32-bit picture, where the window's surface is not
    sdlscale::Sharp sharp_;
    bool shown_ = false, minimised_ = false, whole_ = true;
    bool full_ = false, covering_ = false;  // covering: full screen without a window manager
    SDL_Rect windowed_{};  // the window's place before full screen
    std::vector<SDL_Rect> rects_;
};

}  // namespace sdlview
