// Serial devices: terminal devices on POSIX (a serial port, a USB adapter, a pseudo-terminal),
// for the library's serial ports. Every transfer returns at once; one thread waits on many
// devices with serialwait.
//
// Which device is port n is a setting: VARNOBY_SERIAL<n> (a device path) when set, else
// /dev/ttyS<n> (port 0 is the first). A path that names a Unix socket made by testlineopen is a
// test line rather than a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct SerialDevice;

// The device path of serial port n.
std::string serialdevicepath(int port);
// Test hook: a path that port n takes before the setting (empty to forget it).
void setserialdevicepath(int port, const std::string &path);

// Opens a terminal device for reading and writing, without making it the process's controlling
// terminal, in raw mode (no echo, no line editing or translation, no signals, no software flow
// control). Null when it cannot be opened or is no terminal; error gets the system's code.
// A path that names a socket connects to that test line instead (testlineopen).
SerialDevice *serialdevopen(const char *path, int *error);
void serialdevclose(SerialDevice *device);
// The system's text for an error code.
std::string serialerrortext(int error);

enum class Parity { none, odd, even };
// Sets bits per second (the standard rate nearest to bitrate, serialdevnearestrate), data bits
// 5..8, parity and 1 or 2 stop bits; the hardware handshake stays as it was. False when the
// device refuses or the rate is 0 (error gets the code: EINVAL for the rate).
bool serialdevconfigure(SerialDevice *device, uint32_t bitrate, int databits, Parity parity,
                        int stopbits, int *error);

// The standard rate (50 .. 230,400 bit/s) nearest to bitrate by ratio; 0 for 0.
uint32_t serialdevnearestrate(uint32_t bitrate);
// The device's output rate in bits per second, 0 when it cannot be read.
uint32_t serialdevrate(SerialDevice *device);

// Up to n bytes that have arrived: the count, 0 when none wait, -1 when the device is gone (hung
// up; the other side of a pseudo-terminal closed).
int32_t serialdevread(SerialDevice *device, void *buffer, int32_t n);
// What the device takes now (maybe fewer than n), or -1 when it is gone.
int32_t serialdevwrite(SerialDevice *device, const void *data, int32_t n);
// Throws away the bytes waiting to be read, or still to be sent.
void serialdevflush(SerialDevice *device, bool input, bool output);

// Carrier detect: 1 or 0, or -1 when the device has no modem lines (a pseudo-terminal).
int serialdevcarrier(SerialDevice *device);
// Raises or lowers DTR; false when the device has no modem lines.
bool serialdevdtr(SerialDevice *device, bool on);

// Waits until an entry's device can be read (read asked) or written (write asked), the device
// is gone, serialwake is called, or timeoutms passes; fills the answers.
struct SerialWait {
    SerialDevice *device;
    bool read, write;        // asked
    bool readable, writable; // answered
    bool gone;               // answered: hung up
};
void serialwait(SerialWait *items, int count, int32_t timeoutms);
// Ends a serialwait in progress, or the next one, from any thread.
void serialwake();

// A pseudo-terminal pair, a serial line for tests: the controlling side as a device and the
// path of the terminal side (which a serial port opens), already in raw mode. Null on failure.
SerialDevice *ptyopen(std::string &terminalpath);

// A serial line for tests that goes through no terminal: a pseudo-terminal's bytes are
// handed on by a kernel worker of ordinary priority, which a busy machine delays by tenths of a
// second; a socket's reach the reader at once. The far end as a device, and in portpath the
// path a serial port opens (a Unix stream socket in a folder of its own under TMPDIR, removed
// when the far end is closed). The far end serves one port at a time, the next that opens
// once the last has closed. While no port has it open its reads give -1 and its writes -1 (the
// bytes are lost, as on a real line whose port is closed). A port on it has no modem lines (as a
// pseudo-terminal's), keeps the rate it is set to, and its output flush drops nothing (what was
// written has already arrived). Null on failure.
SerialDevice *testlineopen(std::string &portpath);

} // namespace plat
