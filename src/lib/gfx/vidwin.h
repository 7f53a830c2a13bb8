// Video windows: window records over display surfaces instead of memory blocks.
//
// A video window's pixel base and stride are good only while its surface is locked, so the
// record is re-pointed at every lock (updatevideowindow). The display window and the hidden
// window are the two static records of the window module; other video windows are blocks named
// "VIDWIND". Rectangles move between video windows by the display's blits, not by the drawing
// routines; every blit rectangle is clipped to both windows first.
#pragma once

#include <cstdint>

namespace plat {
struct Surface;
}
struct window;

constexpr int32_t VIDWIN_MAXWIDTH = 1280;
constexpr int32_t VIDWIN_MAXHEIGHT = 1024;
// Memory types that name the two static records.
constexpr uint32_t VIDWIN_DISPLAYRECORD = uint32_t(-1);
constexpr uint32_t VIDWIN_HIDDENRECORD = uint32_t(-2);

// A window over surface, or 0 (fatal for a bad size or no memory).
window *makevideowindow(int32_t width, int32_t height, int32_t pitch, int32_t bpp, uint32_t memtype,
                        uint8_t *memory, plat::Surface *surface);
void makevideowindowrows(window *w, int32_t width, int32_t height, int32_t pitch, int32_t bpp,
                         uint8_t *memory, plat::Surface *surface);
// Re-points a window (null: the current window) at its surface's memory; a new pitch takes a
// new row run. The clip box is kept inside the window.
void updatevideowindow(window *w, int32_t pitch, uint8_t *memory);
// Gives back the row runs and frees the record (not the static ones, not the surface).
void freevideowindow(window *w);
int32_t pagelockvideowindow(window *w);
int32_t pageunlockvideowindow(window *w);
// A window over a new off-screen surface of the display's depth (depth 0 or the display's).
window *videowindowdefadr(int32_t width, int32_t height, int32_t depth, uint32_t memtype,
                          uint32_t caps);

// The whole source to (x, y) of the destination, clipped to the destination's clip box;
// key: leave out the source's colour key.
void movevideowindow(window *source, window *destination, int32_t x, int32_t y, int32_t key);
// The destination's size read from (x, y) of the source into the destination at (0, 0).
void readvideowindow(window *source, window *destination, int32_t x, int32_t y);
// A rectangle of the window, clipped to its clip box, filled with a pixel value.
void fillvideowindow(window *w, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint32_t colour);
// (sx, sy, width, height) of the source to (dx, dy) of the destination, scaled by scale (16.16,
// sizes rounded to nearest); the source rectangle is clipped to the source and the scaled one
// to the destination's clip box.
void copyvideowindow(window *source, int32_t sx, int32_t sy, int32_t width, int32_t height,
                     window *destination, int32_t dx, int32_t dy, int32_t scale, int32_t key);
