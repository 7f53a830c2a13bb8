// The display: a list of modes, the mode in force, and surfaces the library draws into.
//
// Surfaces are buffers in ordinary memory whose rows are padded (the pitch is always wider than
// the pixels), locked for drawing and unlocked again. One of them may be the primary: it is the
// picture in the window. Whatever changes the primary (unlocking it, a flip of its chain, a blit
// or fill into it, a palette change in an 8-bit mode) presents it: the changed part is converted
// to 32-bit colour (8-bit pixels through the palette, 15- and 16-bit pixels expanded) into the
// presented frame, which the window thread puts on the screen. A mode never switches the
// monitor: it sets the size of the window's picture, scaled by a whole factor.
//
// Threads: surfaces, the palette and presenting belong to one thread at a time; the library
// serialises them under its display lock (the main thread draws, the window thread configures
// while the main thread waits). displaysetmode belongs to the window thread. The mode list and
// the presented frame may be read from any thread. The window thread never waits for a
// surface: it only takes the presented frame, under the frame's own short lock.
//
// Both window backends share all of this; with the headless backend nothing reaches a screen
// and tests read the presented frame. Tests can also make surfaces lost, or refuse to make
// some kinds of surface, to drive the library's recovery and fall-back paths.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct DisplayMode {
    int32_t width = 0, height = 0, bits = 0;
};

// Any thread. The modes on offer: 8 and 16 bits at 320x200 up to 1280x960.
int32_t displaymodecount();
bool displaymodeat(int32_t index, DisplayMode &mode);
// Tests: replaces the list (count < 0 puts the default list back).
void setdisplaymodes(const DisplayMode *modes, int32_t count);

// Window thread: makes a mode on offer the one in force; the window takes its size (times the
// scale) unless it fills the desktop. False for a mode that is not on offer.
bool displaysetmode(const DisplayMode &mode);
// Any thread: the mode in force (zeros before the first).
DisplayMode displaycurrentmode();

// The whole factor a windowed mode is scaled by: the platform setting VARNOBY_SCALE (1..8), or
// the largest that leaves room around the window on the desktop.
int32_t displayscale(int32_t width, int32_t height, int32_t desktopwidth, int32_t desktopheight,
                     const char *setting);

// What the display can do.
struct DisplayCaps {
    bool canflip = true;       // flip chains
    bool bankswitched = false; // memory reached through a window of banks
};
DisplayCaps displaycaps();

// ---- surfaces --------------------------------------------------------------------------------

struct Surface;

// Kinds of surface asked for (a surface remembers the kinds it was made with).
enum : uint32_t {
    SURF_PRIMARY = 1, // the picture in the window; one at a time
    SURF_VIDEOMEMORY = 2,
    SURF_SYSTEMMEMORY = 4,
    SURF_OFFSCREEN = 8,
    SURF_3DDEVICE = 16,
};

// A new surface of bits 8, 15, 16, 24 or 32, or null: bad size or depth, a second primary, more
// than one back buffer, or a kind the tests refuse. With a back buffer the surface is the front
// of a flip chain and owns the back surface.
Surface *surfacecreate(int32_t width, int32_t height, int32_t bits, int32_t backbuffers,
                       uint32_t kinds);
// Releases a surface (and its back buffer). Releasing a back buffer alone does nothing.
void surfacerelease(Surface *surface);
Surface *surfaceback(Surface *front);

struct SurfaceInfo {
    int32_t width = 0, height = 0, bits = 0, pitch = 0;
    uint32_t kinds = 0;
};
bool surfaceinfo(const Surface *surface, SurfaceInfo &info);

enum class SurfaceResult : uint8_t { Ok, Lost, Busy, Failed };
// Locks for drawing: the memory of row 0 and the bytes from one row to the next.
SurfaceResult surfacelock(Surface *surface, uint8_t *&memory, int32_t &pitch);
// Unlocks; unlocking the primary presents it unless show is false (a lock let go only for a
// moment, to be taken again).
void surfaceunlock(Surface *surface, bool show = true);
// Unlocks; unlocking the primary presents only the rectangles (clipped to the surface).
struct Rect;
void surfaceunlockrects(Surface *surface, const Rect *rects, int32_t count);
bool surfacelocked(const Surface *surface);
bool surfacelost(const Surface *surface);
// Brings a lost surface back (its pixels are cleared); false when it stays lost.
bool surfacerestore(Surface *surface);

