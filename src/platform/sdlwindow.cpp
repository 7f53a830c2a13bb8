// The SDL window: video, events and the text input of one window, all on the window thread.
#include "platform/display.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "platform/windowbackend.h"

#include "platform/x11watch.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include <unistd.h>

namespace plat {

namespace {

SDL_Window *gwindow = nullptr;
bool gvideoup = false;             // guarded by sdllock()
Uint32 gwakeevent = Uint32(-1);    // guarded by sdllock()
Uint32 gpresentevent = Uint32(-1); // guarded by sdllock()
std::atomic<bool> gpresentqueued{false};
// The picture: window thread only.
SDL_Renderer *grenderer = nullptr;
SDL_Texture *gtexture = nullptr;
int32_t gtexturewidth = 0, gtextureheight = 0;
uint64_t gshownserial = 0;
int32_t gpicturewidth = 0, gpictureheight = 0; // the mode's picture, 0 before a mode
std::deque<WindowEvent> gpending; // translated, not yet handed out (window thread only)
uint8_t glastscan = 0;            // the key that text input belongs to
bool glastextended = false;
// The connection to the display was lost (set by the display library's handler on the thread
// that found it gone, the window's): no SDL video call is made any more.
std::atomic<bool> gdisplaylost{false};
bool glostreported = false; // window thread only

// Called when the display's connection is gone, on the thread that found it (the window's).
void displaygone() {
    gdisplaylost.store(true);
}

void report(const char *what) {
    char line[256];
    std::snprintf(line, sizeof line, "window - %s: %s\n", what, SDL_GetError());
    debugwrite(line);
}

uint16_t modsof(Uint16 sdl) {
    uint16_t mods = 0;
    if (sdl & KMOD_SHIFT) mods |= MOD_SHIFT;
    if (sdl & KMOD_CTRL) mods |= MOD_CTRL;
    if (sdl & KMOD_ALT) mods |= MOD_ALT;
    if (sdl & KMOD_NUM) mods |= MOD_NUMLOCK;
    if (sdl & KMOD_CAPS) mods |= MOD_CAPSLOCK;
    return mods;
}

uint8_t buttonsof(Uint32 state) {
    uint8_t buttons = 0;
    if (state & SDL_BUTTON_LMASK) buttons |= 1;
    if (state & SDL_BUTTON_RMASK) buttons |= 2;
    if (state & SDL_BUTTON_MMASK) buttons |= 4;
    return buttons;
}

// The logical size the renderer scales up: the mode's picture, whole factors only when the
// window can take at least one.
void setlogicalsize(int32_t width, int32_t height) {
    if (!grenderer || width <= 0 || height <= 0) return;
    SDL_RenderSetLogicalSize(grenderer, width, height);
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(grenderer, &ww, &wh);
    SDL_RenderSetIntegerScale(grenderer, ww >= width && wh >= height ? SDL_TRUE : SDL_FALSE);
}

// Copies the presented frame into the texture, under the frame's lock.
void takeframe(const uint32_t *pixels, int32_t width, int32_t height, uint64_t serial, void *) {
    if (serial == gshownserial) return;
    if (!gtexture || gtexturewidth != width || gtextureheight != height) {
        if (gtexture) SDL_DestroyTexture(gtexture);
        gtexture = SDL_CreateTexture(grenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
        gtexturewidth = gtexture ? width : 0;
        gtextureheight = gtexture ? height : 0;
        if (!gpicturewidth) setlogicalsize(width, height);
    }
    if (gtexture) SDL_UpdateTexture(gtexture, nullptr, pixels, width * 4);
    gshownserial = serial;
}

// Shows the picture: the newest frame when one came, else the last one again.
void redraw(bool newframe) {
    if (!grenderer || gdisplaylost.load()) return;
    if (newframe) {
        gpresentqueued.store(false);
        withpresentedframe(takeframe, nullptr);
    }
    SDL_SetRenderDrawColor(grenderer, 0, 0, 0, 255);
    SDL_RenderClear(grenderer);
    if (gtexture) SDL_RenderCopy(grenderer, gtexture, nullptr, nullptr);
    SDL_RenderPresent(grenderer);
    displaynoteshown(gshownserial);
}

void pushchar(uint32_t character, uint16_t mods) {
    WindowEvent typed;
    typed.type = EventType::Char;
    typed.character = character;
    typed.scan = glastscan;
    typed.extended = glastextended;
    typed.mods = mods;
    gpending.push_back(typed);
}

// Text input leaves out the control characters that keys type; they are made here.
uint32_t controlcharacter(const SDL_Keysym &key) {
    const bool ctrl = key.mod & KMOD_CTRL;
    if (key.mod & KMOD_LALT) return 0;
    if (ctrl) {
        if (key.sym >= SDLK_a && key.sym <= SDLK_z) return uint32_t(key.sym - SDLK_a + 1);
        switch (key.sym) {
        case SDLK_LEFTBRACKET: return 27;
        case SDLK_BACKSLASH: return 28;
        case SDLK_RIGHTBRACKET: return 29;
        case SDLK_BACKSPACE: return 127;
        default: break;
        }
    }
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

// Code points of a UTF-8 text; a broken sequence ends the text.
template <typename F> void eachcodepoint(const char *text, F take) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        uint32_t cp;
        int more;
        if (*p < 0x80) {
            cp = *p;
            more = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            cp = *p & 0x1F;
            more = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            cp = *p & 0x0F;
            more = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            cp = *p & 0x07;
            more = 3;
        } else {
            return;
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return;
            cp = (cp << 6) | (*p & 0x3F);
        }
        take(cp);
    }
}

void translate(const SDL_Event &e) {
    WindowEvent ev;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        uint16_t code = set1fromsdl(e.key.keysym.scancode);
        if (!code) return;
        ev.type = EventType::Key;
        ev.down = e.type == SDL_KEYDOWN;
        ev.repeat = e.key.repeat != 0;
        ev.scan = uint8_t(code);
        ev.extended = (code & 0x100) != 0;
        ev.mods = modsof(e.key.keysym.mod);
        gpending.push_back(ev);
        if (ev.down) {
            glastscan = ev.scan;
            glastextended = ev.extended;
            if (uint32_t control = controlcharacter(e.key.keysym)) pushchar(control, ev.mods);
        }
        return;
    }
    case SDL_TEXTINPUT: {
        SDL_Keymod mods = SDL_GetModState();
        if (mods & (KMOD_CTRL | KMOD_LALT))
            return; // Ctrl characters were made from the key; Alt keys type nothing
        // The library's key codes are 8-bit; characters beyond Latin-1 have no code.
        eachcodepoint(e.text.text, [&](uint32_t cp) {
            if (cp >= 0x20 && cp < 0x100 && cp != 0x7F) pushchar(cp, modsof(mods));
        });
        return;
    }
    case SDL_MOUSEMOTION:
        ev.type = EventType::MouseMove;
        ev.x = e.motion.x;
        ev.y = e.motion.y;
        ev.buttons = buttonsof(e.motion.state);
        gpending.push_back(ev);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.type = EventType::MouseButton;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: ev.button = 1; break;
        case SDL_BUTTON_RIGHT: ev.button = 2; break;
        case SDL_BUTTON_MIDDLE: ev.button = 4; break;
        default: return;
        }
        ev.clicks = e.button.clicks;
        ev.x = e.button.x;
        ev.y = e.button.y;
        ev.buttons = buttonsof(SDL_GetMouseState(nullptr, nullptr));
        gpending.push_back(ev);
        return;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ev.type = EventType::Focus;
            ev.down = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case SDL_WINDOWEVENT_CLOSE: ev.type = EventType::Close; break;
        case SDL_WINDOWEVENT_MOVED:
            ev.type = EventType::Moved;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = EventType::Resized;
            ev.x = e.window.data1;
            ev.y = e.window.data2;
            setlogicalsize(gpicturewidth ? gpicturewidth : gtexturewidth,
                           gpicturewidth ? gpictureheight : gtextureheight);
            redraw(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            ev.type = EventType::Exposed;
            redraw(false);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            // What was on the display surfaces is gone, as the library's surfaces would be.
            displaylosesurfaces();
            return;
        default: return;
        }
        gpending.push_back(ev);
        return;
    case SDL_QUIT:
        ev.type = EventType::Close;
        gpending.push_back(ev);
        return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents (and on a device reset the texture) are gone: it is made and
        // filled again from the next frame, and the surfaces are lost with it.
        if (e.type == SDL_RENDER_DEVICE_RESET && gtexture) {
            SDL_DestroyTexture(gtexture);
            gtexture = nullptr;
            gtexturewidth = gtextureheight = 0;
        }
        gshownserial = 0;
        displaylosesurfaces();
        return;
    default:
        if (e.type == gwakeevent) {
            ev.type = EventType::Wake;
            gpending.push_back(ev);
        } else if (e.type == gpresentevent) {
            redraw(true);
        }
        return;
    }
}

