/*
 * Sends and receives IPv4 datagrams through non-blocking sockets and keeps the process's network
 * settings. Addresses and ports are in host byte order at every call and are turned to network
 * order only at the system calls. A socket is opened and bound in one step, then polled with
 * udpwait and drained with udpreceive, which never blocks. The settings and the simulated loss are
 * shared by all threads, each under its own lock.
 */
#include "platform/udp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

// Owns its descriptor: udpopen makes a record only once the bind has succeeded, and udpclose
// closes the one and frees the other.
struct UdpSocket {
    int fd = -1;
};

namespace {

std::mutex gsettingslock;
// Set by the first netsettings or by setnetsettings, whichever comes first; the environment is not
// read after that.
bool gsettingsread = false;
NetSettings gsettings; // under gsettingslock

// The test hook's loss: its chance and its generator (a 64-bit xorshift) under the lock.
std::mutex glosslock;
uint32_t glosspermillion = 0;
uint64_t glossstate = 1;

bool lostonway() {
    std::lock_guard<std::mutex> hold(glosslock);
    if (!glosspermillion) return false;
    glossstate ^= glossstate << 13;
    glossstate ^= glossstate >> 7;
    glossstate ^= glossstate << 17;
    // The remainder runs from 0 to 999999, so a chance of 250000 loses about one datagram in four
    // and 1000000 loses each one.
    return glossstate % 1000000u < glosspermillion;
}

// Takes a whole decimal number from 0 to 65535; "70000", "80x" or an empty value gives otherwise.
uint16_t portsetting(const char *name, uint16_t otherwise) {
    const char *v = std::getenv(name);
    if (!v || !*v) return otherwise;
    char *end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return end && *end == 0 && n >= 0 && n <= 65535 ? uint16_t(n) : otherwise;
}

// The first interface that is up, not the loopback one, and has a broadcast address.
bool interfacebroadcast(uint32_t &address) {
    ifaddrs *all = nullptr;
    if (getifaddrs(&all) != 0) return false;
    bool found = false;
    for (ifaddrs *i = all; i && !found; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr)
            continue;
        address = ntohl(reinterpret_cast<sockaddr_in *>(i->ifa_broadaddr)->sin_addr.s_addr);
        // An unusable broadcast address leaves found false, so the search goes on with the next
        // interface.
        found = address != 0xFFFFFFFFu && address != 0;
    }
    freeifaddrs(all);
    return found;
}

NetSettings readsettings() {
    NetSettings s;
    uint32_t address = 0;
    const char *v = std::getenv("VARNOBY_NET_BROADCAST");
    if (v && parseaddress(v, address) && address != 0xFFFFFFFFu)
        s.broadcast = address; // the limited broadcast would leave the subnet's routers to guess
    else if (interfacebroadcast(address))
        s.broadcast = address;
    s.advertise = portsetting("VARNOBY_NET_ADVERTISE", s.advertise);
    s.gameport = portsetting("VARNOBY_NET_PORT", s.gameport);
    return s;
}

sockaddr_in socketaddress(uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

} // namespace

NetSettings netsettings() {
    std::lock_guard<std::mutex> hold(gsettingslock);
    if (!gsettingsread) {
        gsettings = readsettings();
        gsettingsread = true;
    }
    return gsettings;
}

void setnetsettings(const NetSettings &settings) {
    std::lock_guard<std::mutex> hold(gsettingslock);
    gsettings = settings;
    if (gsettings.broadcast == 0xFFFFFFFFu) gsettings.broadcast = 0x7FFFFFFF;
    gsettingsread = true;
}

bool parseaddress(const char *text, uint32_t &address) {
    in_addr a{};
    if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
    address = ntohl(a.s_addr);
    return true;
}

std::string addresstext(uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    const in_addr a{htonl(address)};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// Port 0 lets the system pick a free port, which udpport then tells.
UdpSocket *udpopen(uint16_t port, bool reuse, int *error) {
    if (error) *error = 0;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = errno;
        return nullptr;
    }
    const int on = 1;
    bool ok = setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    // Address reuse has to be set before the bind to count for it.
    if (ok && reuse) ok = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0;
    const sockaddr_in any = socketaddress(INADDR_ANY, port);
    if (ok) ok = ::bind(fd, reinterpret_cast<const sockaddr *>(&any), sizeof any) == 0;
    if (!ok) {
        // Taken before the close, which may change errno.
        if (error) *error = errno;
        ::close(fd);
        return nullptr;
    }
    auto *s = new UdpSocket;
    s->fd = fd;
    return s;
}

void udpclose(UdpSocket *socket) {
    if (!socket) return;
    ::close(socket->fd);
    delete socket;
}

uint16_t udpport(UdpSocket *socket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (!socket || getsockname(socket->fd, reinterpret_cast<sockaddr *>(&a), &length) != 0)
        return 0;
    return ntohs(a.sin_port);
}

void setudploss(uint32_t perMillion, uint64_t seed) {
    std::lock_guard<std::mutex> hold(glosslock);
    glosspermillion = perMillion < 1000000u ? perMillion : 1000000u;
    // A xorshift state of zero would stay zero for good, so seed 0 becomes 1.
    glossstate = seed ? seed : 1;
}

bool udpsend(UdpSocket *socket, uint32_t address, uint16_t port, const void *data, int32_t n) {
    if (!socket || n < 0) return false;
    // A datagram lost on purpose counts as sent, since a real loss on the network is not seen by
    // the sender either.
    if (lostonway()) return true;
    const sockaddr_in to = socketaddress(address, port);
    for (;;) {
        const ssize_t sent = ::sendto(socket->fd, data, size_t(n), 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent >= 0) return sent == n;
        // Only an interrupted call is repeated; a full send buffer gives false at once, as the
        // socket does not block.
        if (errno != EINTR) return false;
    }
}

// False when nothing is waiting or the read fails; an empty datagram is true with length 0. The
// length can exceed size: 600 bytes read into a buffer of 512 give 600, with only the first 512
// stored.
bool udpreceive(UdpSocket *socket, uint32_t &address, uint16_t &port, void *buffer, int32_t size,
                int32_t &length) {
    length = 0;
    if (!socket) return false;
    sockaddr_in from{};
    socklen_t fromlength = sizeof from;
    for (;;) {
        // MSG_TRUNC answers the datagram's whole length even when it is cut to the buffer.
        const ssize_t got = ::recvfrom(socket->fd, buffer, size_t(size > 0 ? size : 0), MSG_TRUNC,
                                       reinterpret_cast<sockaddr *>(&from), &fromlength);
        if (got >= 0) {
            address = ntohl(from.sin_addr.s_addr);
            port = ntohs(from.sin_port);
            length = int32_t(got > 0x7FFFFFFF ? 0x7FFFFFFF : got);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

bool udpwait(UdpSocket *socket, int32_t timeoutms) {
    if (!socket) return false;
    pollfd p{socket->fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutms);
    while (r < 0 && errno == EINTR);
    // poll also reports a socket that has only an error pending, which does not count as data
    // here.
    return r > 0 && (p.revents & POLLIN);
}

uint32_t netrandom() {
    uint32_t value = 0;
    for (;;) {
        const ssize_t got = ::getrandom(&value, sizeof value, 0);
        if (got == ssize_t(sizeof value)) return value;
        // An interrupted or short read is tried again; any other failure goes to the fallback
        // below.
        if (got < 0 && errno != EINTR) break;
    }
    // No system source: the clock's low bits and the process are still no constant.
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           (uint32_t(::getpid()) << 16);
}

} // namespace plat
