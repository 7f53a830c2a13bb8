/*
 * Bounded formatting, drive letters, byte-order access, a hot-key table and a per-row pixel stage;
 * the groups share no state with each other. A hot key is found in two steps: its code picks a
 * one-byte entry, by character or by scan code, and the entry names a slot in a handler list with
 * use counts, so several keys can share one handler. The row stage runs an optional filter into a
 * work area and hands the result to the mover's routine.
 */
#include "lib/sys/util.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

// ---- formatting ----------------------------------------------------------------------------

int32_t vstrprintf(char *buffer, size_t size, const char *format, va_list args) {
    if (!buffer || size == 0) return 0;
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0) {
        buffer[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the whole text would need, so cut text has to be capped: 12
    // characters into 8 bytes give 7.
    return int32_t(std::min(size_t(written), size - 1));
}

int32_t strprintf(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t length = vstrprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int32_t pathdrive(const char *path) {
    // The zero test on path[0] must come before path[1] is read, since an empty string ends there.
    if (!path || path[0] == 0 || path[1] != ':') return -1;
    const char c = path[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    return -1;
}

int32_t iscdromdrive(int32_t) {
    return 0;
}

// ---- byte order ----------------------------------------------------------------------------

namespace {
int32_t clampcount(int32_t n) {
    return std::clamp(n, 0, 4);
}
} // namespace

uint32_t getbe(const void *source, int32_t n) {
    const auto *p = static_cast<const uint8_t *>(source);
    uint32_t value = 0;
    for (int32_t i = 0; i < clampcount(n); ++i)
        value = (value << 8) | p[i];
    return value;
}

// Runs from the last byte down so that the first byte ends up lowest: 12 34 56 with n = 3 gives
// 0x563412, where getbe gives 0x123456.
uint32_t getle(const void *source, int32_t n) {
    const auto *p = static_cast<const uint8_t *>(source);
    uint32_t value = 0;
    for (int32_t i = clampcount(n) - 1; i >= 0; --i)
        value = (value << 8) | p[i];
    return value;
}

void putbe(void *destination, uint32_t value, int32_t n) {
    auto *p = static_cast<uint8_t *>(destination);
    for (int32_t i = clampcount(n) - 1; i >= 0; --i, value >>= 8)
        p[i] = uint8_t(value);
}

uint8_t *putle(void *destination, uint32_t value, int32_t n) {
    auto *p = static_cast<uint8_t *>(destination);
    n = clampcount(n);
    for (int32_t i = 0; i < n; ++i, value >>= 8)
        p[i] = uint8_t(value);
    // n is the clamped count by now, so the pointer returned matches the bytes written even for n
    // outside 0..4.
    return p + n;
}

// ---- hot keys ------------------------------------------------------------------------------

namespace {

constexpr int32_t kScanEntries = 133;

HotKeyHandler hothandlers[MAXHOTKEYHANDLERS];
int32_t hotusers[MAXHOTKEYHANDLERS]; // how many entries use each handler slot
// Entries hold a handler slot + 1, 0 for none.
uint8_t hotchars[128];
uint8_t hotscans[kScanEntries];
int32_t hotnesting = 0;

// Characters 0 and 128..255 fall through to the scan table: 0x3B00 picks hotscans[59], and 0xFF00
// is capped to hotscans[132]. Returns a reference so that callers can change the entry in place.
uint8_t &hotentry(int32_t code) {
    const int32_t character = code & 0xFF;
    if (character >= 1 && character <= 127) return hotchars[character];
    return hotscans[std::min((code >> 8) & 0xFF, kScanEntries - 1)];
}

// Ends the entry's use of its slot; when the last user goes, the slot is free for another handler.
// An empty entry changes nothing.
void release(uint8_t &entry) {
    if (entry && --hotusers[entry - 1] == 0) hothandlers[entry - 1] = nullptr;
    entry = 0;
}

} // namespace

int32_t sethotkey(int32_t code, HotKeyHandler handler) {
    uint8_t &entry = hotentry(code);
    if (!handler) {
        release(entry);
        return 1;
    }
    int32_t slot = -1, freeslot = -1;
    // The first free slot is only remembered while the scan goes on: the handler may already hold
    // a later slot, which is then shared.
    for (int32_t i = 0; i < MAXHOTKEYHANDLERS && slot < 0; ++i) {
        if (hothandlers[i] == handler)
            slot = i;
        else if (!hothandlers[i] && freeslot < 0)
            freeslot = i;
    }
    if (slot < 0) slot = freeslot;
    if (slot < 0) return 0;
    ++hotusers[slot]; // before the release, which may empty this very slot
    hothandlers[slot] = handler;
    release(entry);
    entry = uint8_t(slot + 1);
    return 1;
}

void clearhotkey(int32_t code) {
    release(hotentry(code));
}

int32_t dispatchhotkey(int32_t key) {
    if (hotnesting > 0) return key;
    const uint8_t entry = hotentry(key);
    if (!entry) return key;
    ++hotnesting;
    hothandlers[entry - 1](key);
    --hotnesting;
    return 0;
}

// ---- colour remap and the row-filter stage -------------------------------------------------

namespace {

constexpr std::array<uint8_t, 256> identity = [] {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(i);
    return table;
}();

} // namespace

const uint8_t *xlattable = identity.data();

void xlatbuf(uint8_t *buffer, size_t n) {
    const uint8_t *table = xlattable;
    for (size_t i = 0; i < n; ++i)
        buffer[i] = table[buffer[i]];
}

RowRoutine rowfilter = nullptr;
RowRoutine rowroutine = nullptr;

int32_t stackhookcall(const uint8_t *source, uint8_t *destination, int32_t count) {
    constexpr size_t kStackArea = 5120;
    if (count < 0) count = 0;
    const size_t need = size_t(count) * 4;
    alignas(8) uint8_t stackarea[kStackArea];
    std::vector<uint8_t> heaparea;
    uint8_t *work = stackarea;
    // At 4 bytes a pixel the stack area lasts up to 1,280 pixels; 1,281 need 5,124 bytes and go to
    // the heap.
    if (need > kStackArea) {
        heaparea.resize(need);
        work = heaparea.data();
    }
    if (!rowfilter) // nothing to filter: the row routine alone
        return rowroutine ? rowroutine(source, destination, count) : 0;
    rowfilter(source, work, count);
    return rowroutine ? rowroutine(work, destination, count) : 0;
}
