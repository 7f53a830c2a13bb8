/*
 * Keeps a receive ring and a send ring for each open serial port, and runs one background thread
 * that moves bytes between the rings and the devices. Callers read and write the rings under one
 * lock shared by the ports, then wake the thread; serialtransfernow does the same transfer on the
 * caller's own thread. The first open starts the thread and the last close ends it. A close is a
 * handshake: serialclose sets a request bit, the thread closes the device and empties the table
 * entry, and then serialclose frees the record.
 */
#include "lib/net/serial.h"

#include "lib/net/netconnection.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "platform/serial.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

static const char kModule[] = "lib/net/serial";

namespace {

constexpr uint32_t REQ_WAKE = 1;  // bytes to send, or room to read
constexpr uint32_t REQ_CLOSE = 8; // sticky until the thread has closed the device

// Lives in a block from safereservemem0, is built there by placement new and is released by
// purgemem with no destructor run, so members must not own anything that needs one.
struct serialportrec {
    uint32_t requests; // REQ_* bits, under the lock
    plat::SerialDevice *device;
    // Stays set until the port is closed. Transfers stop, but bytes already in rx can still be
    // read.
    bool gone; // the device hung up
    serialring rx, tx;
};

// All under the serial lock, except the thread record (main thread: opens and closes).
serialportrec *gports[SERIALPORTS] = {};
// Still counts a port whose close is pending; the thread ends when it finds 0 here.
int32_t gopen = 0;
std::atomic<mutexrecord *> glock{nullptr};
threadrecord gthread{};
std::atomic<bool> gthreadrunning{false};

struct SerialLock : netscopedlock {
    SerialLock() : netscopedlock(glock) {}
};

// Gives null for a number out of range as well as for a closed port. Call it under the lock, and
// don't keep the pointer past it: a close may free the record.
serialportrec *portof(int32_t port) {
    return port >= 0 && port < SERIALPORTS ? gports[port] : nullptr;
}

void closeallports() {
    for (int32_t p = 0; p < SERIALPORTS; ++p)
        if (serialisopen(p)) serialclose(p);
}

void report(const char *what, int32_t port, int error) {
    setlasterror(error);
    nettrace(nettracelevel, 1, what, uint32_t(port), 0);
}

// One round of transfers for an open port, under the lock.
void transfer(serialportrec *p) {
    // Free space that wraps takes two reads. With a ring of 10, index 7 and count 1, the first
    // read has room for 2 at offset 8; if it fills them, the next starts at offset 0 with room for
    // 7.
    while (!p->gone && p->rx.free() > 0) {
        const int32_t at = (p->rx.index + p->rx.count) % SERIALRING;
        const int32_t room = std::min(p->rx.free(), SERIALRING - at);
        const int32_t got = plat::serialdevread(p->device, p->rx.bytes + at, room);
        if (got < 0) p->gone = true;
        if (got <= 0) break;
        p->rx.count += got;
    }
    while (!p->gone && p->tx.count > 0) {
        const int32_t run = std::min(p->tx.count, SERIALRING - p->tx.index);
        const int32_t put = plat::serialdevwrite(p->device, p->tx.bytes + p->tx.index, run);
        if (put < 0) p->gone = true;
        // A short write goes round again; 0 means the device takes no more now, and the rest stays
        // in the ring for a later round.
        if (put <= 0) break;
        p->tx.index = (p->tx.index + put) % SERIALRING;
        p->tx.count -= put;
    }
}

void serialthread() {
    for (;;) {
        plat::SerialWait waits[SERIALPORTS];
        int32_t count = 0;
        {
            SerialLock hold;
            // Tested under the lock, before any wait, so the thread leaves without touching a
            // device once the last port is gone.
            if (gopen == 0) break;
            for (serialportrec *p : gports) {
                if (!p) continue;
                p->requests &= ~REQ_WAKE;
                // Ports left out here get no wait entry. If none remain the wait is cut to 5 ms,
                // so a pending close is soon served.
                if (p->gone || (p->requests & REQ_CLOSE)) continue;
                // Readiness is asked for only where it can be used: input when rx has room, output
                // when tx holds bytes.
                waits[count++] = {p->device, p->rx.free() > 0, p->tx.count > 0, false, false,
                                  false};
            }
        }
        // The 25 ms bound lets a partly filled read through even when nothing wakes us.
        plat::serialwait(waits, count, count ? 25 : 5);
        if (threadstoprequested()) break;
        SerialLock hold;
        // A reference to the table slot, so that setting p to null below empties the entry itself.
        for (serialportrec *&p : gports) {
            if (!p) continue;
            if (p->requests & REQ_CLOSE) {
                // A closing port gets no last transfer: bytes still in its send ring are dropped.
                plat::serialdevflush(p->device, true, true);
                plat::serialdevclose(p->device);
                p->device = nullptr;
                p = nullptr; // serialclose frees the record once it sees the entry empty
                continue;
            }
            transfer(p);
        }
    }
    gthreadrunning.store(false);
}

} // namespace

