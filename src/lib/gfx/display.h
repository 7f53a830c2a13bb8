// The display's start-up: the mode the program asks for, the main window that shows it and page
// flips.
//
// The display layer (surfaces, modes, page flips) is not here yet: selectdisplaymode opens the
// main window at the requested size and publishes the screen size and depth; drawing into the
// display's pages waits for the display layer, so no hidden page exists and pageflip shows
// nothing new.
#pragma once

#include <array>
#include <cstdint>

// The start-up display flag: when set, the start-up asks for display options 21 (full screen)
// instead of 20.
extern int32_t startupdisplayflag;
// Display options: bit 0 full screen (honoured where the platform allows it).
extern uint32_t displayoptions;
// 7 once graphics are open, 0 otherwise.
extern int32_t displaystate;
// The published screen: size and depth after a mode was set.
extern int32_t screenwidth, screenheight, screendepthbits;

// Width 0 means 640 and -1 1024; height 0 means 480 and -1 768; depth 0 or 15 means 16 and -1
// means 8. Opens the main window; on failure the display state stays 0.
void selectdisplaymode(int32_t width, int32_t height, int32_t depth);
// 1 while the display is open.
int32_t displayopen();
// The shutdown handler of the display: closes the main window.
void restoregraphics();

// Shows the hidden page.
void pageflip();

// The library's default palette: 256 entries of red, green, blue.
extern const std::array<uint8_t, 768> defaultpalette;
