#include "platform/serial.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace plat {

// A terminal, or one end of a test line (a Unix socket: no termios, so its rate is kept
// here). A test line's far end listens and takes one port's connection at a time.
struct SerialDevice {
    int fd = -1; // the terminal, the port's socket, or the far end's connection (-1: none yet)
    bool testline = false;
    int listenfd = -1;      // far end only
    std::string socketpath; // far end only: removed with its folder on close
    uint32_t rate = 0;      // test lines: the rate last set
};

namespace {

// The wake of serialwait: an event counter made once.
int wakefd() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}

bool makeraw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    const tcflag_t handshake = t.c_cflag & CRTSCTS;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD; // the modem lines are read, never obeyed
    t.c_cflag = (t.c_cflag & ~CRTSCTS) | handshake;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With the descriptor non-blocking, a read answers at once: bytes, "none yet" (EAGAIN) or,
    // only after a hang-up, the end of the file.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

struct Rate {
    uint32_t bits;
    speed_t code;
};
constexpr Rate kRates[] = {{50, B50},         {75, B75},        {110, B110},     {134, B134},
                           {150, B150},       {200, B200},      {300, B300},     {600, B600},
                           {1200, B1200},     {1800, B1800},    {2400, B2400},   {4800, B4800},
                           {9600, B9600},     {19200, B19200},  {38400, B38400}, {57600, B57600},
                           {115200, B115200}, {230400, B230400}};

} // namespace

namespace {
std::mutex goverridelock;
std::vector<std::pair<int, std::string>> goverrides; // under goverridelock
} // namespace

void setserialdevicepath(int port, const std::string &path) {
    std::lock_guard<std::mutex> hold(goverridelock);
    std::erase_if(goverrides, [port](const auto &o) { return o.first == port; });
    if (!path.empty()) goverrides.emplace_back(port, path);
}

std::string serialdevicepath(int port) {
    {
        std::lock_guard<std::mutex> hold(goverridelock);
        for (const auto &o : goverrides)
            if (o.first == port) return o.second;
    }
    const std::string key = "VARNOBY_SERIAL" + std::to_string(port);
    if (const char *setting = std::getenv(key.c_str()); setting && *setting) return setting;
    return "/dev/ttyS" + std::to_string(port);
}

namespace {

// The port's end of a test line: a connection to the socket at path.
SerialDevice *testlineconnect(const char *path, int *error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof address.sun_path) {
        if (error) *error = ENAMETOOLONG;
        return nullptr;
    }
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (error) *error = errno;
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    auto *d = new SerialDevice;
    d->fd = fd;
    d->testline = true;
    return d;
}

// The far end takes the next port's connection once it has none.
bool testlineaccept(SerialDevice *d) {
    if (d->fd < 0) d->fd = ::accept4(d->listenfd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return d->fd >= 0;
}

void testlinehangup(SerialDevice *d) {
    if (d->listenfd < 0 || d->fd < 0) return; // a port's end stays until it is closed
    ::close(d->fd);
    d->fd = -1;
}

} // namespace

SerialDevice *serialdevopen(const char *path, int *error) {
    if (error) *error = 0;
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened as a file (ENXIO): one that is there is a test line.
        struct stat info {};
        if (errno == ENXIO && ::stat(path, &info) == 0 && S_ISSOCK(info.st_mode))
            return testlineconnect(path, error);
        if (error) *error = errno;
        return nullptr;
    }
    if (!isatty(fd) || !makeraw(fd)) {
        if (error) *error = errno ? errno : ENOTTY;
        ::close(fd);
        return nullptr;
    }
    auto *d = new SerialDevice;
    d->fd = fd;
    return d;
}

void serialdevclose(SerialDevice *device) {
    if (!device) return;
    if (device->fd >= 0) ::close(device->fd);
    if (device->listenfd >= 0) {
        ::close(device->listenfd);
        ::unlink(device->socketpath.c_str());
        ::rmdir(device->socketpath.substr(0, device->socketpath.rfind('/')).c_str());
    }
    delete device;
}

std::string serialerrortext(int error) {
    char buffer[128];
    const char *text = strerror_r(error, buffer, sizeof buffer); // the GNU form
    return text ? text : "unknown error";
}

uint32_t serialdevnearestrate(uint32_t bitrate) {
    if (bitrate == 0) return 0;
    // Nearest by ratio: a rate's timing error is relative, and no rate between two standard
    // ones is then a tie (3,600 goes to 4,800, 2,000 to 1,800).
    uint32_t best = 0;
    double bestratio = 0;
    for (const Rate &r : kRates) {
        const double ratio = r.bits > bitrate ? double(r.bits) / bitrate : double(bitrate) / r.bits;
        if (!best || ratio < bestratio) best = r.bits, bestratio = ratio;
    }
    return best;
}

uint32_t serialdevrate(SerialDevice *device) {
    if (device && device->testline) return device->rate;
    termios t{};
    if (!device || tcgetattr(device->fd, &t) != 0) return 0;
    const speed_t code = cfgetospeed(&t);
    for (const Rate &r : kRates)
        if (r.code == code) return r.bits;
    return 0;
}