// When the X server goes away, the display library ends the process with exit() from the
// thread that found the connection gone (the window's), while the main thread may still draw:
// exit's clean-up would free what it is using. An exit from any thread but the main one ends
// the process at once instead, with the display library's status. Registered after the
// program's statics exist, so it runs before their clean-up.
void endatonceoffthemainthread() {
    if (mainthread() && !ismainthread()) ::_exit(1);
}

bool sstart() {
    static const bool guarded = std::atexit(endatonceoffthemainthread) == 0;
    (void)guarded;
    std::lock_guard<std::mutex> hold(sdllock());
    if (sdlstart(SDL_INIT_VIDEO) != 0) {
        report("no video");
        return false;
    }
    notevideodriver(SDL_GetCurrentVideoDriver());
    if (gwakeevent == Uint32(-1)) gwakeevent = SDL_RegisterEvents(1);
    if (gpresentevent == Uint32(-1)) gpresentevent = SDL_RegisterEvents(1);
    gvideoup = true;
    gpending.clear();
    return true;
}

void sstop() {
    std::lock_guard<std::mutex> hold(sdllock());
    if (!gvideoup) return;
    gvideoup = false;
    // A lost display's connection is left as it is: the process is ending.
    if (!gdisplaylost.load()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gpending.clear();
}

uint32_t screate(const WindowRequest &request) {
    if (gwindow) return SDL_GetWindowID(gwindow);
    Uint32 flags = request.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (request.fullscreen && fullscreenallowed()) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = request.centred ? int(SDL_WINDOWPOS_CENTERED) : request.x;
    int y = request.centred ? int(SDL_WINDOWPOS_CENTERED) : request.y;
    gwindow = SDL_CreateWindow(request.title, x, y, request.width, request.height, flags);
    if (!gwindow) {
        report("no window");
        return 0;
    }
    watchx11display(gwindow, displaygone);
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    // The picture is made in software; the renderer only scales it to the window and shows it.
    // SDL's software renderer does that on this thread, through the window's own image in
    // shared memory. A GL renderer backed by a software driver (as under Xvfb) draws in threads
    // of the driver's own: when another client destroyed the window they went on writing
    // through its gone buffers and crashed the process before the loss could be reported.
    // (SDL_RENDER_DRIVER still chooses another.)
    grenderer = SDL_CreateRenderer(gwindow, -1, SDL_RENDERER_SOFTWARE);
    if (!grenderer) grenderer = SDL_CreateRenderer(gwindow, -1, 0);
    if (!grenderer) report("no renderer; the window stays black");
    // The renderer may have put a new X window under the SDL window.
    watchx11display(gwindow, displaygone);
    gtexture = nullptr;
    gtexturewidth = gtextureheight = 0;
    gshownserial = 0;
    gpicturewidth = gpictureheight = 0;
    // A frame presented before the window was made is shown at once.
    redraw(true);
    return SDL_GetWindowID(gwindow);
}

void sdestroy() {
    if (!gwindow) return;
    if (gdisplaylost.load()) {
        gwindow = nullptr;
        grenderer = nullptr;
        gtexture = nullptr;
        return;
    }
    SDL_StopTextInput();
    if (gtexture) SDL_DestroyTexture(gtexture);
    if (grenderer) SDL_DestroyRenderer(grenderer);
    gtexture = nullptr;
    grenderer = nullptr;
    // A wake from another thread may be sending SDL's wake-up message to this window: let it
    // finish first, or the message could reach a window that no longer exists (an X error).
    std::lock_guard<std::mutex> hold(sdllock());
    SDL_DestroyWindow(gwindow);
    gwindow = nullptr;
    SDL_EnableScreenSaver();
}

void sshow(bool visible) {
    if (!gwindow || gdisplaylost.load()) return;
    if (visible)
        SDL_ShowWindow(gwindow);
    else
        SDL_HideWindow(gwindow);
}

void ssettitle(const char *title) {
    if (gwindow && !gdisplaylost.load()) SDL_SetWindowTitle(gwindow, title);
}

void ssetrect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!gwindow || gdisplaylost.load()) return;
    SDL_SetWindowSize(gwindow, width, height);
    SDL_SetWindowPosition(gwindow, x, y);
}

