/*
 * Ends the program on fatal errors, and provides trace output and an in-memory text console. Both
 * fatal calls lead to vfatal, which builds the message, stops timers and drawing, shows the box
 * and exits. dbgprintf filters by threshold and sends its text to the sink in tracesink, which may
 * be the console. Console text passes through formatlog, which holds gconsolelock while putlocked
 * handles each byte; functions ending in "locked" expect that lock to be held already.
 */
#include "lib/sys/fatal.h"

#include "lib/sys/surfacelock.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/system.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

thread_local const char *errorfile = nullptr;
thread_local int32_t errorline = 0;
thread_local const char *calledfromfile = nullptr;
thread_local int32_t calledfromline = 0;

bool fataladdlocation = true;
bool fataldebugbreak = false;
void (*fataldumphook)() = nullptr;
std::atomic<int32_t> failedreservations{0};

int32_t tracedisplay = 0;
int32_t traceinit = 0;
int32_t tracefile = 0;
int32_t tracesink = 2;

namespace {

std::atomic<bool> greporting{false};

// The fatal exit status: a failure is never reported to the shell as success.
constexpr int FATAL_EXIT_STATUS = 3;

void vfatal(const char *format, va_list args) {
    // The flag is never cleared, so a failure raised while reporting returns to its caller instead
    // of starting a second report.
    if (greporting.exchange(true)) return;

    char message[512];
    message[0] = 0;
    if (format) std::vsnprintf(message, sizeof message, format, args);

    if (fataladdlocation) {
        size_t used = std::strlen(message);
        if (errorfile)
            used += std::snprintf(message + used, sizeof message - used, "FILE %s LINE %d\n",
                                  errorfile, errorline);
        // snprintf returns the length it wanted, so a cut first line can leave used past the
        // buffer; without this test the size left would wrap to a huge value.
        if (calledfromfile && used < sizeof message)
            std::snprintf(message + used, sizeof message - used, "CALLED FROM FILE %s LINE %d\n",
                          calledfromfile, calledfromline);
    }

    if (fataldebugbreak) {
        plat::debugwrite(message);
        plat::debugbreak();
    }

    cleartimers();
    hidemainwindow(1);
    // Drawing stops: the main thread lets go of the display; any other thread holds the display
    // lock (waiting a bounded time, so that a stuck drawer cannot keep the report from showing).
    bool helddisplay = false;
    if (ismainthread(nullptr)) {
        if (resetdisplayhook) resetdisplayhook();
    } else {
        helddisplay = lockdisplayfor(2000);
    }
    plat::messagebox("Abort message:", message);

    if (failedreservations.load() > 0 && fataldumphook) {
        debugprintf("%s", message);
        fataldumphook();
    }
    if (helddisplay) unlockdisplay();
    plat::exitprocess(FATAL_EXIT_STATUS);
}

} // namespace

void fatalerror(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vfatal(format, args);
    va_end(args);
}

void fatalerrorat(const char *file, int32_t line, const char *format, ...) {
    errorfile = file;
    errorline = line;
    va_list args;
    va_start(args, format);
    vfatal(format, args);
    va_end(args);
}

// ---- trace output -------------------------------------------------------------------------

void dbgprintf(const int32_t *threshold, int32_t level, const char *format, ...) {
    if (threshold && level > *threshold) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    switch (tracesink) {
    case 1: plat::debugwrite(text); break;
    case 2:
        // The text is already formatted, so it goes out through fputs: a percent sign in it must
        // not be expanded again.
        std::fputs(text, stdout);
        std::fflush(stdout);
        break;
    case 3: formatlog(text); break;
    default: break;
    }
}

void debugprintf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// ---- text console -------------------------------------------------------------------------