bool serialdevconfigure(SerialDevice *device, uint32_t bitrate, int databits, Parity parity,
                        int stopbits, int *error) {
    if (error) *error = 0;
    if (!device) return false;
    const uint32_t nearest = serialdevnearestrate(bitrate);
    speed_t code = 0;
    for (const Rate &r : kRates)
        if (r.bits == nearest) code = r.code;
    if (!nearest) {
        if (error) *error = EINVAL;
        return false;
    }
    if (device->testline) { // no wire: the rate is only remembered
        device->rate = nearest;
        return true;
    }
    termios t{};
    if (tcgetattr(device->fd, &t) != 0) {
        if (error) *error = errno;
        return false;
    }
    cfsetispeed(&t, code);
    cfsetospeed(&t, code);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= databits <= 5 ? CS5 : databits == 6 ? CS6 : databits == 7 ? CS7 : CS8;
    if (parity != Parity::none) t.c_cflag |= PARENB | (parity == Parity::odd ? PARODD : 0);
    if (stopbits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(INPCK | ISTRIP | IGNPAR | PARMRK); // no parity checking, no replacement
    if (tcsetattr(device->fd, TCSANOW, &t) != 0) {
        if (error) *error = errno;
        return false;
    }
    return true;
}

int32_t serialdevread(SerialDevice *device, void *buffer, int32_t n) {
    if (!device || n <= 0) return 0;
    if (device->testline) {
        for (;;) {
            if (device->listenfd >= 0 && !testlineaccept(device)) return -1; // no port
            const ssize_t got = ::recv(device->fd, buffer, size_t(n), MSG_DONTWAIT);
            if (got > 0) return int32_t(got);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
            // The other end closed: a far end waits for the next port.
            if (device->listenfd < 0) return -1;
            testlinehangup(device);
        }
    }
    for (;;) {
        const ssize_t got = ::read(device->fd, buffer, size_t(n));
        if (got > 0) return int32_t(got);
        if (got == 0) return -1; // end of file: the line hung up
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

int32_t serialdevwrite(SerialDevice *device, const void *data, int32_t n) {
    if (!device || n <= 0) return 0;
    if (device->testline) {
        if (device->listenfd >= 0 && !testlineaccept(device)) return -1; // no port
        for (;;) {
            const ssize_t put = ::send(device->fd, data, size_t(n), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (put >= 0) return int32_t(put);
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
            testlinehangup(device);
            return -1;
        }
    }
    for (;;) {
        const ssize_t put = ::write(device->fd, data, size_t(n));
        if (put >= 0) return int32_t(put);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

void serialdevflush(SerialDevice *device, bool input, bool output) {
    if (!device || (!input && !output)) return;
    if (device->testline) {
        // What was written has already reached the other end: only the input can go.
        char drop[512];
        while (input && device->fd >= 0 &&
               ::recv(device->fd, drop, sizeof drop, MSG_DONTWAIT) > 0) {
        }
        return;
    }
    tcflush(device->fd, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH);
}

int serialdevcarrier(SerialDevice *device) {
    int lines = 0;
    if (!device || device->testline || ioctl(device->fd, TIOCMGET, &lines) != 0) return -1;
    return (lines & TIOCM_CAR) ? 1 : 0;
}

bool serialdevdtr(SerialDevice *device, bool on) {
    int bit = TIOCM_DTR;
    return device && !device->testline && ioctl(device->fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

void serialwait(SerialWait *items, int count, int32_t timeoutms) {
    std::vector<pollfd> fds(size_t(count) + 1);
    fds[0] = {wakefd(), POLLIN, 0};
    for (int i = 0; i < count; ++i) {
        SerialWait &w = items[i];
        w.readable = w.writable = w.gone = false;
        // A far end with no port yet waits for one to connect.
        const int fd = !w.device ? -1 : w.device->fd >= 0 ? w.device->fd : w.device->listenfd;
        fds[size_t(i) + 1] = {fd, short((w.read ? POLLIN : 0) | (w.write ? POLLOUT : 0)), 0};
    }
    int r;
    do
        r = ::poll(fds.data(), nfds_t(fds.size()), timeoutms);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return;
    if (fds[0].revents & POLLIN) {
        uint64_t drained;
        [[maybe_unused]] const ssize_t got = ::read(wakefd(), &drained, sizeof drained);
    }
    for (int i = 0; i < count; ++i) {
        const short e = fds[size_t(i) + 1].revents;
        items[i].readable = (e & POLLIN) != 0;
        items[i].writable = (e & POLLOUT) != 0;
        items[i].gone = (e & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
}

void serialwake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t put = ::write(wakefd(), &one, sizeof one);
}

SerialDevice *ptyopen(std::string &terminalpath) {
    const int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    char name[128];
    if (grantpt(fd) != 0 || unlockpt(fd) != 0 || ptsname_r(fd, name, sizeof name) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The terminal side in raw mode before anyone opens it, so nothing written to the
    // controlling side is echoed or edited.
    const int side = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (side < 0 || !makeraw(side)) {
        if (side >= 0) ::close(side);
        ::close(fd);
        return nullptr;
    }
    ::close(side);
    terminalpath = name;
    auto *d = new SerialDevice;
    d->fd = fd;
    return d;
}

SerialDevice *testlineopen(std::string &portpath) {
    // A folder of our own (mode 0700) under TMPDIR, so no one else can reach the socket; /tmp
    // when TMPDIR's path is too long for a socket's address.
    const char *base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/line_XXXXXX";
    if (folder.size() + 3 > sizeof(sockaddr_un::sun_path)) folder = "/tmp/line_XXXXXX";
    if (!mkdtemp(folder.data())) return nullptr;
    const std::string path = folder + "/0";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
        return nullptr;
    }
    auto *d = new SerialDevice;
    d->testline = true;
    d->listenfd = fd;
    d->socketpath = path;
    portpath = path;
    return d;
}

} // namespace plat