// Shows the back buffer: front and back exchange their memory, and the front is presented.
SurfaceResult surfaceflip(Surface *front);

// Blits: source and destination rectangles must lie inside their surfaces, the depths must
// match, neither surface may be locked. Different sizes stretch (nearest pixel). Overlapping
// rectangles of one surface copy as if through a buffer.
enum : uint32_t {
    BLIT_KEYSRC = 1,   // source pixels equal to the source's colour key are left out
    BLIT_MIRRORLR = 2, // source columns right to left
    BLIT_MIRRORUD = 4, // source rows bottom to top
};
struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
SurfaceResult surfaceblit(Surface *source, const Rect &from, Surface *destination, const Rect &to,
                          uint32_t flags);
// Fills a rectangle with a pixel value of the surface's depth.
SurfaceResult surfacefill(Surface *destination, const Rect &area, uint32_t pixel);
void surfacesetkey(Surface *surface, uint32_t key);

// ---- palette ---------------------------------------------------------------------------------

// The 256 entries of 8-bit pixels as 0x00RRGGBB. Setting entries presents an 8-bit primary.
void displaysetpalette(int32_t first, int32_t count, const uint32_t *entries);
void displaygetpalette(uint32_t out[256]);

// ---- the presented frame ---------------------------------------------------------------------

// Any thread: a copy of the frame presented last (0x00RRGGBB, width x height) and how many
// presents there have been. False before the first.
struct DisplayFrame {
    int32_t width = 0, height = 0;
    uint64_t presents = 0;
    std::vector<uint32_t> pixels;
};
bool displayframe(DisplayFrame &out);

// ---- the window's side ----------------------------------------------------------------------

// Window thread (or a test): every surface is lost, as when the window is hidden or minimised or
// the renderer's device is reset; each finds out at its next use on its owner's thread and is
// then restored by the library (its picture cleared).
void displaylosesurfaces();
// Window thread: one more picture reached the screen (the renderer presented it), holding the
// presents up to presents (the serial of the frame it took; 0: no newer frame than before).
void displaynoteshown(uint64_t presents = 0);
// Any thread: the pictures the window has put on the screen so far (0 without a real window).
uint64_t displayshown();
// Waits until more than after pictures were put on the screen, at most timeoutms; false on the
// time-out.
bool displaywaitshown(uint64_t after, int32_t timeoutms);
// Any thread: how many presents there have been, and the newest of them a window has put on
// the screen (0 before the first): a present p is on the screen once the second reaches p.
uint64_t displaypresents();
uint64_t displayshownpresent();
// Any thread: true while the newest present has not yet been put on the screen by a window that
// shows pictures. Without one (no picture shown yet) a present counts as shown at once. A window
// that stops showing pictures (hidden) leaves it true: a caller waiting on it bounds its wait.
bool displaypresentpending();

// The screen's refresh as the window's pictures mark it: a picture put on the screen starts a
// vertical blank (the moment the vertical-blank waits end), and the refreshes go on at 60 Hz
// from there whether or not more pictures come. Each blank lasts 45 of a refresh's 525 lines,
// as on a 640 x 480 display.
constexpr uint64_t kRefreshMicros = 16683; // 1 / 59.94 Hz
constexpr uint64_t kBlankMicros = kRefreshMicros * 45 / 525;
// The rule: in the vertical blank sinceshown microseconds after the last picture was shown.
constexpr bool inverticalblank(uint64_t sinceshown) {
    return sinceshown % kRefreshMicros < kBlankMicros;
}
// Any thread: the screen is in its vertical blank now (by the rule above from the last picture
// the window showed). Without a window that shows pictures there is no refresh to wait for: true.
bool displayinblank();

// ---- test controls ---------------------------------------------------------------------------

enum class LostKind : uint8_t {
    None,
    Restorable, // a restore brings it back
    Forever,    // it stays lost
    Broken,     // a restore seems to work, but every lock fails until it is released
};
void surfacesetlost(Surface *surface, LostKind kind);
// Surfaces with any of these kinds (and flip chains when chains is set) are refused.
void surfacerefuse(uint32_t kinds, bool chains);
// Surfaces alive now and locks taken so far.
int32_t surfacecount();
uint64_t surfacelocks();

} // namespace plat
