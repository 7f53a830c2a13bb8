// The display: modes, surfaces, locking, page flips and the display palette, over the
// platform's display service (platform/display.h).
//
// One record, the display context, holds it all; every call takes a context and uses the main
// one when given null. The configuration (modes, surfaces, the display and hidden windows)
// is built on the window thread as a graphics request while the main thread waits; locking,
// drawing, blits and page flips run on the main thread.
//
// The display lock (lib/sys/surfacelock.h) is held from the moment a surface is locked (by
// selecting a window over it) until it is unlocked, and while the display is configured,
// restored or flipped. A lost surface is restored inside the next lock; when a restore cannot
// make it usable the display is set up again once the main thread holds the lock no more.
//
// Buffer configurations, chosen by the graphics option word (initgraphics):
//   flip count 2                        the primary's flip chain is flipped
//   flip count 1, pages 2               a back surface is blitted to the primary
//   flip count 1, pages 2, LIBMEM       a memory hidden window is drawn onto the display window
//   flip count 1, pages 1               no hidden window: drawing goes to the display window
// The primary is the window's own picture: it lies at offset (0, 0).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace plat {
struct Surface;
struct Rect;
} // namespace plat
struct shape;
struct window;

// ---- mode table ------------------------------------------------------------------------------

// Entries of the mode table ("DDRAWMODES"), DDMODEBYTES each, little-endian.
constexpr int32_t DDMODEBYTES = 20;
enum : int32_t {
    DDMODE_WIDTH = 0,    // u32
    DDMODE_HEIGHT = 4,   // u32
    DDMODE_REFRESH = 8,  // u32
    DDMODE_FLAGS = 12,   // u32: the capability word, 0x01/0x02 description flags, 0x04 ModeX,
                         // 0x10 flipping, DDMODE_FAILED
    DDMODE_PAGES = 16,   // u16: 1 + back buffers
    DDMODE_RGBBITS = 18, // u8: bits per pixel
    DDMODE_DEPTH = 19,   // u8: 15 or 16 counted from the colour masks, else the bit count
};
constexpr uint32_t DDMODE_FAILED = 0x80000000u; // setting the mode failed in this run
constexpr int32_t DDMODEMINCAPACITY = 16;

// The library's capability word (rebuilt by initdirectdraw).
enum : uint32_t {
    DDCAP_BANKSWITCHED = 0x8,
    DDCAP_FLIP = 0x10,
    DDCAP_3D = 0x20,
    DDCAP_BLIT = 0x40,
    DDCAP_COLOURFILL = 0x80,
    DDCAP_STRETCH = 0x100,
    DDCAP_COLOURKEY = 0x200,
    DDCAP_SYSTEMBLIT = 0x400,
    DDCAP_VBLANK = 0x800,
};
extern uint32_t displaycaps;

// ---- the display context ---------------------------------------------------------------------

struct displaycontext {
    bool created;      // the display object exists (initdirectdraw)
    int32_t modecount; // entries of the mode table
    int32_t currentmode;
    uint8_t *modetable; // "DDRAWMODES" block, or null
    int32_t modecapacity;
    int32_t width, height, depth; // the picture
    uint32_t memtype;             // memory type of the display's memory windows
    bool haspalette;
    uint32_t modewords[2];                           // 0x300 and 0x100 once the mode list is built
    std::array<std::array<uint8_t, 4>, 256> palette; // red, green, blue, flags
    uint16_t changedlow, changedhigh; // changed palette entries; none = 256 and 0xFFFF
    uint8_t sysmem1, sysmem2, libmem; // buffer flags
    uint8_t pages;                    // 1 or 2 pages asked for
    window *fallback;                 // 8 x 4 memory window while a surface cannot be locked
    plat::Surface *locked;            // the surface locked now, or null
    uint8_t *lockedmemory;
    plat::Surface *primary, *back;
    window *displaywin, *hiddenwin; // over the primary and the back buffer (static records)
    uint32_t mainwindow;            // the main window's handle
    uint8_t bpp;                    // 15 or 16 for 16-bit formats
    uint8_t fullscreen;             // a full-screen picture (the platform allows it)
    uint8_t sysmemprimary;          // the primary is asked for in system memory
    uint8_t modex;                  // never set here
    uint8_t canflip, bankswitched;
    uint8_t flipcount; // surfaces in the flip chain (1: no flipping)
    int32_t xoffset, yoffset;
};
extern displaycontext maindisplay;

