// Windows: rectangles of pixels of one depth with a clip box and two offset tables, the current
// window every drawing routine draws into, and the shared row table the offset tables come from.
//
// Pixel (x, y) of a window is at pixels + rowtable[y] + columntable[x].
#pragma once

#include <cstdint>

struct memblock;

constexpr uint32_t WINDOW_ID = 0x57494E44;      // "WIND"
constexpr uint32_t WINDOW_FREEDID = 0x57494E6B; // "WINk": a freed record
constexpr int32_t WINDOW_MAXWIDTH = 16384;
constexpr int32_t WINDOW_MAXHEIGHT = 8192;

struct window {
    uint32_t id;
    int32_t width, height;
    int32_t minx, miny, maxx, maxy; // clip box; max is exclusive
    uint8_t bpp;                    // 1, 4, 8, 15, 16, 24 or 32 (15-bit pixels take 16 bits)
    uint8_t type;                   // the shape type of that depth
    uint8_t attr;                   // 0 in every window the library makes
    uint8_t *pixels;                // memory window: its image header; video window: the surface
    uint32_t reserved;
    int32_t stride;       // bytes per row
    int32_t *rowtable;    // height entries
    int32_t *columntable; // width entries
    void *surface;        // the display surface of a video window, else null
};

// The current window: every drawing routine reads its size, clip, depth and tables here.
extern window currentwindow;

// The display's two windows, filled when the display is configured, and the small memory
// window that drawing falls into when a surface cannot be locked.
extern window displaywindowrec;
extern window hiddenwindowrec;
extern window *fallbackwindow;
extern window *mainwindowptr;   // what getmainwindow returns (the display window)
extern window *hiddenwindowptr; // what gethiddenwindow returns (may be a memory window)

// Surface services of the display. A window with a surface is locked when it is selected; the
// display installs these. Without them a surface window cannot be selected.
struct windowsurfacehooks {
    int (*lock)(window *w);     // 1 when the surface is locked and w->pixels points at it
    void (*unlock)();           // unlocks whatever surface is locked
    void (*release)(window *w); // frees the surface (unlocking it first when it is locked)
    int (*ismodex)();
};
extern windowsurfacehooks windowsurface;

// A saved drawing state: the current window and the display-window record.
struct windowstate {
    window current;
    window display;
};

// ---- creation and release --------------------------------------------------------------------

// Memory block of the window (its address is the window) or 0. bpp 0 takes the default depth.
memblock *createwindow(int32_t width, int32_t height, int32_t bpp, uint32_t memflags, int report);
memblock *createwindowhandle(int32_t width, int32_t height, int32_t bpp, uint32_t memflags);
memblock *createwindowhandletry(int32_t width, int32_t height, int32_t bpp, uint32_t memflags);
window *createwindowptr(int32_t width, int32_t height, int32_t bpp, uint32_t memflags);
window *createwindowflag(int32_t width, int32_t height, int32_t bpp, uint32_t memflags, int report);
window *createwindowtry(int32_t width, int32_t height, int32_t bpp, uint32_t memflags);
struct shape;
// A window over a shape's own pixels.
window *createshapewindow(shape *s, uint32_t memflags);
void freewindow(window *w);
// A cleared record of the size and depth over pixels (the clip box the whole window).
void fillwindowrecord(window *w, int32_t width, int32_t height, int bpp, uint8_t *pixels,
                      int32_t stride);
// Takes the row run (rows start at firstrow, stride apart) and the column run of a filled
// record; false, with nothing taken, when the row table is full.
bool takewindowruns(window *w, int32_t firstrow);

// Memory type flags of the graphics library's own blocks.
extern uint32_t gfxmemflags;
// The depth windows get when asked for depth 0 (0: 8 bits).
extern int32_t defaultwindowbpp;

// ---- current window --------------------------------------------------------------------------

int selectwindow(window *w, int report);
int setwindow(window *w);
int selectwindowquiet(window *w);
void resetwindow();
void displaywindow();
void hiddenwindow();
void nullfunction();
int zerofunction();
window *getmainwindow();
window *gethiddenwindow();
void savewindowstate(windowstate *state);
int restorewindowstate(const windowstate *state);
void setclip(int32_t minx, int32_t miny, int32_t maxx, int32_t maxy);
void resetclip();
// Fills the current window's clip box with a pixel value of its depth.
void clearwindow(uint32_t colour);
// Width and height of the clip box, 0 when it is empty (max below min counts as empty).
inline int32_t clipwidth(const window &w) {
    return w.maxx > w.minx ? w.maxx - w.minx : 0;
}
inline int32_t clipheight(const window &w) {
    return w.maxy > w.miny ? w.maxy - w.miny : 0;
}

// ---- validation ------------------------------------------------------------------------------

int checkwindow(const window *w, int32_t value, const char *field, int32_t low, int32_t high,
                int hex, int report);
int validatewindow(const window *w, int report);
int validatewindowloud(const window *w);
int validatewindowquiet(const window *w);

// ---- row table -------------------------------------------------------------------------------

// A run of the row table: ROWRUNHEAD header words (count, uses, start, step, shift) followed
// by count values. Runs are shared only between identical requests.
constexpr int32_t ROWRUNHEAD = 5;
constexpr int32_t ROWTABLEDEFAULT = 14336;
constexpr int32_t ROWTABLEMIN = 204;

extern int32_t *rowtbl;       // null until initrow
extern int32_t rowtblentries; // size in 32-bit entries

void setrowtable(int32_t *area, int32_t entries);
void initrow();
void freerowtable();
// count values, value[i] = (start + i * step) >> shift; 0 when no run is free.
int32_t *allocrows(int32_t start, int32_t step, int32_t shift, int32_t count);
void removewindow(int32_t *values);

// ---- pixels and characters -------------------------------------------------------------------

void writepixel(int32_t x, int32_t y, uint32_t colour);
// 8-bit source to 16-bit destination through the put lookup; source 255 is transparent.
void putrow8to16(const uint8_t *source, uint8_t *destination, int32_t count);
// The 256-entry lookup putrow8to16 reads (makeputlookup fills it).
extern uint32_t putlookup[256];

// Character map of the text module (entries 32..127 are used).
extern uint16_t charmap[128];
int32_t readcharbyte(const uint8_t **cursor);
int32_t readcharmapped(const uint8_t **cursor);
int32_t mapchar(int32_t c);