// With all set, the bytes go in whole or not at all; otherwise as many as fit. Returns the number
// stored.
int32_t serialring::put(const void *from, int32_t n, bool all) {
    if (n <= 0 || (all && n > free())) return 0;
    n = std::min(n, free());
    if (n == 0) return 0;
    const auto *src = static_cast<const uint8_t *>(from);
    const int32_t at = (index + count) % SERIALRING;
    // Splits the copy at the ring's end. With a ring of 10, index 6, count 2 and n 5, two bytes go
    // to offsets 8 and 9 and three to offsets 0 to 2. Without a wrap the second copy has length 0.
    const int32_t first = std::min(n, SERIALRING - at);
    std::memcpy(bytes + at, src, size_t(first));
    std::memcpy(bytes, src + first, size_t(n - first));
    count += n;
    return n;
}

int32_t serialring::take(void *to, int32_t n, bool peek) {
    // A negative n becomes 0, and a request for more than is held is cut to count.
    n = std::clamp(n, 0, count);
    if (n == 0) return 0;
    auto *dst = static_cast<uint8_t *>(to);
    const int32_t first = std::min(n, SERIALRING - index);
    std::memcpy(dst, bytes + index, size_t(first));
    std::memcpy(dst + first, bytes, size_t(n - first));
    if (!peek) {
        index = (index + n) % SERIALRING;
        count -= n;
        // Starting again at 0 lets the next bytes lie in one unbroken run.
        if (count == 0) index = 0;
    }
    return n;
}

// Codes 0 to 15 index the table, so 9 gives 9600; anything above 16 is taken as the rate itself,
// so 57600 gives 57600. Code 16 and negative codes give 0.
uint32_t serialbitrate(int32_t speedcode) {
    static const uint32_t kRates[] = {300,  600,  1200,  1800,  2000,  2400,  3600,   4800,
                                      7200, 9600, 14400, 19200, 28800, 57600, 115200, 230400};
    if (speedcode >= 0 && speedcode < 16) return kRates[speedcode];
    if (speedcode == 16) return 0;
    return speedcode > 16 ? uint32_t(speedcode) : 0;
}

