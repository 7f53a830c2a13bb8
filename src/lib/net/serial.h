// Serial ports: up to 16 ports, each a pair of 512-byte rings that one serial thread fills from
// the device and drains to it, so that the main thread and the timer threads never wait on a
// device. Port n is the platform's serial device n (a setting; see platform/serial.h).
//
// Threads: any thread may call these (the packet layer reads and writes from the secondary
// timer; the modem commands, opens and closes run on the main thread). Every ring and request
// change happens under the one serial lock; device transfers happen only on the serial thread,
// except purges, which are done at once under the lock. Requests to the thread are bits, so a
// close is never lost to a later wake; a close waits at most a second for the thread.
#pragma once

#include <cstdint>

constexpr int32_t SERIALPORTS = 16;
constexpr int32_t SERIALRING = 512;

// Speed codes index 300, 600, 1200, 1800, 2000, 2400, 3600, 4800, 7200, 9600, 14400, 19200,
// 28800, 57600, 115200, 230400 bits a second (16 gives 0); a larger value is the rate itself.
constexpr int32_t SERIAL_19200 = 11;
constexpr int32_t SERIAL_9600 = 9;
uint32_t serialbitrate(int32_t speedcode);

// Opens the port (a port outside 0..15 is fatal); the first open starts the serial thread and
// registers the shutdown handler that closes every port. 1 when open, 0 when the device could
// not be opened (reported to the system-error reporter).
int32_t serialopen(int32_t port);
// Closes the port; the last close ends the serial thread. Returns the ports still open.
int32_t serialclose(int32_t port);
// Line settings: speed code; parity 1 odd, 3 even, else none; stop bits code 1 two, else one;
// data bits = code + 5. Fatal on a port that is not open. A terminal takes only the standard
// rates: 2000, 3600, 7200, 14400 and 28800 (and a rate given as itself) set the nearest one by
// ratio (1800, 4800, 9600, 19200, 38400), which both ends of a line then agree on. A rate of 0
// (code 16) is refused and reported ("serialset failed", the last error says why); the line keeps
// its old settings.
void serialset(int32_t port, int32_t speed, int32_t parity, int32_t stopbits, int32_t databits);

// All n bytes into the send ring, or none (0).
int32_t serialwrite(int32_t port, int32_t n, const void *bytes);
// As many as fit; returns the number copied.
int32_t serialput(int32_t port, int32_t n, const void *bytes);
// Up to n waiting bytes, removed / left in place / only when n are waiting.
int32_t serialread(int32_t port, int32_t n, void *buffer);
int32_t serialpeek(int32_t port, int32_t n, void *buffer);
int32_t serialreadexact(int32_t port, int32_t n, void *buffer);
// Runs the system tasks until n bytes wait or the ticks are over, then reads up to n (n above
// 512 is fatal).
int32_t waitserialin(int32_t port, int32_t n, void *buffer, uint32_t ticks);

int32_t serialincount(int32_t port);
int32_t serialoutcount(int32_t port);
int32_t serialoutfree(int32_t port);
int32_t serialisopen(int32_t port);
struct serialside {
    int32_t index, count, pending;
};
// Both sides' ring index and count (0 receive, 1 send); 0 when the port is not open.
int32_t serialstatus(int32_t port, serialside out[2]);

// Moves bytes both ways now on the calling thread, as the port's thread does on its rounds: what
// waits in the send ring goes to the device, what the device holds comes into the receive ring.
// For a wait on the clock (a modem's echo) that must not lose its window to that thread being
// late on a busy machine.
void serialtransfernow(int32_t port);

// Empty the receive or send side, ring and device, at once.
void serialpurgein(int32_t port);
void serialpurgeout(int32_t port);

// 1 once the port's device has hung up (unplugged, the far side of a pseudo-terminal closed);
// waits on the line end then.
int32_t serialhungup(int32_t port);
// 1 while the device reports carrier, or has no modem lines to ask, or the port is not open; 0
// once the device shows no carrier or has hung up.
int32_t serialcarrier(int32_t port);
void serialsetdtr(int32_t port);
void serialcleardtr(int32_t port);

// True while the serial thread runs (a port is open).
bool serialthreadrunning();

// A port's ring, and its rules (used under the serial lock; tested on their own).
struct serialring {
    int32_t index = 0; // first byte waiting
    int32_t count = 0; // bytes waiting
    uint8_t bytes[SERIALRING];

    int32_t free() const { return SERIALRING - count; }
    // Copies n bytes in at the end, in up to two pieces round the end of the ring: all of them
    // or none (all), or as many as fit. Returns the number copied.
    int32_t put(const void *from, int32_t n, bool all);
    // Copies up to n bytes out from the start; removes them unless peeking. Returns the number.
    int32_t take(void *to, int32_t n, bool peek);
    void clear() { index = count = 0; }
};
