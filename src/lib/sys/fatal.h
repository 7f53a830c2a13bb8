// The fatal reporter and the library's trace output.
//
// Programming errors and exhausted resources end the program through fatalerror: the message
// names the reporting function ("findmemblock - BLOCK NOT FOUND (%p)\n"), the reporter adds the
// module and line, shows it in a box captioned "Abort message:" and ends the process.
#pragma once

#include <atomic>
#include <cstdint>

// Error location: set by the caller just before fatalerror (FATAL does it). Per thread, so two
// threads reporting at once cannot mix their locations.
extern thread_local const char *errorfile;
extern thread_local int32_t errorline;
// Sets the error location for one scope and puts the caller's back at its end: the memory
// manager notes the location as a reserved block's source and in its reports.
class ScopedErrorLocation {
public:
    ScopedErrorLocation(const char *file, int32_t line) : file_(errorfile), line_(errorline) {
        errorfile = file;
        errorline = line;
    }
    ~ScopedErrorLocation() {
        errorfile = file_;
        errorline = line_;
    }
    ScopedErrorLocation(const ScopedErrorLocation &) = delete;
    ScopedErrorLocation &operator=(const ScopedErrorLocation &) = delete;

private:
    const char *file_;
    int32_t line_;
};
// The called-from location, printed when its file is set; nothing in the library sets it.
extern thread_local const char *calledfromfile;
extern thread_local int32_t calledfromline;

// Reporter switches: append the location (on), break into a debugger first (off).
extern bool fataladdlocation;
extern bool fataldebugbreak;
// Called after an out-of-memory report when at least one reservation has failed.
extern void (*fataldumphook)();
// Reservations that failed; the memory manager counts them.
extern std::atomic<int32_t> failedreservations;

// Reports and ends the process with a non-zero status. Returns at once, doing nothing, when a
// report is already in progress (from this or another thread).
void fatalerror(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Sets the error location, then reports.
void fatalerrorat(const char *file, int32_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// FATAL(kModule, "name - TEXT\n", ...): reports with this module's path and the line.
#define FATAL(module, ...) fatalerrorat((module), __LINE__, __VA_ARGS__)

// Trace families, each with its own threshold (all 0: traces are off).
extern int32_t tracedisplay; // display traces
extern int32_t traceinit;    // start-up and window traces
extern int32_t tracefile;    // file traces

// Trace sink: 1 debugger output, 2 standard output (default), 3 the text console; else discard.
extern int32_t tracesink;

// Prints when threshold is null or level <= *threshold. Text is cut at 1,023 characters.
void dbgprintf(const int32_t *threshold, int32_t level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// Plain print to standard output (the memory map uses it).
void debugprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The 80 x 25 text console: two bytes a cell (character, attribute).
constexpr int LOGCOLUMNS = 80;
constexpr int LOGROWS = 25;
constexpr int LOGBYTES = LOGCOLUMNS * LOGROWS * 2;
// Text-mode frames the console can be moved to: 0 the monochrome one, 1 the colour one.
constexpr int LOGPAGES = 2;

void debuglog(const char *format, ...) __attribute__((format(printf, 1, 2)));
void debuglogat(int column, int row, const char *format, ...) __attribute__((format(printf, 3, 4)));
void formatlog(const char *text);
void scrolllog();
void clearlog();
void setlogtop(int row);
void setlogattr(uint8_t attribute);
void setlogtab(int width);
void setloglevel(int level);
// Moves the console to text frame `page` (its cells are then that frame's; the cursor stays);
// any other page is ignored, as no other frame exists.
void setlogpage(int page);
void clearlogpair(uint8_t *a, uint8_t *b);
// The console's cells and cursor (a byte offset), for viewers and tests.
const uint8_t *logbuffer();
int logcursor();