int32_t serialopen(int32_t port) {
    if (port < 0 || port >= SERIALPORTS) {
        FATAL(kModule, "serialopen - INVALID PORT %d\n", port);
        return 0;
    }
    // A repeated open is not counted, so a single close still closes the port.
    if (serialisopen(port)) return 1;
    if (gopen == 0) SYS_AddShutdownHandler(closeallports);
    const std::string path = plat::serialdevicepath(port);
    int error = 0;
    plat::SerialDevice *device = plat::serialdevopen(path.c_str(), &error);
    if (!device) {
        report("serialopen failed", port, error);
        return 0;
    }
    auto *p =
        static_cast<serialportrec *>(safereservemem0("serialbuf", sizeof(serialportrec), 768));
    if (!p) {
        plat::serialdevclose(device);
        return 0;
    }
    new (p) serialportrec{};
    p->device = device;
    p->requests = REQ_WAKE;
    bool start;
    {
        SerialLock hold;
        gports[port] = p;
        start = gopen++ == 0;
    }
    if (start && !gthreadrunning.load()) {
        // Set before the thread exists: set afterwards, it could overwrite the false that a
        // quickly ending thread stores.
        gthreadrunning.store(true);
        if (!createthread(serialthread, 0, PRIORITY_HIGHEST, nullptr, &gthread)) {
            gthreadrunning.store(false);
            {
                // The entry is emptied under the lock before the device and record go, so no other
                // caller can find them.
                SerialLock hold;
                gports[port] = nullptr;
                --gopen;
            }
            plat::serialdevclose(device);
            purgemem(p);
            return 0;
        }
    }
    plat::serialwake();
    return 1;
}

// Returns how many ports remain open; for a port already closed it changes nothing.
int32_t serialclose(int32_t port) {
    serialportrec *p;
    {
        SerialLock hold;
        p = portof(port);
        if (!p) return gopen;
        p->requests |= REQ_CLOSE;
    }
    plat::serialwake();
    // The thread closes the device; a thread that does not answer within a second (it has
    // ended) leaves it to us.
    for (int waited = 0; waited < 1000 && gthreadrunning.load(); ++waited) {
        {
            // Taken afresh for each look and released before the sleep, because the thread needs
            // it to empty the entry.
            SerialLock hold;
            if (gports[port] != p) break;
        }
        sleepthread(1);
    }
    bool last;
    {
        SerialLock hold;
        if (gports[port] == p) {
            plat::serialdevclose(p->device);
            gports[port] = nullptr;
        }
        // Lowered only after the device is closed. Lowered earlier, it could reach 0 and let the
        // thread end with the close still undone.
        last = --gopen == 0;
    }
    purgemem(p);
    if (last && gthread.handle) {
        plat::serialwake();
        removethread(&gthread);
        gthread = threadrecord{};
    }
    SerialLock hold;
    return gopen;
}

// databits is a code 5 below the real number, and stopbits 1 means two, anything else one:
// databits 3, stopbits 0, parity 0 asks for 8 data bits, no parity, one stop bit. A refused
// setting is reported, not returned, and the port stays open.
void serialset(int32_t port, int32_t speed, int32_t parity, int32_t stopbits, int32_t databits) {
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) {
        FATAL(kModule,
              "serialset - WIN95 VERSION OF SERIALSET()\nMUST BE CALLED WITH AN OPEN PORT.\n");
        return;
    }
    const plat::Parity par = parity == 1   ? plat::Parity::odd
                             : parity == 3 ? plat::Parity::even
                                           : plat::Parity::none;
    int error = 0;
    if (!plat::serialdevconfigure(p->device, serialbitrate(speed), databits + 5, par,
                                  stopbits == 1 ? 2 : 1, &error))
        report("serialset failed", port, error);
}

// All or nothing: returns n, or 0 when the send ring lacks room for the whole run, so a message is
// never cut.
int32_t serialwrite(int32_t port, int32_t n, const void *bytes) {
    if (n <= 0 || !bytes) return 0;
    {
        SerialLock hold;
        serialportrec *p = portof(port);
        if (!p || !p->tx.put(bytes, n, true)) return 0;
        p->requests |= REQ_WAKE;
    }
    plat::serialwake();
    return n;
}

// Takes what fits and returns that count, possibly 0; the caller must offer the remainder again.
int32_t serialput(int32_t port, int32_t n, const void *bytes) {
    if (n <= 0 || !bytes) return 0;
    int32_t k;
    {
        SerialLock hold;
        serialportrec *p = portof(port);
        if (!p) return 0;
        k = p->tx.put(bytes, n, false);
        p->requests |= REQ_WAKE;
    }
    plat::serialwake();
    return k;
}

