/*
 * Keeps the latest network events in a ring of fixed-size records, for reading back or dumping as
 * text. initcapture reserves the ring, captureevent overwrites the oldest record once it is full,
 * and dumpcapture writes the records out oldest first and frees it. A null ring means capture is
 * off, and events are then ignored. The functions that touch the ring share one lock;
 * formatcapture works only on the record passed to it.
 */
#include "lib/net/capture.h"

#include "lib/net/netconnection.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstring>

// Echoes events as they are recorded, so it has no effect until initcapture has succeeded.
bool captureecho = false;

namespace {

std::atomic<mutexrecord *> gcapturelock{nullptr};
uint8_t *gring = nullptr; // records x 64 bytes; under the lock
int32_t grecords = 0;
int32_t gnext = 0;  // the record taken next
int32_t gcount = 0; // records written, at most grecords

struct CaptureLock : netscopedlock {
    CaptureLock() : netscopedlock(gcapturelock) {}
};

char printable(uint8_t c) {
    return c >= 0x20 && c <= 0x7E ? char(c) : '.';
}

} // namespace

int32_t initcapture(int32_t records, uint32_t memtype) {
    CaptureLock hold;
    // A second call succeeds but keeps the existing ring and its size.
    if (gring) return 1;
    if (records < 1) return 0;
    gring = static_cast<uint8_t *>(safereservemem0("capturebuf", records * CAPTURERECORD, memtype));
    if (!gring) return 0;
    grecords = records;
    gnext = gcount = 0;
    return 1;
}

int32_t captureevent(const char *text, const uint32_t *value, const void *data, int32_t length,
                     int32_t attention, int32_t channel) {
    CaptureLock hold;
    if (!gring) return 0;
    // The text is cut to what a record holds with its zero, and the data to what is left.
    const int32_t textlength =
        text ? int32_t(strnlen(text, CAPTURESPACE - 1)) : 0; // at most 52 characters
    // Text has priority over data. A text of 5 characters takes 6 bytes and leaves 47 of the 53,
    // so 100 bytes of data are cut to 47.
    const int32_t room = CAPTURESPACE - (text ? textlength + 1 : 0);
    const int32_t kept = data ? std::clamp(length, 0, room) : 0;

    uint8_t *r = gring + gnext * CAPTURERECORD;
    // Clears the previous event from the slot and supplies the zero that ends the text, which is
    // copied without one.
    std::memset(r, 0, CAPTURERECORD);
    const uint32_t time = timerticks();
    putle32(r, time);
    putle32(r + 4, value ? *value : 0);
    r[8] = uint8_t(kept);
    r[9] = uint8_t(channel);
    // The value flag tells a missing value from a value of 0, as both store 0.
    r[10] = uint8_t((attention ? CAPTURE_ATTENTION : 0) | (kept ? CAPTURE_DATA : 0) |
                    (value ? CAPTURE_VALUE : 0) | (text ? CAPTURE_TEXT : 0));
    if (kept) std::memcpy(r + 11, data, size_t(kept));
    if (text) std::memcpy(r + 11 + kept, text, size_t(textlength));
    gnext = (gnext + 1) % grecords;
    gcount = std::min(gcount + 1, grecords);

    if (captureecho) {
        char shown[CAPTURESPACE] = {};
        std::memcpy(shown, r + 11 + kept, size_t(textlength));
        dbgprintf(nullptr, 0, "%08x%c[%02x] %4.4s %08x %20s %4d bytes\n", unsigned(time), ':',
                  unsigned(channel & 0xFF), attention ? "ATTN" : "    ",
                  unsigned(value ? *value : 0), shown, int(kept));
    }
    return 1;
}

int32_t capturecount() {
    CaptureLock hold;
    return gring ? gcount : 0;
}

int32_t capturerecord(int32_t index, uint8_t out[CAPTURERECORD]) {
    CaptureLock hold;
    if (!gring || index < 0 || index >= gcount) return 0;
    // Once the ring is full, the next slot to be written holds the oldest record. With 4 slots and
    // 6 events gnext is 2, so index 0 reads slot 2 and index 3 wraps to slot 1.
    const int32_t oldest = gcount < grecords ? 0 : gnext;
    std::memcpy(out, gring + ((oldest + index) % grecords) * CAPTURERECORD, CAPTURERECORD);
    return 1;
}

int32_t formatcapture(const uint8_t record[CAPTURERECORD], char *line, int32_t size) {
    const uint8_t flags = record[10];
    // Bounds the stored count, so the text size computed from it cannot go negative whatever
    // record is passed in.
    const int32_t kept = std::min<int32_t>(record[8], CAPTURESPACE);
    int32_t n = strprintf(line, size_t(size), "%08x %4s %02x:", unsigned(getle32(record)),
                          (flags & CAPTURE_ATTENTION) ? "ATTN" : "", unsigned(record[9]));
    const uint8_t *v = record + 4;
    if (flags & CAPTURE_VALUE)
        n += strprintf(line + n, size_t(size - n), " %08x %c%c%c%c ", unsigned(getle32(v)),
                       printable(v[3]), printable(v[2]), printable(v[1]), printable(v[0]));
    else
        n += strprintf(line + n, size_t(size - n), "%15s", "");
    if (flags & CAPTURE_TEXT) {
        // One byte longer than the space, so the text is terminated even if the record has no
        // zero.
        char text[CAPTURESPACE + 1] = {};
        std::memcpy(text, record + 11 + kept, size_t(CAPTURESPACE - kept));
        n += strprintf(line + n, size_t(size - n), "%s", text);
    }
    for (int32_t i = 0; i < kept && n < size - 1; ++i)
        n += strprintf(line + n, size_t(size - n), " %02x", unsigned(record[11 + i]));
    return n;
}

int32_t dumpcapture(int32_t handle) {
    CaptureLock hold;
    if (!gring) return 0;
    const int32_t count = gcount;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t record[CAPTURERECORD];
        // Takes the capture lock again while this function holds it, so the lock has to allow its
        // owner to re-enter.
        capturerecord(i, record);
        char line[256];
        // One byte is held back for the newline. The longest line, a value and 53 data bytes,
        // needs 17 + 15 + 159 = 191 characters.
        const int32_t n = formatcapture(record, line, int32_t(sizeof line) - 1);
        line[n] = '\n';
        writehandle(handle, line, n + 1);
    }
    purgemem(gring);
    // Turns capture off; later events are dropped until initcapture is called again.
    gring = nullptr;
    grecords = gnext = gcount = 0;
    return count;
}
