// The X11 display under an SDL window: the end of its connection handed to the program.
//
// Window thread only.
#pragma once

struct SDL_Window;

namespace plat {

// With SDL drawing on X11, gone is called (on the thread that found it: the window's, which
// makes every X call) once the X server's connection is lost, in place of the display library's
// default, which ends the process with exit() from that thread. The X calls made after it
// return without reaching a server. The same holds once another client destroyed the window:
// gone is called at the first protocol error about it (and only once). Other protocol errors
// are written to standard error and ignored, where Xlib's default would exit(). Called again
// after SDL replaced the X window under the same SDL window (as its renderer starts), it
// follows the new one. False, and nothing done, on another video driver or without Xlib.
bool watchx11display(SDL_Window *window, void (*gone)());

} // namespace plat