void ssetfullscreen(bool fullscreen) {
    if (gwindow && !gdisplaylost.load())
        SDL_SetWindowFullscreen(
            gwindow, fullscreen && fullscreenallowed() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void sraise() {
    if (!gwindow || gdisplaylost.load()) return;
    SDL_RestoreWindow(gwindow);
    SDL_RaiseWindow(gwindow);
}

void sshowcursor(bool visible) {
    if (!gdisplaylost.load()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void swarpmouse(int32_t x, int32_t y) {
    if (!gwindow || gdisplaylost.load()) return;
    // The library's points are the picture's; the window may show it scaled.
    int wx = x, wy = y;
    if (grenderer && gpicturewidth)
        SDL_RenderLogicalToWindow(grenderer, float(x), float(y), &wx, &wy);
    SDL_WarpMouseInWindow(gwindow, wx, wy);
}

void sdesktopsize(int32_t &width, int32_t &height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    } else {
        width = 640;
        height = 480;
    }
}

bool swait(WindowEvent &event, uint32_t timeoutms) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        if (gdisplaylost.load()) {
            gpending.clear();
            if (!glostreported) {
                glostreported = true;
                event = WindowEvent{};
                event.type = EventType::DisplayLost;
                return true;
            }
            // Nothing more comes from a lost display: the wait only passes its time.
            const Uint32 passed = SDL_GetTicks() - start;
            if (passed < timeoutms) SDL_Delay(timeoutms - passed);
            return false;
        }
        if (!gpending.empty()) {
            event = gpending.front();
            gpending.pop_front();
            return true;
        }
        // What is queued already is taken first, so a poll (timeout 0) never misses an event
        // because the clock ticked between two readings.
        SDL_Event e;
        if (SDL_PollEvent(&e)) {
            translate(e);
            continue;
        }
        Uint32 passed = SDL_GetTicks() - start;
        if (passed >= timeoutms) return false;
        if (!SDL_WaitEventTimeout(&e, int(timeoutms - passed))) return false;
        translate(e);
    }
}

void ssetpicture(int32_t width, int32_t height, int32_t scale) {
    gpicturewidth = width;
    gpictureheight = height;
    if (!gwindow || gdisplaylost.load()) return;
    if (!(SDL_GetWindowFlags(gwindow) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(gwindow, &ww, &wh);
        if (ww != width * scale || wh != height * scale) {
            SDL_SetWindowSize(gwindow, width * scale, height * scale);
            SDL_SetWindowPosition(gwindow, int(SDL_WINDOWPOS_CENTERED),
                                  int(SDL_WINDOWPOS_CENTERED));
        }
    }
    setlogicalsize(width, height);
    redraw(false);
}

void spresentwake() {
    // One queued request is enough: the window thread takes the newest frame.
    if (gpresentqueued.exchange(true)) return;
    std::lock_guard<std::mutex> hold(sdllock());
    if (!gvideoup || gpresentevent == Uint32(-1)) {
        gpresentqueued.store(false);
        return;
    }
    SDL_Event e{};
    e.type = gpresentevent;
    if (SDL_PushEvent(&e) != 1) gpresentqueued.store(false);
}

void swake() {
    std::lock_guard<std::mutex> hold(sdllock());
    if (!gvideoup || gwakeevent == Uint32(-1)) return;
    SDL_Event e{};
    e.type = gwakeevent;
    SDL_PushEvent(&e);
}

} // namespace

const WindowOps ksdlwindow = {
    sstart, sstop,       screate,    sdestroy,     sshow, ssettitle, ssetrect,    ssetfullscreen,
    sraise, sshowcursor, swarpmouse, sdesktopsize, swait, swake,     ssetpicture, spresentwake};

} // namespace plat
