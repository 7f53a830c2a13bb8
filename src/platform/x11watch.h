// The X11 display under an SDL window: the end of its connection handed to the program.
//
// Window thread only.
#pragma once

struct SDL_Window;

namespace plat {

// With SDL drawing on X11, gone is called (on the thread that found it: the window's, which
// makes every X call) once the X server's connection is lost, in place of the display library's
// default, which ends the process with exit() from that thread. The X calls made after it
// return without reaching a server. False, and nothing done, on another video driver or without
// Xlib.
bool watchx11display(SDL_Window *window, void (*gone)());

} // namespace plat
