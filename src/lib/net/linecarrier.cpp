#include "lib/net/linecarrier.h"

#include "lib/net/modem.h"
#include "lib/net/packet.h"
#include "lib/net/serial.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <atomic>
#include <cstring>

namespace {

// The packet layer's receive notify, kept by each carrier's connect.
std::atomic<netnotifyfunc> gcablenotify{nullptr};
std::atomic<netnotifyfunc> gmodemnotify{nullptr};
// Ports waiting for the hang-up task (main thread: the disconnect and the task both run there).
std::atomic<uint32_t> ghangups{0};
// The connection whose modem connect runs, for the waits' abort poll.
netconnection *gconnecting = nullptr;
// Per port: how much of "NO CARRIER" the bytes read in a call have just matched, and whether
// the words came (the modem carrier's read and poll, on the packet layer's thread; reset by the
// connect before the layer runs).
struct CarrierWatch {
    std::atomic<int32_t> matched{0};
    std::atomic<bool> ended{false};
};
CarrierWatch gwatch[SERIALPORTS];

CarrierWatch *watchof(int32_t port) {
    return port >= 0 && port < SERIALPORTS ? &gwatch[port] : nullptr;
}

uint32_t rate() {
    const int32_t hz = TIMERHZ.load();
    return uint32_t(hz > 0 ? hz : 100);
}

void filltimings(netconnection *c, uint32_t linktype, int32_t second, int32_t resend) {
    if (!c->ackdelay) c->ackdelay = int32_t(rate() / 16);
    if (!c->seconddelay) c->seconddelay = second;
    if (!c->resenddelay) c->resenddelay = resend;
    c->linktype = linktype;
}

void setline(netconnection *c) {
    serialset(c->port, c->speed, c->parity, c->stopbits, c->databits);
}

// ---- the serial cable ----------------------------------------------------------------------

int32_t cableconnect(netconnection *c, netnotifyfunc notify) {
    c->connected = 0;
    gcablenotify.store(notify);
    if (!serialopen(c->port)) {
        nettrace(nettracelevel, 1, "InvalidSerialPort", uint32_t(c->port), 0);
        return 0;
    }
    setline(c);
    serialpurgein(c->port);
    serialpurgeout(c->port);
    c->connected = 1;
    return 1;
}

int32_t cabledisconnect(netconnection *c) {
    c->connected = 0; // the port stays open; the serial module closes it at the end
    return 1;
}

int32_t cablepoll(netconnection *c) {
    const netnotifyfunc notify = gcablenotify.load();
    if (notify && serialincount(c->port) > 0) notify(c);
    return c->connected;
}

int32_t linefree(netconnection *c) {
    return serialoutfree(c->port);
}

int32_t lineavailable(netconnection *c) {
    return serialincount(c->port);
}

int32_t lineread(netconnection *c, uint8_t *buffer, int32_t n) {
    return serialread(c->port, n, buffer);
}

int32_t linewrite(netconnection *c, const uint8_t *bytes, int32_t n) {
    return serialwrite(c->port, n, bytes);
}

// ---- the modem -----------------------------------------------------------------------------

int32_t connectingabort() {
    return gconnecting && gconnecting->abortpoll && gconnecting->abortpoll(gconnecting) ? 1 : 0;
}

bool hasnumber(const netconnection *c) {
    return c->number && *c->number;
}

int32_t modemconnect(netconnection *c, netnotifyfunc notify) {
    c->connected = 0;
    if (CarrierWatch *w = watchof(c->port)) {
        w->matched.store(0);
        w->ended.store(false);
    }
    gmodemnotify.store(notify);
    modemforgetresponse();
    // A hang-up still waiting from the port's last link is this connect's own work: it gets the
    // modem's attention and hangs up before it dials or answers. Run from the task, it would
    // talk to the modem in the middle of this dialogue.
    if (c->port >= 0 && c->port < 32) ghangups.fetch_and(~(1u << c->port));
    if (!serialopen(c->port)) {
        nettrace(nettracelevel, 1, "InvalidSerialPort", uint32_t(c->port), 0);
        return 0;
    }
    gconnecting = c;
    modemabortpoll = connectingabort;
    const int32_t port = c->port;
    setline(c);
    bool ready = modemattention(port) != 0;
    if (!ready && !connectingabort()) {
        // Once more with the port opened afresh.
        serialclose(port);
        if (serialopen(port)) {
            waitticks(rate() / 10);
            setline(c);
            ready = modemattention(port) != 0;
        }
    }
    if (!ready) {
        serialclose(port);
        modemabortpoll = nullptr;
        gconnecting = nullptr;
        return 0;
    }

    int32_t result = modeminit(port, c->init[0] && *c->init[0] ? c->init[0] : "AT");
    for (int i = 1; i < 3 && result != MODEM_OK && !connectingabort(); ++i)
        if (c->init[i] && *c->init[i]) result = modeminit(port, c->init[i]);
    if (result != MODEM_OK) {
        nettrace(nettracelevel, 1, "resetmodem Failed", uint32_t(result), 0);
    } else {
        if (c->speakeroff) modemspeakeroff(port);
        const bool started = hasnumber(c) ? modemdial(port, c->number, c->dialcommand, c->tone) != 0
                                          : modemanswer(port) != 0;
        // Wait for the connection: a failure response, the user's abort, a line that hangs
        // up or the time-out ends it.
        const uint32_t start = timerticks();
        while (started && !c->connected && !connectingabort() && !serialhungup(port) &&
               ticksince(start) < MODEM_CONNECTWAIT) {
            const int32_t r = modemwaitconnect(port);
            if (r == MODEM_ERROR) break;
            if (r > 0) c->connected = 1;
            systemtask(0);
        }
    }
    if (!c->connected) {
        // The clean-up runs to its end, and the failure's response (BUSY, NO DIALTONE...) stays
        // the one to show.
        modemabortpoll = nullptr;
        char failure[64];
        strprintf(failure, "%s", modemlastresponse());
        serialwrite(port, 1, "\r"); // cancels a dial in progress
        modemreset(port);
        serialclose(port);
        modemsetresponse(failure);
    }
    modemabortpoll = nullptr;
    gconnecting = nullptr;
    return c->connected;
}

int32_t modemdisconnect(netconnection *c) {
    if (c->connected) {
        ghangups.fetch_or(1u << (c->port & 31));
        addsystemtask(modemhanguptask, 0, 0);
        c->connected = 0;
    }
    return 1;
}

int32_t modempoll(netconnection *c) {
    const netnotifyfunc notify = gmodemnotify.load();
    if (notify && serialincount(c->port) > 0) notify(c);
    const CarrierWatch *w = watchof(c->port);
    return c->connected && serialcarrier(c->port) && !(w && w->ended.load()) ? 1 : 0;
}

int32_t modemread(netconnection *c, uint8_t *buffer, int32_t n) {
    const int32_t got = serialread(c->port, n, buffer);
    if (CarrierWatch *w = watchof(c->port)) {
        int32_t matched = w->matched.load();
        for (int32_t i = 0; i < got; ++i)
            if ((matched = modemnocarrierstep(matched, buffer[i])) == MODEM_NOCARRIERLENGTH)
                w->ended.store(true);
        w->matched.store(matched);
    }
    return got;
}

} // namespace

