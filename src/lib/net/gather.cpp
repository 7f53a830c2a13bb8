/*
 * Runs multiplayer games over tagged datagrams: it finds, hosts and joins them, lists and removes
 * players, and carries the packet layer's data between members. Each service has a gatherstate; a
 * host's also points to a gatherserver with the player slots, while a client keeps its server's
 * address and session id. Incoming messages go through processnetmsg under the service lock,
 * whether read by the timer, by a waiting request or by the data path. A request parks a
 * gatherrequest in the state and the matching answer fills it. Joining yields a random session id,
 * which must lead later session messages and without which no data connection starts.
 */
#include "lib/net/gather.h"

#include "lib/net/dgram.h"
#include "lib/net/packet.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"
#include "platform/udp.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

static const char kModule[] = "lib/net/gather";

namespace {

// "srv" asks a host for an unnumbered "dec". "req" is answered by "dec", "get" by "ply" or "bad",
// and "add" by "rsp"; the remaining tags belong to a session.
constexpr uint32_t TAG_SRV = ipxtag("srv"), TAG_REQ = ipxtag("req"), TAG_DEC = ipxtag("dec"),
                   TAG_GET = ipxtag("get"), TAG_PLY = ipxtag("ply"), TAG_BAD = ipxtag("bad"),
                   TAG_ADD = ipxtag("add"), TAG_RSP = ipxtag("rsp"), TAG_OPN = ipxtag("opn"),
                   TAG_NO = ipxtag("no!"), TAG_ACK = ipxtag("ack"), TAG_DAT = ipxtag("dat"),
                   TAG_OUT = ipxtag("out"), TAG_BYE = ipxtag("bye");

// Request id 4, slot mask 4, game name 32, four game words 16 and the player maximum 4.
constexpr int32_t DEC_SIZE = 60;
constexpr int32_t PLY_SIZE = 108; // id, index, the player record and its slot words
constexpr int32_t ADD_SIZE = 20 + NETPLAYERRECORD;
// Request id, result, slot and session id, four bytes each.
constexpr int32_t RSP_SIZE = 16;
constexpr int32_t SESSION = 4; // the session id that leads "opn", "no!", "ack", "dat", "out", "bye"
// "dat": the session id, the sender's datagram counter, the check, then the packet.
constexpr int32_t DAT_COUNTER = 4, DAT_CHECK = 8, DAT_HEADER = 12;
constexpr int32_t GAMENAME = 32;
// The host takes no slot, so a game for n players uses n - 1 of them.
constexpr int32_t MAXSLOTS = GATHER_MAXPLAYERS - 1;
constexpr uint32_t BUSYWAIT = 200; // ticks kill waits for the data connections to end

// Meaningful only while its bit in the server's mask is set. Freeing a slot clears the bit and
// leaves the contents until the slot is taken again.
struct gatherslot {
    uint8_t player[NETPLAYERRECORD];
    int32_t timeout;
    uint32_t session; // the id every message of this player's session carries
};

struct gatherserver {
    netservice *service;
    // A closed game is not advertised and refuses joins, but its present players stay.
    bool closed;
    char name[SAP_NAME + 1];
    char password[GATHER_PASSWORD + 1];
    netplayerfunc join;
    // Bit i is set while slots[i] holds a player. The host has no bit, so the game has one player
    // more than the mask has set bits.
    uint32_t mask;
    uint8_t game[NETGAMERECORD];
    int32_t maxplayers;
    gatherslot slots[MAXSLOTS];
};

// Lives on the stack of the function that waits, so pending must be cleared before that function
// returns. With games set it collects many answers under id 0; otherwise it waits for the one
// answer that carries its id.
struct gatherrequest {
    uint32_t id;
    bool answered;
    // The slot mask from a "dec", 1 or 0 for "ply" or "bad", or the result of an "rsp".
    int32_t value;
    netgamefunc games;
    netplayerfunc players;
};

struct gatherstate {
    gatherserver *server;
    gatherrequest *pending; // a request the main thread waits for
    uint8_t serveraddress[NETADDRESSSIZE];
    uint8_t player[NETPLAYERRECORD];
    uint8_t appid[NETIDSIZE];
    bool open;
    int32_t contact; // countdowns; 0: not running
    // On a host, the ticks until the next round of "ack" messages. On a client, set to
    // GATHER_TIMEOUT at the join and by each "ack" from the server, and counted down by
    // gathertick.
    int32_t pulse;
    uint32_t session; // a client's session with its server (0: none)
};

// The service lock, and the open services that gathertick serves.
std::atomic<mutexrecord *> gservicelock{nullptr};
// The callbacks that processnetmsg makes run with this lock held.
struct ServiceLock : netscopedlock {
    ServiceLock() : netscopedlock(gservicelock) {}
};
// The services are not owned here. The first one added installs gathertick and the last one
// removed takes it away.
std::vector<netservice *> gservices;
// Shared by all services; 0 is left out because it marks a "dec" sent in answer to a look-up.
std::atomic<uint32_t> grequestids{1};

gatherstate *stateof(netservice *r) {
    return r ? static_cast<gatherstate *>(r->state) : nullptr;
}
ipxsocket *socketof(netservice *r) {
    return r ? static_cast<ipxsocket *>(r->handle) : nullptr;
}

void trace(int32_t level, const char *text, uint32_t value = 0) {
    nettrace(nettracelevel, level, text, value, 0);
}

uint32_t rate() {
    const int32_t hz = TIMERHZ.load();
    return uint32_t(hz > 0 ? hz : 100);
}

// A player's 20-byte address from a 12-byte transport address.
void playeraddress(uint8_t out[NETADDRESSSIZE], const uint8_t address[IPX_ADDRESS]) {
    std::memset(out, 0, NETADDRESSSIZE);
    std::memcpy(out, address, IPX_ADDRESS);
}

// A player record from outside: its names cut to their fields.
void sealplayer(uint8_t player[NETPLAYERRECORD]) {
    player[NETADDRESSSIZE + GATHER_PLAYERNAME - 1] = 0;
    player[NETPLAYERRECORD - 1] = 0;
}

void send(netservice *r, const uint8_t *address, uint32_t tag, const void *data = nullptr,
          int32_t length = 0) {
    WINIPXSend(socketof(r), address, data, length, tag);
}

int32_t players(const gatherserver *s) {
    return std::popcount(s->mask);
}

// Port and node must both match, so two players on one machine with different ports have separate
// slots. With maxplayers 8 the slots searched are 0 to 6.
int32_t slotof(const gatherserver *s, const uint8_t *address) {
    for (int32_t i = 0; i < s->maxplayers - 1; ++i)
        if ((s->mask & (1u << i)) && ipxsameaddress(s->slots[i].player, address)) return i;
    return -1;
}

// Takes the -1 of slotof and does nothing with it.
void freeslot(gatherserver *s, int32_t i) {
    if (i >= 0 && i < MAXSLOTS) s->mask &= ~(1u << i);
}

// A new session id: random, so that a stranger cannot guess it, and never 0 (no session).
uint32_t newsession() {
    uint32_t id;
    do
        id = plat::netrandom();
    while (id == 0);
    return id;
}

// The session this machine has with the sender: a host's with the player in a slot at that
// address, a client's with its server. 0 when there is none.
uint32_t sessionwith(const gatherstate *g, const uint8_t *from) {
    // A host looks only at its slots; its serveraddress is its own address and plays no part here.
    if (const gatherserver *s = g->server) {
        const int32_t i = slotof(s, from);
        return i >= 0 ? s->slots[i].session : 0;
    }
    return (g->contact || g->pulse) && ipxsameaddress(from, g->serveraddress) ? g->session : 0;
}

// A session message is the sender's only when it comes from the peer's address and leads with
// the session id both ends were given at the join; anything else is a stranger's.
bool insession(const gatherstate *g, const uint8_t *from, const uint8_t *data, int32_t length) {
    const uint32_t session = sessionwith(g, from);
    return session != 0 && length >= SESSION && getbe32(data) == session;
}

void sendsession(netservice *r, const uint8_t *to, uint32_t tag, uint32_t session) {
    uint8_t d[SESSION];
    putbe32(d, session);
    WINIPXSend(socketof(r), to, d, SESSION, tag);
}

// The caller must have checked that a game is hosted. The id is 0 in answer to a "srv" and the
// request's own id in answer to a "req".
void dec(netservice *r, const uint8_t *to, uint32_t id) {
    const gatherserver *s = stateof(r)->server;
    uint8_t d[DEC_SIZE] = {};
    putbe32(d, id);
    putbe32(d + 4, s->mask);
    std::memcpy(d + 8, s->game, GAMENAME);
    d[8 + GAMENAME - 1] = 0;
    // The game record keeps its words little-endian, while messages carry them big-endian; the
    // receiver turns them back.
    for (int i = 0; i < 4; ++i)
        putbe32(d + 40 + 4 * i, getle32(s->game + GAMENAME + 4 * i));
    // Taken from the server and not from the game record, because a maximum given as 0 has become
    // GATHER_MAXPLAYERS only in the server.
    putbe32(d + 56, uint32_t(s->maxplayers));
    send(r, to, TAG_DEC, d, DEC_SIZE);
}

// Handles one message; the service lock is held. Returns nothing: answers go out at once.
void processnetmsg(netservice *r, const uint8_t *from, uint32_t tag, uint8_t *data,
                   int32_t length) {
    // Each case has to test length before it reads data: netrecv reuses one buffer, and bytes past
    // length may be left from an earlier message.
    gatherstate *g = stateof(r);
    gatherserver *s = g->server;
    const bool fromserver = ipxsameaddress(from, g->serveraddress);
    // Renews a contact that is running but cannot start one, so listing games does not make this
    // machine look joined.
    auto refreshcontact = [&] {
        if (g->contact) g->contact = GATHER_CONTACT;
    };
    switch (tag) {
    case TAG_SRV: {
        if (!s || s->closed || length < 1) break;
        char name[GAMENAME + 1] = {};
        std::memcpy(name, data, size_t(std::min(length, GAMENAME)));
        if (std::strncmp(name, s->name, GAMENAME) == 0) dec(r, from, 0);
        break;
    }
    case TAG_REQ:
        if (s && length >= 4) dec(r, from, getbe32(data));
        break;
    case TAG_DEC: {
        if (length < DEC_SIZE) break;
        const uint32_t id = getbe32(data);
        gatherrequest *q = g->pending;
        if (!q) break;
        // A listing accepts an unnumbered "dec" from any address, since the hosts are not known
        // yet. A numbered one must match the request and come from the chosen server.
        const bool listing = id == 0 && q->games;
        const bool answer = id != 0 && id == q->id && fromserver && !q->games;
        if (!listing && !answer) break;
        refreshcontact();
        const uint32_t mask = getbe32(data + 4);
        q->answered = true;
        q->value = int32_t(mask);
        if (q->games) {
            uint8_t game[NETGAMERECORD] = {};
            std::memcpy(game, data + 8, GAMENAME);
            game[GAMENAME - 1] = 0;
            // Five words are read where dec copies four, because the player maximum follows them
            // at offset 56.
            for (int i = 0; i < 5; ++i)
                putle32(game + GAMENAME + 4 * i, getbe32(data + 40 + 4 * i));
            uint8_t address[NETADDRESSSIZE];
            playeraddress(address, from);
            // A mask of binary 101 means three players, two in slots and the host. When the
            // callback returns 0, games becomes null; gathergetnetgames takes that as its signal
            // to stop, and further listings are ignored.
            if (!q->games(r, game, std::popcount(mask) + 1, address)) q->games = nullptr;
        }
        break;
    }
    case TAG_GET: {
        if (!s || length < 8) break;
        const uint32_t id = getbe32(data);
        const int32_t index = int32_t(getbe32(data + 4));
        uint8_t d[PLY_SIZE] = {};
        putbe32(d, id);
        putbe32(d + 4, uint32_t(index));
        // Index -1 asks for the host's own player, which has no slot.
        if (index == -1) {
            std::memcpy(d + 8, g->player, NETPLAYERRECORD);
        } else if (index >= 0 && index < s->maxplayers - 1 && (s->mask & (1u << index))) {
            std::memcpy(d + 8, s->slots[index].player, NETPLAYERRECORD);
            putbe32(d + 8 + NETPLAYERRECORD, uint32_t(s->slots[index].timeout));
            putbe32(d + 12 + NETPLAYERRECORD, uint32_t(index));
        } else {
            // The eight bytes repeat the request id and index, which lets the asker match the
            // refusal to its request.
            send(r, from, TAG_BAD, d, 8);
            break;
        }
        send(r, from, TAG_PLY, d, PLY_SIZE);
        break;
    }
    case TAG_PLY:
    case TAG_BAD: {
        if (length < 8) break;
        if (!fromserver) {
            trace(3, "BadRspAddr");
            break;
        }
        gatherrequest *q = g->pending;
        if (!q || getbe32(data) != q->id) {
            trace(3, "BadPlyrReq");
            break;
        }
        // A request sent again can be answered twice: the player is reported once.
        if (q->answered) break;
        refreshcontact();
        if (tag == TAG_PLY && length >= PLY_SIZE && q->players) {
            const int32_t index = int32_t(getbe32(data + 4));
            uint8_t player[NETPLAYERRECORD];
            std::memcpy(player, data + 8, NETPLAYERRECORD);
            sealplayer(player);
            // Players are numbered as in the join callback and gatherkillnetplayer: the host is 0
            // and slot i is i + 1.
            q->players(r, player, index + 1, index == -1 ? 1 : 0);
        }
        q->answered = true;
        q->value = tag == TAG_PLY ? 1 : 0;
        break;
    }
    case TAG_ADD: {
        if (!s || s->closed || length < ADD_SIZE) break;
        const uint32_t id = getbe32(data);
        uint8_t answer[RSP_SIZE] = {};
        putbe32(answer, id);
        // 1 joined, -1 wrong password, -2 game full, -3 refused by the join callback. The client
        // gets this number from gathersetnetgame, where 0 is left to mean no answer.
        int32_t result;
        int32_t slot = slotof(s, from);
        char password[GATHER_PASSWORD + 1] = {};
        std::memcpy(password, data + 4, GATHER_PASSWORD);
        if (slot >= 0) {
            // sendsrvreq repeats an unanswered "add", so the player may be in already. It gets the
            // same slot and session again, and a lost "rsp" does not use up a second slot.
            result = 1;
            trace(3, "OldPlayr");
        } else if (players(s) >= s->maxplayers - 1) {
            // With maxplayers 4, three taken slots fill the game, as the host is the fourth
            // player.
            result = -2;
            trace(3, "GameFull");
        } else if (s->password[0] && std::strncmp(password, s->password, GATHER_PASSWORD) != 0) {
            result = -1;
            trace(3, "BadPsswd");
        } else {
            for (int32_t i = 0; i < s->maxplayers - 1 && slot < 0; ++i)
                if (!(s->mask & (1u << i))) slot = i;
            if (slot < 0) {
                debuglog("addnewplayer - FAILED TO FIND EMPTY PLAYER SLOT, SHOULD HAVE NEVER GOT "
                         "THIS FAR.\n");
                break;
            }
            gatherslot &p = s->slots[slot];
            std::memcpy(p.player, data + 20, NETPLAYERRECORD);
            sealplayer(p.player);
            playeraddress(p.player, from); // the sender's real address, not its own idea of it
            p.timeout = GATHER_TIMEOUT;
            p.session = newsession();
            // The slot is taken before the callback is asked; a refusal gives it back through
            // freeslot.
            s->mask |= 1u << slot;
            if (s->join && !s->join(r, p.player, slot + 1, 0)) {
                freeslot(s, slot);
                result = -3;
                trace(3, "DenyJoin");
            } else {
                result = 1;
                trace(3, "AddPlayr", uint32_t(slot));
            }
        }
        putbe32(answer + 4, uint32_t(result));
        putbe32(answer + 8, uint32_t(slot));
        // The session id goes only to the player's address, in the answer to its own request.
        if (result == 1) putbe32(answer + 12, s->slots[slot].session);
        if (!WINIPXSend(socketof(r), from, answer, RSP_SIZE, TAG_RSP)) trace(3, "SrvFailRsp");
        break;
    }
    case TAG_RSP: {
        if (length < RSP_SIZE) break;
        gatherrequest *q = g->pending;
        if (!fromserver || !q || getbe32(data) != q->id) {
            trace(3, fromserver ? "BadSrvResp" : "BadSrvAddr");
            break;
        }
        const int32_t value = int32_t(getbe32(data + 4));
        if (value == 1 && getbe32(data + 12) == 0) break; // joined, but without a session
        q->value = value;
        q->answered = true;
        if (q->value == 1) {
            // The client's session starts here. Id, pulse and contact are set together because
            // sessionwith needs a running countdown as well as the id before it accepts the
            // server's messages.
            g->session = getbe32(data + 12);
            g->pulse = GATHER_TIMEOUT;
            g->contact = GATHER_CONTACT;
        }
        break;
    }
    case TAG_OPN:
        trace(4, "CONNREQ");
        if (!insession(g, from, data, length)) {
            trace(3, "BadSession", tag);
            break;
        }
        if (r->callback) {
            uint8_t address[NETADDRESSSIZE];
            playeraddress(address, from);
            // The callback refuses a connection by returning 0, and the sender is told with "no!".
            // Without a callback the request gets no answer.
            if (!r->callback(r, address)) sendsession(r, from, TAG_NO, sessionwith(g, from));
        }
        break;
    // Only traced here; netdatarecv ends the connection when it meets one.
    case TAG_NO: trace(3, "PISSOFF"); break;
    case TAG_ACK:
    case TAG_DAT:
    case TAG_OUT:
    case TAG_BYE:
        // Session messages: a stranger's (another address, or not the session's id) change
        // nothing, so no one else can keep a player, end a game or free a slot.
        if (!insession(g, from, data, length)) {
            trace(3, "BadSession", tag);
            break;
        }
        if (tag == TAG_ACK) {
            if (s) {
                // slotof cannot return -1 here or in the branches below, because insession has
                // just found this sender's slot under the same lock.
                s->slots[slotof(s, from)].timeout = GATHER_TIMEOUT;
                trace(4, "ClientAlive!");
            } else if (g->contact && g->pulse) {
                // The host starts each exchange. This reply is what renews the player's timeout
                // there, so a client whose pulse has run out stays silent.
                sendsession(r, g->serveraddress, TAG_ACK, g->session);
                g->pulse = GATHER_TIMEOUT;
                trace(4, "ClientPulse!");
            }
        } else if (tag == TAG_DAT) {
            // Data is as good a sign of life as an "ack", so a busy player does not time out.
            if (s)
                s->slots[slotof(s, from)].timeout = GATHER_TIMEOUT;
            else
                refreshcontact();
        } else {
            trace(3, "->Leave");
            if (s) {
                // A host loses one player and the game goes on; a client that gets "out" or "bye"
                // has lost its whole session.
                freeslot(s, slotof(s, from));
            } else {
                g->contact = g->pulse = 0;
                g->session = 0;
            }
        }
        break;
    default: trace(3, "BadMessage", tag); break;
    }
}

// Handles every control message waiting. The service lock is held.
void netrecv(netservice *r) {
    uint8_t data[IPX_BUFFERDATA];
    uint8_t from[IPX_ADDRESS];
    // At most one pool's worth of messages per call, so steady traffic cannot keep the service
    // lock held without end.
    for (int32_t n = 0; n < IPX_BUFFERS; ++n) {
        uint32_t tag = 0;
        const int32_t length = WINIPXRecv(socketof(r), from, data, int32_t(sizeof data), &tag);
        if (length < 0) break;
        processnetmsg(r, from, tag, data, length);
    }
}

// A request to the server, sent again every tenth of a second until answered or the ticks run
// out. The messages are handled here, on the main thread, meanwhile.
int32_t sendsrvreq(netservice *r, gatherrequest *q, uint32_t tag, uint8_t *data, int32_t length,
                   uint32_t ticks) {
    // Every repeat carries the same id, so a late answer to the first send still counts.
    gatherstate *g = stateof(r);
    q->id = grequestids.fetch_add(1);
    if (q->id == 0) q->id = grequestids.fetch_add(1);
    putbe32(data, q->id);
    {
        ServiceLock hold;
        // From here gathertick leaves the socket alone, and the loop below reads the messages.
        g->pending = q;
    }
    const uint32_t start = timerticks();
    bool answered = false;
    while (!answered && ticksince(start) < ticks) {
        const bool sent = WINIPXSend(socketof(r), g->serveraddress, data, length, tag) != 0;
        // At 100 ticks a second this waits (100 + 9) / 10 = 10 ticks before sending again, but a
        // single tick after a failed send. Rounding up keeps the wait above zero at low rates.
        const uint32_t wait = sent ? (rate() + 9) / 10 : 1;
        const uint32_t from = timerticks();
        while (ticksince(from) < wait && ticksince(start) < ticks) {
            {
                ServiceLock hold;
                netrecv(r);
                answered = q->answered;
            }
            if (answered || systemtaskwait(1) < 0) break;
        }
    }
    ServiceLock hold;
    // Cleared under the lock, because q belongs to the caller and an answer arriving later must
    // not write to it.
    g->pending = nullptr;
    // 0 can mean no answer, a "bad" or an empty mask; a caller that must tell them apart looks at
    // q->answered.
    return q->answered ? q->value : 0;
}

bool hosting(gatherstate *g) {
    return g && g->server;
}

int32_t leavegame(netservice *r) {
    gatherstate *g = stateof(r);
    if (!g) return 0;
    ServiceLock hold;
    if (gatherserver *s = g->server) {
        trace(3, "SrvLeave->");
        // The service lock is held while the advertiser may be stopped. That works because the
        // advertiser thread takes only the advertising lock and can still reach its end.
        ipxstopadvertise(socketof(r));
        for (int32_t i = 0; i < s->maxplayers - 1; ++i)
            if (s->mask & (1u << i))
                sendsession(r, s->slots[i].player, TAG_BYE, s->slots[i].session);
        // Unhooked under the lock before the memory is released, so gathertick cannot meet a freed
        // server.
        g->server = nullptr;
        purgemem(s);
    } else if (g->contact || g->pulse) {
        trace(3, "CliLeave->");
        sendsession(r, g->serveraddress, TAG_BYE, g->session);
    }
    g->contact = g->pulse = 0;
    g->session = 0;
    return 1;
}

// ---- the service table --------------------------------------------------------------------

int32_t gatherinit(netservice *r, const uint8_t *appid, const uint8_t *, int32_t option,
                   const char *fullname, const char *shortname) {
    bool first;
    {
        ServiceLock hold;
        first = gservices.empty();
    }
    if (first && !ipxstart()) return 0;
    // The option is the UDP port, with 0 for the one in the settings.
    ipxsocket *socket = ipxopensocket(option);
    if (!socket) return 0;
    auto *g =
        static_cast<gatherstate *>(safereservemem0("netstate", int32_t(sizeof(gatherstate)), 0));
    if (!g) {
        ipxclosesocket(socket);
        return 0;
    }
    new (g) gatherstate{};
    playeraddress(g->player, socket->own);
    strprintf(reinterpret_cast<char *>(g->player + NETADDRESSSIZE), GATHER_PLAYERNAME, "%s",
              fullname ? fullname : "");
    strprintf(reinterpret_cast<char *>(g->player + NETADDRESSSIZE + GATHER_PLAYERNAME),
              GATHER_SHORTNAME, "%s", shortname ? shortname : "");
    if (appid) std::memcpy(g->appid, appid, NETIDSIZE);
    g->open = true;
    r->handle = socket;
    r->state = g;
    {
        ServiceLock hold;
        // Added only when handle and state are complete, since the timer may serve the service as
        // soon as it is listed.
        gservices.push_back(r);
    }
    if (first) addtimerfunc(gathertick);
    return PKT_MAXSIZE;
}

int32_t gatherkill(netservice *r) {
    gatherstate *g = stateof(r);
    if (!g) return 0;
    // Leaving tests what was joined under the lock the timer thread's receive path writes it
    // under (a game neither hosted nor joined is left by doing nothing).
    leavegame(r);
    {
        ServiceLock hold;
        // Makes datapoll return 0, by which the data connections learn that the service is going.
        g->open = false;
    }
    // The data connections end first; a connection that does not is not waited for long.
    const uint32_t start = timerticks();
    // The busy count falls as datadisconnect runs. At 100 ticks a second the wait lasts two
    // seconds at most.
    while (netservicebusy(r) > 0 && ticksince(start) < BUSYWAIT)
        systemtaskwait(1);
    bool last;
    {
        ServiceLock hold;
        std::erase(gservices, r);
        last = gservices.empty();
        r->state = nullptr;
    }
    // Outside the lock, for which a running gathertick may be waiting. The socket and the state
    // are released only after the list and the timer have let go of them.
    if (last) removetimerfunc(gathertick);
    ipxclosesocket(socketof(r));
    r->handle = nullptr;
    purgemem(g);
    return last ? ipxstop() : 1;
}

int32_t gathernewnetgame(netservice *r, const uint8_t *game, const char *password,
                         netplayerfunc join) {
    gatherstate *g = stateof(r);
    if (!g || !game) return 0;
    // The record's last word is the most players allowed, the host included; hence the minimum of
    // 2 below.
    int32_t maxplayers = int32_t(getle32(game + NETGAMERECORD - 4));
    if (maxplayers == 0) maxplayers = GATHER_MAXPLAYERS;
    if (g->contact || g->pulse || hosting(g)) leavegame(r);
    if (maxplayers < 2) {
        FATAL(kModule, "newnetgame - MAXPLAYERS CANNOT BE LESS THAN 2.\n");
        return 0;
    }
    if (maxplayers > GATHER_MAXPLAYERS) {
        FATAL(kModule, "newnetgame - MAXPLAYERS CANNOT EXCEED %d.\n", GATHER_MAXPLAYERS);
        return 0;
    }
    auto *s =
        static_cast<gatherserver *>(safereservemem0("NETSRVR", int32_t(sizeof(gatherserver)), 0));
    if (!s) return 0;
    new (s) gatherserver{};
    s->service = r;
    std::memcpy(s->game, game, NETGAMERECORD);
    s->maxplayers = maxplayers;
    s->join = join;
    strprintf(s->password, "%s", password ? password : "");
    makegamename(s->name, sizeof s->name, g->appid);
    // Advertised before the server is hooked in, so a failure leaves only its memory to release. A
    // "srv" that arrives in between finds no server and is ignored.
    if (!ipxadvertise(socketof(r), s->name)) {
        purgemem(s);
        return 0;
    }
    ServiceLock hold;
    g->server = s;
    // The nonzero countdowns mark the service as being in a game, which gathernewnetgame and
    // gathersetnetgame test before they leave the old one.
    g->pulse = GATHER_PULSE;
    g->contact = GATHER_TIMEOUT;
    std::memcpy(g->serveraddress, g->player, NETADDRESSSIZE);
    return 1;
}

int32_t gathershutnetgame(netservice *r, int32_t release) {
    gatherstate *g = stateof(r);
    if (!hosting(g)) return 0;
    {
        ServiceLock hold;
        if (!g->server->closed) {
            ipxstopadvertise(socketof(r));
            // "srv" and "add" both test this flag, so a shut game is neither found nor joined
            // while its players play on. With release set the game is left as well.
            g->server->closed = true;
        }
    }
    if (release) leavegame(r);
    return 1;
}

int32_t gatheropennetgame(netservice *r) {
    gatherstate *g = stateof(r);
    if (!hosting(g) || !g->server->closed) return 0;
    if (!ipxadvertise(socketof(r), g->server->name)) return 0;
    ServiceLock hold;
    g->server->closed = false;
    // A pulse below 2 makes the next tick send an "ack" to every player. Their timeouts start
    // afresh too, giving each the full time to reply.
    g->pulse = 1;
    for (gatherslot &p : g->server->slots)
        p.timeout = GATHER_TIMEOUT;
    return 1;
}

int32_t gathergetnetgames(netservice *r, netgamefunc callback, int32_t ticks, const char *) {
    gatherstate *g = stateof(r);
    if (!g) return 0;
    char name[SAP_NAME + 1];
    makegamename(name, sizeof name, g->appid);
    gatherrequest q{};
    q.games = callback;
    {
        ServiceLock hold;
        // Set before the look-up so that no early answer is lost. The query brings advertisements,
        // sapfilter answers those with "srv", and each host's "dec" then reaches the callback
        // through processnetmsg.
        g->pending = &q;
    }
    ipxlookup(socketof(r), name);
    const uint32_t start = timerticks();
    while (ticksince(start) < uint32_t(std::max(ticks, 0))) {
        {
            ServiceLock hold;
            netrecv(r);
            if (!q.games) break;
        }
        if (systemtaskwait(1) < 0) break;
    }
    ipxendlookup(socketof(r));
    ServiceLock hold;
    g->pending = nullptr;
    return 1;
}

int32_t gathersetnetgame(netservice *r, const uint8_t *address, const char *password) {
    gatherstate *g = stateof(r);
    if (!g || !address) return 0;
    if (g->contact || g->pulse) {
        // Joining the server already joined succeeds without any traffic; any other game is left
        // first.
        if (!hosting(g) && ipxsameaddress(address, g->serveraddress)) return 1;
        leavegame(r);
    }
    {
        ServiceLock hold;
        // Must be in place before the request is sent, because answers are accepted only from this
        // address.
        playeraddress(g->serveraddress, address);
    }
    uint8_t add[ADD_SIZE] = {};
    // No password: the message's field stays empty.
    if (password) std::strncpy(reinterpret_cast<char *>(add + 4), password, GATHER_PASSWORD);
    std::memcpy(add + 20, g->player, NETPLAYERRECORD);
    gatherrequest q{};
    // Waits at most two seconds. Gives 1 when joined, a negative result when refused and 0 when no
    // answer came.
    return sendsrvreq(r, &q, TAG_ADD, add, ADD_SIZE, rate() * 2);
}

int32_t gathergetnetplayers(netservice *r, netplayerfunc callback, const uint8_t *address) {
    gatherstate *g = stateof(r);
    if (!g || !callback) return 0;
    if (hosting(g)) {
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> list;
        {
            ServiceLock hold;
            // The records are copied under the lock and the callback runs after its release, so
            // the list stays whole even if a player leaves meanwhile.
            list.emplace_back(0, std::vector<uint8_t>(g->player, g->player + NETPLAYERRECORD));
            for (int32_t i = 0; i < g->server->maxplayers - 1; ++i)
                if (g->server->mask & (1u << i))
                    list.emplace_back(
                        i + 1, std::vector<uint8_t>(g->server->slots[i].player,
                                                    g->server->slots[i].player + NETPLAYERRECORD));
        }
        int32_t calls = 0;
        for (const auto &[index, player] : list) {
            ++calls;
            if (!callback(r, player.data(), index, index == 0 ? 1 : 0)) break;
        }
        return calls;
    }
    if (address) {
        ServiceLock hold;
        playeraddress(g->serveraddress, address);
    }
    uint8_t req[8] = {};
    gatherrequest q{};
    const uint32_t mask = uint32_t(sendsrvreq(r, &q, TAG_REQ, req, 4, rate() * 2));
    // The mask alone cannot tell: 0 is also the proper answer of a host that nobody has joined.
    if (!q.answered) return 0;
    int32_t calls = 0;
    // Starts with the host at -1 and goes on with the set bits; a mask of binary 101 asks for -1,
    // 0 and 2.
    for (int32_t index = -1; index < 31; ++index) {
        if (index >= 0 && !(mask & (1u << index))) continue;
        uint8_t get[8];
        putbe32(get + 4, uint32_t(index));
        gatherrequest p{};
        p.players = callback;
        sendsrvreq(r, &p, TAG_GET, get, 8, rate() * 2);
        if (p.answered) ++calls;
    }
    return calls;
}

int32_t gatherkillnetplayer(netservice *r, int32_t index) {
    gatherstate *g = stateof(r);
    if (!hosting(g)) {
        FATAL(kModule, "killnetplayer - ONLY THE GAME SERVER MAY CALL killnetplayer.\n");
        return 0;
    }
    if (index <= 0) {
        FATAL(kModule, "killnetplayer - CANNOT KILL SERVER'S PLAYER.\n");
        return 0;
    }
    ServiceLock hold;
    gatherserver *s = g->server;
    // Player 1 sits in slot 0. Once the slot is free, later session messages from that player fail
    // insession.
    const int32_t slot = index - 1;
    if (slot >= s->maxplayers - 1 || !(s->mask & (1u << slot))) return 0;
    sendsession(r, s->slots[slot].player, TAG_OUT, s->slots[slot].session);
    freeslot(s, slot);
    return 1;
}

// ---- the data carrier ---------------------------------------------------------------------

// CRC-32 (reflected, polynomial 0xEDB88320) of a "dat" message: its session id and counter and
// its packet, the check field left out. The packet layer's own CRC covers only the packet; a
// counter damaged on the way must not pass, or it would shut out every datagram after it.
constexpr std::array<uint32_t, 256> kcrc32 = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        // Each entry is its index pushed through eight shift steps. Index 128 becomes 1 after
        // seven of them, and the eighth turns it into 0xEDB88320.
        uint32_t v = i;
        for (int k = 0; k < 8; ++k)
            v = v & 1 ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        t[i] = v;
    }
    return t;
}();