// Driver choice: all zero for the default (set through enumdrivers' callback).
extern std::array<uint8_t, 16> ddrawdriverid;
extern int32_t allowmodex;
// Set by initgraphics: bit 0x80 asks for the emulation driver only.
extern uint32_t ddrawoptions;
// The last error text of a set-up call (null after success).
extern const char *ddrawerror;
// Called after a configuration, a restore and when the window moves or is painted; by default
// it counts display changes, which screens watch to redraw.
extern void (*displaychangehook)();
extern std::atomic<int32_t> displaychanges;
// Lock timing in milliseconds: the last lock (-1 after a failure) and the longest.
extern int32_t lastlocktime, longestlocktime;
extern int32_t lastlockfailed;

// Calls function(id or 16 zero bytes, description, name) for every driver.
void enumdrivers(void (*function)(const uint8_t *id, const char *description, const char *name));
int32_t initdirectdraw(displaycontext *ctx);
// Outputs are optional. With a depth mask the modes are counted, not stored (0x01 8-bit, 0x02
// 15-bit, 0x04 16-bit, 0x08 24-bit, 0x10 32-bit); the count goes to ddmodecounted.
int32_t countddmodes(displaycontext *ctx, int32_t *videototal, int32_t *videofree,
                     int32_t *bankswitched, uint32_t *depthmask);
extern int32_t ddmodecounted;
int32_t setcooplevel(displaycontext *ctx);
// 1 set as asked, -1 exclusive access lost (never here), 0 failure.
int32_t setdisplaymode(displaycontext *ctx, int32_t index);
int32_t configwindisplay(displaycontext *ctx);
void disposevideo(displaycontext *ctx);
void disposewindisplay(displaycontext *ctx);

// The display lock as the display's own calls take it: the last release on the main thread
// sets the display up again when a restore could not make a surface usable.
void takedisplay();
void releasedisplay();

// ---- surfaces --------------------------------------------------------------------------------

// Surface kinds (the platform's SURF_* values).
enum : uint32_t {
    DDSCAPS_PRIMARYSURFACE = 1,
    DDSCAPS_VIDEOMEMORY = 2,
    DDSCAPS_SYSTEMMEMORY = 4,
    DDSCAPS_OFFSCREENPLAIN = 8,
    DDSCAPS_3DDEVICE = 16,
};
plat::Surface *makesurface(displaycontext *ctx, int32_t width, int32_t height, int32_t depth,
                           int32_t backbuffers, int32_t formatkind, uint32_t caps, int32_t palette);
plat::Surface *makebacksurface(displaycontext *ctx, uint32_t caps);
void freesurface(displaycontext *ctx, plat::Surface *surface);
int32_t surfacelost(plat::Surface *surface);
plat::Surface *getbacksurface(plat::Surface *surface);
// All outputs 0 on failure; memory is null unless the surface is locked.
int32_t getsurfaceinfo(plat::Surface *surface, int32_t *width, int32_t *height, int32_t *depth,
                       int32_t *pitch, uint8_t **memory);
int32_t pagelocksurface(plat::Surface *surface);
int32_t pageunlocksurface(plat::Surface *surface);
int32_t fillsurface(plat::Surface *surface, int32_t x, int32_t y, int32_t width, int32_t height,
                    uint32_t colour);
// flags: 1/2/3 rotate 90/180/270, 4 mirror left-right, 8 mirror up-down, 16 source colour key.
int32_t blitsurface(plat::Surface *source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                    plat::Surface *destination, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                    uint32_t flags);
void primaryoffsetpoint(plat::Surface *surface, int32_t *x, int32_t *y);
void primaryoffsetrect(plat::Surface *surface, int32_t *x0, int32_t *y0, int32_t *x1, int32_t *y1);
int32_t countbits(uint32_t mask);

// ---- locking ---------------------------------------------------------------------------------

int32_t locksurface(displaycontext *ctx, plat::Surface *surface, window *w);
void unlocksurface(displaycontext *ctx);
int32_t relocksurface(displaycontext *ctx);
// 0, or the failure: lock with lost-surface recovery (without a context a plain lock).
int32_t restoresurface(displaycontext *ctx, plat::Surface *surface, uint8_t **memory,
                       int32_t *pitch);