const netcarrier serialcablecarrier = {
    cableconnect, cabledisconnect, cablepoll, linefree, lineavailable,
    lineread,     linewrite,       0,         0,        0};
const netcarrier modemcarrier = {modemconnect, modemdisconnect, modempoll, linefree, lineavailable,
                                 modemread,    linewrite,       0,         0,        0};

int32_t modemnocarrierstep(int32_t matched, uint8_t byte) {
    static constexpr char kWords[] = "NO CARRIER";
    static_assert(sizeof kWords - 1 == MODEM_NOCARRIERLENGTH);
    if (matched >= MODEM_NOCARRIERLENGTH) matched = 0;
    if (byte == uint8_t(kWords[matched])) return matched + 1;
    // No proper prefix of the words ends inside them except at a fresh 'N'.
    return byte == uint8_t(kWords[0]) ? 1 : 0;
}

int32_t openserialconnection(netconnection *c, int32_t packetsize, int32_t window) {
    if (c) filltimings(c, NETLINK_SERIAL, int32_t(rate() / 10), int32_t(rate() / 10));
    return addnetconnection(c, &packettransport, &serialcablecarrier, packetsize, window);
}

int32_t openmodemconnection(netconnection *c, int32_t packetsize, int32_t window) {
    if (c) filltimings(c, NETLINK_MODEM, int32_t(rate() / 4), int32_t(rate() / 4));
    return addnetconnection(c, &packettransport, &modemcarrier, packetsize, window);
}

int32_t modemhanguptask(int32_t, uint32_t) {
    if (surfacelockedquery && surfacelockedquery()) return 0; // marks kept for the next tick
    for (int32_t port = 0; port < 32; ++port) {
        const uint32_t bit = 1u << port;
        if (!(ghangups.load() & bit)) continue;
        ghangups.fetch_and(~bit);
        modemattention(port);
        modemhangup(port);
        modemreset(port);
    }
    if (ghangups.load() == 0) removesystemtask(modemhanguptask);
    return 0;
}

uint32_t modemhangupmask() {
    return ghangups.load();
}