int32_t serialread(int32_t port, int32_t n, void *buffer) {
    if (n <= 0 || !buffer) return 0;
    int32_t k;
    {
        SerialLock hold;
        serialportrec *p = portof(port);
        if (!p) return 0;
        k = p->rx.take(buffer, n, false);
        // Nothing was taken, so no room was freed and the thread need not be woken.
        if (k == 0) return 0;
        p->requests |= REQ_WAKE;
    }
    plat::serialwake(); // room to read again
    return k;
}

int32_t serialpeek(int32_t port, int32_t n, void *buffer) {
    if (n <= 0 || !buffer) return 0;
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) return 0;
    return p->rx.take(buffer, n, true);
}

// The count and the read lock separately, so getting exactly n relies on one reader per port.
int32_t serialreadexact(int32_t port, int32_t n, void *buffer) {
    return serialincount(port) >= n ? serialread(port, n, buffer) : 0;
}

// On time-out it returns the bytes that did arrive, so the result may be less than n. A request
// larger than the ring could never be met and is refused.
int32_t waitserialin(int32_t port, int32_t n, void *buffer, uint32_t ticks) {
    if (n > SERIALRING) {
        FATAL(kModule, "waitserialin - SORRY, READING MORE THAN %d BYTES AT ONCE IS NOT SUPPORTED",
              SERIALRING);
        return 0;
    }
    const uint32_t start = timerticks();
    while (serialisopen(port) && serialincount(port) < n && ticksince(start) < ticks)
        systemtaskwait(1);
    return serialread(port, n, buffer);
}

int32_t serialincount(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    return p ? p->rx.count : 0;
}

int32_t serialoutcount(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    return p ? p->tx.count : 0;
}

int32_t serialoutfree(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    return p ? p->tx.free() : 0;
}

int32_t serialisopen(int32_t port) {
    SerialLock hold;
    return portof(port) ? 1 : 0;
}

int32_t serialstatus(int32_t port, serialside out[2]) {
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) return 0;
    // One bit serves the whole port, so both sides report the same value.
    const bool wake = (p->requests & REQ_WAKE) != 0;
    out[0] = {p->rx.index, p->rx.count, wake};
    out[1] = {p->tx.index, p->tx.count, wake};
    return 1;
}

void serialtransfernow(int32_t port) {
    SerialLock hold;
    if (serialportrec *p = portof(port); p && !(p->requests & REQ_CLOSE)) transfer(p);
}

// Device and ring are cleared under one hold of the lock, so the thread cannot move old bytes into
// the ring between the two steps.
void serialpurgein(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) return;
    plat::serialdevflush(p->device, true, false);
    p->rx.clear();
}

void serialpurgeout(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) return;
    plat::serialdevflush(p->device, false, true);
    p->tx.clear();
}

// A closed port also gives 0.
int32_t serialhungup(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    return p && p->gone ? 1 : 0;
}

// Gives 0 only for a device that hung up or reports exactly 0; a closed port, or any other answer
// including a negative one, counts as carrier present.
int32_t serialcarrier(int32_t port) {
    SerialLock hold;
    serialportrec *p = portof(port);
    if (!p) return 1;
    if (p->gone) return 0;
    const int lines = plat::serialdevcarrier(p->device);
    return lines == 0 ? 0 : 1;
}

void serialsetdtr(int32_t port) {
    SerialLock hold;
    if (serialportrec *p = portof(port)) plat::serialdevdtr(p->device, true);
}

void serialcleardtr(int32_t port) {
    SerialLock hold;
    if (serialportrec *p = portof(port)) plat::serialdevdtr(p->device, false);
}

bool serialthreadrunning() {
    return gthreadrunning.load();
}