int32_t testlocksurface(plat::Surface *surface);
// Results of restoresurface.
enum : int32_t { DDLOCK_OK = 0, DDLOCK_LOST = 0x1C2, DDLOCK_BUSY = 0x1AE, DDLOCK_FAILED = 0x5 };

// ---- showing a frame -------------------------------------------------------------------------

// The parts of the primary that its next unlock shows (rather than the whole picture): for a
// caller that changed only those. Once only; the rectangles must stay until that unlock.
void presentrectsnext(const plat::Rect *rects, int32_t count);

// Shows the hidden page.
void pageflip();
int32_t flipsurface(displaycontext *ctx, int32_t wait);
// 0 while the last frame shown is not yet on the screen, else 1 (at once without a window that
// shows pictures).
int32_t flipdone(displaycontext *ctx);
// The vertical-blank waits wait for the window's next picture on the screen (at once without a
// window that shows pictures).
void ddwaitvbl(displaycontext *ctx, int32_t mode);
void waitvbl();
void waitvblend();
// 1 while the screen is in its vertical blank, as the window's shown pictures mark it (always 1
// without a window that shows pictures).
int32_t invblank(displaycontext *ctx);

// The pointer's hooks around a shown page (installed by initpointer): update before a page is
// shown, hide and show around redraws, hide-and-restore before the screen is redrawn whole.
struct pointerhooks {
    void (*update)();
    void (*hide)();
    void (*hiderestore)();
    void (*show)();
};
extern pointerhooks displaypointerhooks;

// ---- palette and window ----------------------------------------------------------------------

void setwinpalette(displaycontext *ctx);
// 256 entries 0xFFRRGGBB; all 0 without a palette.
void getwinpalette(displaycontext *ctx, uint32_t *out);
void foregroundmainwindow(displaycontext *ctx);

// ---- graphics start-up and display-mode requests ---------------------------------------------

// The start-up display flag: when set, the start-up asks for display options 21 (full screen)
// instead of 20.
extern int32_t startupdisplayflag;
// The graphics option word: bit 0 full screen, 0x02/0x04 the system-memory flags, 0x08 LIBMEM,
// 0x10 system-memory primary, 0x40 no flipping, 0x80 the second attempt (emulation driver).
extern uint32_t displayoptions;
// Pages asked for (initgraphics; 2 by default).
extern int32_t displaypages;
// 7 once graphics are open, 0 otherwise.
extern int32_t displaystate;
// The published screen: size, depth and pitch after a mode was set.
extern int32_t screenwidth, screenheight, screendepthbits, screenpitch;

// Request state: 1 in flight, 0 done, -1 postponed (the program is not active).
extern std::atomic<int32_t> grfop_pending;
// Null for success, else "SEND", "MODE", "RETRY" or "OPEN".
extern std::atomic<const char *> grfop_result;
extern int32_t grfop_posts; // requests posted so far (re-sends included)

// Width 0 means 640 and -1 1024; height 0 means 480 and -1 768; depth 0 or 15 means 16 and -1
// means 8. Opens the display at the nearest mode on offer; on failure the display state is 0.
void selectdisplaymode(int32_t width, int32_t height, int32_t depth);
// When set, selectdisplaymode calls it instead.
extern void (*displaymodeselector)(int32_t width, int32_t height, int32_t depth);
int32_t initgraphics();
int32_t opengraphics(int32_t mode);
int32_t firstinitgraphics(int32_t reopen);
const char *sendgraphicsrequest(uint32_t message, int32_t wparam);
int32_t searchdisplaymode(displaycontext *ctx);
void reinitdisplaymode();
// 1 while the display is open.
int32_t displayopen();
// The shutdown handler of the display: closes the main window and frees the row table.
void restoregraphics();
int32_t getnummodes();
// A 20-byte description: width, height, depth, pixel-format code, flags (u32 each).
int32_t getmodeinfo(int32_t n, uint32_t info[5]);
int32_t querydisplay(int32_t *bankswitched, uint32_t *depthmask);

// The library's default palette: 256 entries of red, green, blue.
extern const std::array<uint8_t, 768> defaultpalette;
