// The two window backends behind platform/window.h (platform-internal).
#pragma once

#include "platform/window.h"

#include <mutex>

namespace plat {

struct WindowOps {
    bool (*start)();
    void (*stop)();
    uint32_t (*create)(const WindowRequest &request);
    void (*destroy)();
    void (*show)(bool visible);
    void (*settitle)(const char *title);
    void (*setrect)(int32_t x, int32_t y, int32_t width, int32_t height);
    void (*setfullscreen)(bool fullscreen);
    void (*raise)();
    void (*showcursor)(bool visible);
    void (*warpmouse)(int32_t x, int32_t y);
    void (*desktopsize)(int32_t &width, int32_t &height);
    bool (*wait)(WindowEvent &event, uint32_t timeoutms);
    void (*wake)();
    // Window thread: the picture becomes width x height, shown at scale (window size when
    // windowed).
    void (*setpicture)(int32_t width, int32_t height, int32_t scale);
    // Any thread: a new frame was presented (display.cpp); the window thread shows it soon.
    void (*presentwake)();
};

extern const WindowOps ksdlwindow;
extern const WindowOps kheadlesswindow;
// The backend in use.
const WindowOps &windowbackendops();

// Calls use with the frame presented last, under the frame's lock; false (use not called)
// before the first present. The serial grows with every present.
bool withpresentedframe(void (*use)(const uint32_t *pixels, int32_t width, int32_t height,
                                    uint64_t serial, void *context),
                        void *context);

// Serialises SDL subsystem start and stop, which SDL does not guard, between the window thread
// and the threads that read joysticks or show message boxes.
std::mutex &sdllock();
// Starts an SDL subsystem (under sdllock). SDL is told to leave the process's signals alone,
// so that an interrupt or a termination request ends the program as it ends any other, even
// while no window exists to receive SDL's quit event.
int sdlstart(uint32_t subsystem);

// Whether a real display may be used: not when the headless backend is chosen, SDL was told to
// use a driver without a screen or fell back to one.
bool displaywanted();
// The SDL backend notes the video driver it started: SDL falls back to a driver without a
// screen ("offscreen") when no display is reachable.
void notevideodriver(const char *name);

} // namespace plat
