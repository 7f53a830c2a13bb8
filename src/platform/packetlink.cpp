/*
 * Passes whole packets between processes over a non-blocking Unix socket, with a PacketLink owning
 * one descriptor. An end comes from packetlinkpair or, in a started process, from
 * packetlinkinherited, and packetlinkclose closes and frees it. Send and receive answer 0 when
 * they would have to wait, and packetlinkwait is the call that can block.
 */
#include "platform/packetlink.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

struct PacketLink {
    int fd = -1;
};

namespace {

std::atomic<bool> ginheritedtaken{false};

PacketLink *adopt(int fd) {
    auto *link = new PacketLink;
    link->fd = fd;
    return link;
}

} // namespace

bool packetlinkpair(PacketLink **first, PacketLink **second) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    *first = adopt(fds[0]);
    *second = adopt(fds[1]);
    return true;
}

PacketLink *packetlinkinherited() {
    // The first call uses up the attempt even if it fails; a second link on the same descriptor
    // would close it twice.
    if (ginheritedtaken.exchange(true)) return nullptr;
    const char *v = std::getenv("VARNOBY_LINK");
    if (!v || !*v) return nullptr;
    char *end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    // The whole text must be a number, so "7x" is refused.
    if (!end || *end || fd < 0 || fd > 65535) return nullptr;
    int type = 0;
    socklen_t length = sizeof type;
    // The number may name some other open descriptor, so its type is checked before its flags are
    // changed.
    if (::getsockopt(int(fd), SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET)
        return nullptr;
    // Ours alone from now on: not passed further, and never waited on.
    const int flags = ::fcntl(int(fd), F_GETFL);
    if (flags < 0 || ::fcntl(int(fd), F_SETFL, flags | O_NONBLOCK) != 0) return nullptr;
    ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
    return adopt(int(fd));
}

int packetlinkshare(PacketLink *link, bool share) {
    if (!link || link->fd < 0) return -1;
    // Without FD_CLOEXEC the descriptor survives exec, so programs started while it is shared
    // inherit it.
    if (::fcntl(link->fd, F_SETFD, share ? 0 : FD_CLOEXEC) != 0) return -1;
    return link->fd;
}

void packetlinkclose(PacketLink *link) {
    if (!link) return;
    if (link->fd >= 0) ::close(link->fd);
    delete link;
}

int32_t packetlinksend(PacketLink *link, const void *data, int32_t n) {
    if (!link || n <= 0) return 0;
    for (;;) {
        const ssize_t sent = ::send(link->fd, data, size_t(n), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent == n) return 1;
        if (sent >= 0) return 0; // a packet link never sends part of a packet
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS ? 0 : -1;
    }
}

int32_t packetlinkreceive(PacketLink *link, void *buffer, int32_t size) {
    if (!link) return -1;
    for (;;) {
        // MSG_TRUNC answers the packet's whole length even when the buffer is shorter.
        const ssize_t n =
            ::recv(link->fd, buffer, size > 0 ? size_t(size) : 0, MSG_DONTWAIT | MSG_TRUNC);
        // A 100-byte packet read into 64 bytes returns 64, and the rest is gone.
        if (n > 0) return int32_t(n < size ? n : size);
        if (n == 0) return -1; // the other end closed (no empty packet is ever sent)
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

bool packetlinkwait(PacketLink *link, int32_t timeoutms) {
    if (!link) return false;
    pollfd p{link->fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutms < 0 ? 0 : timeoutms);
        // poll also reports a hang-up or error, so the other end's closing counts as ready.
        if (n >= 0) return n > 0;
        if (errno != EINTR) return true; // let the receive report what went wrong
    }
}

} // namespace plat