namespace {

constexpr int ROWBYTES = LOGCOLUMNS * 2;
constexpr int LASTROW = (LOGROWS - 1) * ROWBYTES;

struct TextConsole {
    uint8_t own[LOGBYTES]{};
    uint8_t *cells = own; // the console's own cells until setlogpage points it at a frame
    // Byte offset of the next cell, first at row 12 (1920). It may stand at LOGBYTES or beyond
    // after the last cell is filled; the next printable character then scrolls first.
    int cursor = 12 * ROWBYTES;
    int toprow = 0;
    uint8_t attribute = 7;
    int tab = 8;
    int level = 2;
    bool attributenext = false; // the previous character was 0x0E
};

TextConsole gconsole;
std::mutex gconsolelock;
// The two text-mode frames (monochrome, then colour) that setlogpage can show the console in.
uint8_t gframes[LOGPAGES][LOGBYTES];

// Drops the row at toprow and moves those below it up; rows above toprow stay. With toprow 24
// nothing moves and the last row is just cleared.
void scrolllocked() {
    TextConsole &c = gconsole;
    const int top = c.toprow * ROWBYTES;
    if (top < LASTROW) std::memmove(c.cells + top, c.cells + top + ROWBYTES, size_t(LASTROW - top));
    std::memset(c.cells + LASTROW, 0, ROWBYTES);
    c.cursor = LASTROW;
}

void putlocked(uint8_t ch) {
    TextConsole &c = gconsole;
    // Tested before the control codes, so the byte after 0x0E becomes the attribute even if it is
    // 0x0A. The flag also lasts from one call to the next.
    if (c.attributenext) {
        c.attributenext = false;
        c.attribute = ch;
        return;
    }
    if (ch >= 0x20) {
        if (c.cursor >= LOGBYTES) scrolllocked();
        c.cells[c.cursor] = ch;
        c.cells[c.cursor + 1] = c.attribute;
        c.cursor += 2;
        return;
    }
    switch (ch) {
    case 0x08:
        if (c.cursor >= 2) c.cursor -= 2;
        break;
    case 0x09:
        if (c.tab > 1) {
            int column = (c.cursor % ROWBYTES) / 2;
            // With width 8, column 10 goes to 16; from column 72 the next stop would be 80, so the
            // cursor stays.
            int next = (column / c.tab + 1) * c.tab;
            if (next < LOGCOLUMNS) c.cursor += (next - column) * 2;
        }
        break;
    case 0x0A:
        // After exactly 80 characters the cursor is already on the next row, so a newline then
        // leaves an empty row.
        c.cursor = (c.cursor / ROWBYTES + 1) * ROWBYTES;
        if (c.cursor >= LOGBYTES) scrolllocked();
        break;
    case 0x0B: c.cursor = c.toprow * ROWBYTES; break;
    case 0x0C:
        std::memset(c.cells, 0, LOGBYTES);
        c.cursor = c.toprow * ROWBYTES;
        break;
    case 0x0E: c.attributenext = true; break;
    default: break;
    }
}

void vlog(const char *format, va_list args) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    formatlog(text);
}

} // namespace

void formatlog(const char *text) {
    if (!text) return;
    std::lock_guard<std::mutex> hold(gconsolelock);
    if (gconsole.level < 2) return;
    for (const char *p = text; *p; ++p)
        putlocked(uint8_t(*p));
}

void debuglog(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void debuglogat(int column, int row, const char *format, ...) {
    // A position outside the screen is ignored and the text goes to the current cursor. The lock
    // must end with this block, since formatlog takes the same non-recursive mutex.
    if (column >= 0 && column < LOGCOLUMNS && row >= 0 && row < LOGROWS) {
        std::lock_guard<std::mutex> hold(gconsolelock);
        gconsole.cursor = row * ROWBYTES + column * 2;
    }
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void scrolllog() {
    std::lock_guard<std::mutex> hold(gconsolelock);
    scrolllocked();
}

// Unlike 0x0C, this leaves the cursor where it is.
void clearlog() {
    std::lock_guard<std::mutex> hold(gconsolelock);
    std::memset(gconsole.cells, 0, LOGBYTES);
}

void setlogtop(int row) {
    if (row < 0 || row >= LOGROWS) return;
    std::lock_guard<std::mutex> hold(gconsolelock);
    gconsole.toprow = row;
}

void setlogattr(uint8_t attribute) {
    gconsole.attribute = attribute;
}

// Width 1 is accepted and turns tabs off, as putlocked moves only for larger widths.
void setlogtab(int width) {
    if (width >= 1) gconsole.tab = width;
}

// No text is copied to the frame, and no page number leads back to the console's own cells.
void setlogpage(int page) {
    if (page < 0 || page >= LOGPAGES) return;
    std::lock_guard<std::mutex> hold(gconsolelock);
    gconsole.cells = gframes[page];
}

void setloglevel(int level) {
    gconsole.level = level;
}

void clearlogpair(uint8_t *a, uint8_t *b) {
    if (a) *a = 0;
    if (b) *b = 0;
}

// Points at the live cells, not a copy; a pointer kept across setlogpage still shows the previous
// cells.
const uint8_t *logbuffer() {
    return gconsole.cells;
}

int logcursor() {
    return gconsole.cursor;
}
