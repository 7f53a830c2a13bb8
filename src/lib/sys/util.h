// Small services the library's modules share: bounded formatting, drive letters, byte-order
// reads and writes of 1 to 4 bytes, the hot-key table the keyboard reader consults, the colour
// remap of byte runs, and the row-filter stage of the shape mover.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---- formatting ----------------------------------------------------------------------------

// printf-style formatting into buffer, never more than size bytes with the terminating zero
// (longer text is cut). Returns the length stored.
int32_t strprintf(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
int32_t vstrprintf(char *buffer, size_t size, const char *format, va_list args);
// An array buffer brings its own size.
template <size_t N, typename... Args>
int32_t strprintf(char (&buffer)[N], const char *format, Args... args) {
    return strprintf(buffer, N, format, args...);
}

// 0..25 for a path that starts with a drive letter and a colon (either case), else -1.
int32_t pathdrive(const char *path);
// 1 when the lettered drive A: + index is a CD-ROM drive. This system has no lettered drives,
// so the answer is always 0.
int32_t iscdromdrive(int32_t index);

// ---- byte order (n = 1..4 bytes; exactly those bytes are touched) --------------------------

uint32_t getbe(const void *source, int32_t n);
uint32_t getle(const void *source, int32_t n);
// The low n bytes of value.
void putbe(void *destination, uint32_t value, int32_t n);
// Returns destination + n.
uint8_t *putle(void *destination, uint32_t value, int32_t n);

// ---- hot keys ------------------------------------------------------------------------------

// A key code has its character in the low byte (1..127 for character keys) and its scan code in
// the high byte. Character keys are looked up by character, the others by scan code (codes
// above 132 share entry 132).
using HotKeyHandler = void (*)(int32_t key);
constexpr int32_t MAXHOTKEYHANDLERS = 64;

// Registers handler for the code; 0 when 64 other handlers are already registered.
int32_t sethotkey(int32_t code, HotKeyHandler handler);
void clearhotkey(int32_t code);
// Calls the key's handler and returns 0 (the key is used up), or returns the key when it has
// none. A handler that reads keys itself does not re-enter the table.
int32_t dispatchhotkey(int32_t key);

// ---- colour remap and the row-filter stage -------------------------------------------------

// The 256-byte colour remap table; the graphics library points it at its own (identity until
// then).
extern const uint8_t *xlattable;
// Replaces each of n bytes by its remap entry.
void xlatbuf(uint8_t *buffer, size_t n);

// A per-row routine of the shape mover: count pixels from source to destination.
using RowRoutine = int32_t (*)(const uint8_t *source, uint8_t *destination, int32_t count);
// The two stages stackhookcall runs: the filter (source row to work area) and the mover's own
// row routine (work area to destination row).
extern RowRoutine rowfilter;
extern RowRoutine rowroutine;
// Runs both stages for one row of count pixels and returns the row routine's result. The work
// area holds count pixels of up to 4 bytes (on the stack up to 5,120 bytes, on the heap beyond).
int32_t stackhookcall(const uint8_t *source, uint8_t *destination, int32_t count);