// Bytes 8 to 11 are skipped, so the sender can compute the value before the field is filled and
// the receiver need not clear it.
uint32_t datcheck(const uint8_t *message, int32_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (int32_t i = 0; i < length; ++i)
        if (i < DAT_CHECK || i >= DAT_HEADER) crc = kcrc32[(crc ^ message[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::atomic<netnotifyfunc> gnotify{nullptr};

int32_t dataconnect(netconnection *c, netnotifyfunc notify) {
    gnotify.store(notify);
    netservice *r = c->service;
    if (!r || !socketof(r)) return 0;
    {
        // A data connection runs inside a session: to a player of the hosted game, or to the
        // server this machine joined. Its frames carry that session's id.
        ServiceLock hold;
        gatherstate *g = stateof(r);
        // The id is 0 when the peer is neither a player here nor the joined server, and the
        // connection is then refused.
        c->connid = g ? sessionwith(g, c->peer) : 0;
    }
    if (!c->connid) {
        trace(1, "NoSession");
        return 0;
    }
    // Clears out data left from an earlier connection with this peer.
    if (WINIPXFlush(socketof(r), c->peer, TAG_DAT)) trace(4, "Flushed1");
    // The first datagram is numbered 1, so a last-seen value of 0 lets it through.
    c->dgramsent = c->dgramseen = 0;
    // While busy is above zero gathertick does not read the socket, and datadisconnect must lower
    // it again. The atomic_ref is needed because the timer and the data path share this plain
    // integer.
    std::atomic_ref<int32_t>(r->busy).fetch_add(1);
    ipxsetpeer(socketof(r), c->peer);
    c->connectstate = -1;
    return 1;
}

int32_t datadisconnect(netconnection *c) {
    netservice *r = c->service;
    if (!r || !socketof(r)) return 1;
    // fetch_sub returns the value before the subtraction, so 1 means that the last connection has
    // ended and the peer filter can go.
    if (std::atomic_ref<int32_t>(r->busy).fetch_sub(1) == 1) ipxsetpeer(socketof(r), nullptr);
    WINIPXFlush(socketof(r), c->peer, TAG_DAT);
    trace(4, "Flushed2");
    return 1;
}

int32_t datapoll(netconnection *c) {
    netservice *r = c->service;
    const netnotifyfunc notify = gnotify.load();
    if (notify && ipxreceiveready(socketof(r))) notify(c);
    gatherstate *g = stateof(r);
    return c->connectstate != 0 && g && g->open ? 1 : 0;
}

int32_t datafree(netconnection *c) {
    return c->service && socketof(c->service) ? 258 : 0;
}

int32_t dataavailable(netconnection *c) {
    return ipxreceiveready(socketof(c->service));
}

int32_t netdatarecv(netconnection *c, uint8_t *buffer, int32_t n) {
    netservice *r = c->service;
    if (!r || !socketof(r)) return 0;
    ServiceLock hold;
    uint8_t data[IPX_BUFFERDATA];
    for (int32_t k = 0; k < IPX_BUFFERS; ++k) {
        uint8_t from[IPX_ADDRESS];
        // WINIPXRecv overwrites both sender and tag, so they are set again on each pass. Messages
        // with other tags come through as well and go to processnetmsg, since the timer does not
        // read meanwhile.
        std::memcpy(from, c->peer, IPX_ADDRESS);
        uint32_t tag = TAG_DAT;
        const int32_t length = WINIPXRecv(socketof(r), from, data, int32_t(sizeof data), &tag);
        if (length < 0) return 0;
        // This connection's frames come from its peer and carry its id; a "dat" or "no!"
        // without both is a stranger's and is dropped unread.
        const bool ours =
            ipxsameaddress(from, c->peer) && length >= SESSION && getbe32(data) == c->connid;
        if ((tag == TAG_DAT || tag == TAG_NO) && !ours) {
            trace(3, "BadConnId", tag);
            continue;
        }
        if (tag == TAG_DAT) {
            // Each datagram is taken once and only after every one taken before it: a copy, a
            // late one (the packet layer's 7-bit numbers come round about once a second, and an
            // old packet would land in its window again) or a damaged one is dropped unread.
            if (length < DAT_HEADER || getbe32(data + DAT_CHECK) != datcheck(data, length)) {
                trace(3, "BadCheck", tag);
                continue;
            }
            const uint32_t counter = getbe32(data + DAT_COUNTER);
            // After 5, datagram 7 is taken; a 6 that arrives later is dropped, as is a second 7.
            if (counter <= c->dgramseen) {
                trace(3, "OldDatagram", counter);
                continue;
            }
            c->dgramseen = counter;
        }
        // Data is passed on too, because processnetmsg renews the sender's timeout or the contact
        // with the server.
        if (stateof(r)) processnetmsg(r, from, tag, data, length);
        if (tag == TAG_DAT) {
            // The peer is sending, so netdatasend stops asking for the connection with "opn".
            c->connectstate = 1;
            const int32_t k2 = std::clamp(length - DAT_HEADER, 0, n);
            std::memcpy(buffer, data + DAT_HEADER, size_t(k2));
            return k2;
        }
        if (tag == TAG_NO) setconnalive(c, 0);
    }
    return 0;
}

int32_t netdatasend(netconnection *c, const uint8_t *bytes, int32_t n) {
    netservice *r = c->service;
    if (!r || !socketof(r)) return 0;
    // The state counts down from -1 with each call and the fourth reaches -5, which sends an "opn"
    // and starts over. The peer is thus asked on every fourth send until its data arrives.
    if (c->connectstate < 0 && --c->connectstate < -4) {
        trace(4, "ConnReq->");
        sendsession(r, c->peer, TAG_OPN, c->connid);
        c->connectstate = -1;
    }
    // The 12-byte header leaves 280 - 12 = 268 bytes for the packet.
    if (n < 0 || n > IPX_DATAMAX - DAT_HEADER) return 0;
    // A connection that has sent 2^32 - 1 datagrams sends no more: its dead-line ends it.
    if (c->dgramsent == UINT32_MAX) return 0;
    uint8_t frame[IPX_DATAMAX];
    putbe32(frame, c->connid);
    // A failed send uses up its number as well. The receiver needs rising numbers, not unbroken
    // ones.
    putbe32(frame + DAT_COUNTER, ++c->dgramsent);
    if (n) std::memcpy(frame + DAT_HEADER, bytes, size_t(n));
    putbe32(frame + DAT_CHECK, datcheck(frame, DAT_HEADER + n));
    return WINIPXSend(socketof(r), c->peer, frame, DAT_HEADER + n, TAG_DAT) ? n : 0;
}

int32_t gatheropennetconnection(netservice *, netconnection *c, int32_t packetsize,
                                int32_t window) {
    if (c) {
        // Only delays left at zero are filled in. At 100 ticks a second they become 3, 6 and 6
        // ticks.
        if (!c->ackdelay) c->ackdelay = int32_t(rate() / 30);
        if (!c->seconddelay) c->seconddelay = int32_t(rate() / 15);
        if (!c->resenddelay) c->resenddelay = int32_t(rate() / 15);
        c->linktype = NETLINK_NETWORK;
    }
    return addnetconnection(c, &packettransport, &gatherservicetable.carrier, packetsize, window);
}

// ---- the transport as the descriptor's table -----------------------------------------------

ipxsocket *sock(void *s) {
    return static_cast<ipxsocket *>(s);
}

// The small functions turn the table's untyped handle back into an ipxsocket and pass the call on
// unchanged.
const netdgramtransport kipxtransport = {
    ipxstart,
    ipxstop,
    [](int32_t number) -> void * { return ipxopensocket(number); },
    [](void *s) { return ipxclosesocket(sock(s)); },
    [](void *s) { return ipxleadingnumber(sock(s)); },
    [](void *s, const char *name) { return ipxadvertise(sock(s), name); },
    [](void *s) { return ipxstopadvertise(sock(s)); },
    [](void *s, const char *name) { return ipxlookup(sock(s), name); },
    [](void *s) { return ipxendlookup(sock(s)); },
    ipxsameaddress,
    [](void *s, uint8_t *address) {
        if (!s || !address) return 0;
        std::memset(address, 0, NETADDRESSSIZE);
        std::memcpy(address, sock(s)->own, IPX_ADDRESS);
        return 1;
    },
    [](void *) { return 1; },
    [](void *s) { return ipxreceiveready(sock(s)); },
    [](void *s, const uint8_t *address, const void *data, int32_t length, uint32_t tag) {
        return WINIPXSend(sock(s), address, data, length, tag);
    },
    [](void *s, uint8_t *sender, void *buffer, int32_t size, uint32_t *tag) {
        return WINIPXRecv(sock(s), sender, buffer, size, tag);
    },
    [](void *s, const uint8_t *sender, uint32_t tag) { return WINIPXFlush(sock(s), sender, tag); },
};

} // namespace

// gatheropennetconnection gives each connection the carrier part of this table, through which the
// packet layer reaches the data functions above.
const netservicetable gatherservicetable = {
    0,
    nullptr,
    gatherinit,
    gatherkill,
    gathergetnetgames,
    gathersetnetgame,
    gathernewnetgame,
    gathershutnetgame,
    gatheropennetgame,
    leavegame,
    gathergetnetplayers,
    gatherkillnetplayer,
    gatheropennetconnection,
    {dataconnect, datadisconnect, datapoll, datafree, dataavailable, netdatarecv, netdatasend, 258,
     116, 1},
};

// The service's identifier: any constant both machines share.
netdescriptor gatherdescriptor = {
    "DOS IPX compatible",
    {0x56, 0x42, 0x39, 0x38, 0x2D, 0x4E, 0x45, 0x54, 0x2D, 0x47, 0x41, 0x54, 0x48, 0x45, 0x52,
     0x01},
    &kipxtransport,
};

int32_t registeripxservice(const char *name) {
    // -1 means not tried yet. The port is tested once by opening and closing a socket, and later
    // calls return the remembered result. A failed open passes null to ipxclosesocket, which
    // accepts it.
    static int32_t available = -1;
    if (available < 0) {
        ipxsocket *test = ipxopensocket(0);
        available = test ? 1 : 0;
        ipxclosesocket(test);
    }
    if (available) registernetservice(&gatherservicetable, &gatherdescriptor); // once: see there
    if (name) gatherdescriptor.name = name;
    return available;
}

// Host and searcher find each other by building the same name from the same id. It has 7 + 8 + 1 +
// 8 + 1 + 8 + 1 + 8 = 42 characters, within the 48 of an advertisement; a null id counts as all
// zeros.
void makegamename(char *out, size_t size, const uint8_t *appid) {
    static const uint8_t none[NETIDSIZE] = {};
    const uint8_t *a = appid ? appid : none;
    strprintf(out, size, "QXGAME.%08x.%04x%04x.%02x%02x%02x%02x.%02x%02x%02x%02x",
              unsigned(getle32(a)), unsigned(getle16(a + 4)), unsigned(getle16(a + 6)), a[8], a[9],
              a[10], a[11], a[12], a[13], a[14], a[15]);
}

void gathertick() {
    ServiceLock hold;
    for (netservice *r : gservices) {
        gatherstate *g = stateof(r);
        if (!g || !g->open || !socketof(r)) continue;
        // While the main thread waits for an answer it reads the messages itself; while a data
        // connection runs, the data path does.
        if (!g->pending && netservicebusy(r) == 0) netrecv(r);
        if (!g->server) {
            // A client only counts its pulse down here; its replies go out when the host's "ack"
            // is processed.
            if (g->pulse > 0) --g->pulse;
            continue;
        }
        gatherserver *s = g->server;
        if (s->closed && !s->mask) continue;
        bool pulsing = false;
        if (s->mask) {
            // The counter is set to GATHER_PULSE and a round goes out when it is back at 1, so
            // rounds are GATHER_PULSE ticks apart. It stands still while no player is in.
            if (g->pulse < 2) {
                g->pulse = GATHER_PULSE;
                pulsing = true;
                trace(5, "ServerPulse!");
            } else {
                --g->pulse;
            }
        }
        for (int32_t i = 0; i < s->maxplayers - 1; ++i) {
            if (!(s->mask & (1u << i))) continue;
            gatherslot &p = s->slots[i];
            // A player is dropped on the first tick that finds the countdown at zero. An "ack" or
            // data from the player would have set it back to GATHER_TIMEOUT.
            if (p.timeout <= 0) {
                freeslot(s, i);
                trace(3, "PlayerTimeout", uint32_t(i));
            } else {
                --p.timeout;
                if (pulsing) sendsession(r, p.player, TAG_ACK, p.session);
            }
        }
    }
}

gatherview gatherlook(netservice *r) {
    gatherview v{};
    // All fields are copied under one hold of the lock, so they describe the same moment. A
    // service without a state gives the zeroed view.
    ServiceLock hold;
    gatherstate *g = stateof(r);
    if (!g) return v;
    v.open = g->open;
    v.hosting = g->server != nullptr;
    v.incontact = g->contact != 0 || g->pulse != 0;
    v.pulse = g->pulse;
    v.contact = g->contact;
    v.session = g->session;
    if (g->server) {
        v.mask = g->server->mask;
        v.maxplayers = g->server->maxplayers;
    }
    return v;
}
