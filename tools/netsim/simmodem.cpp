/*
 * Runs a set of modems from one thread that serves each of them about once a millisecond. A round
 * reads the port, feeds the bytes to fromport as call data or command text, advances a dial in
 * progress, passes paced bytes to the partner and writes out what has gathered in toport. Commands
 * and results never write to the port themselves; they append to toport through tell. Two modems
 * in a call point at each other through peer, and lock_ guards all modem state, so the private
 * methods expect it to be held.
 */
#include "netsim/simmodem.h"

#include "platform/serial.h"
#include "platform/thread.h"

#include <algorithm>
#include <cctype>

namespace {

using namespace std::chrono_literals;
constexpr auto kGuard = 1000ms;    // "+++" needs this much silence on both sides
constexpr auto kDialDelay = 300ms; // dialling to the first result
constexpr auto kRingPeriod = 500ms;
constexpr int32_t kRingsUnanswered = 3;

struct numericresult {
    const char *text;
    int code;
};
constexpr numericresult kNumeric[] = {
    {"OK", 0},
    {"CONNECT", 1},
    {"RING", 2},
    {"NO CARRIER", 3},
    {"ERROR", 4},
    {"CONNECT 1200", 5},
    {"NO DIALTONE", 6},
    {"BUSY", 7},
    {"NO ANSWER", 8},
    {"CONNECT 2400", 10},
    {"CONNECT 9600", 13},
    {"CONNECT 9600/ARQ", 17},
    {"CONNECT 14400", 25},
    {"CONNECT 14400/ARQ", 26},
    {"CONNECT 28800", 107},
};

std::string upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char may hold.
    for (char &c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

} // namespace

// One modem's whole state. st and datamode are separate because a call can go on while its modem
// is in command mode. peer is the partner in a call, the caller while ringing, and the modem being
// rung while dialling; in that last case it is one-sided until the first RING.
struct simexchange::modem {
    enum class state { idle, dialling, ringing, call };
    enum class outcome { none, nodialtone, noanswer, busy, ring };

    int32_t index = 0;
    simmodemsettings settings;
    plat::SerialDevice *device = nullptr;
    std::string toport; // waiting to be written to the port

    // Command mode.
    std::string line;
    bool echo = true, verbose = true, quiet = false;
    int32_t s0 = 0;
    int32_t deafleft = 0;
    std::vector<std::string> commands;

    // Calls.
    state st = state::idle;
    bool datamode = false;
    modem *peer = nullptr;
    outcome pending = outcome::none;
    // When the dial next acts: first the end of the dial delay, then each ring.
    clock::time_point due{};
    int32_t rings = 0;
    bool cut = false; // cable mode: the cable is pulled

    // The line towards the peer.
    std::deque<uint8_t> lineout;
    // Bytes the line may carry now; the fraction is kept from round to round.
    double credit = 0;
    clock::time_point lastpace{};

    // "+++".
    clock::time_point lastdata{};
    int32_t pluses = 0;
    clock::time_point plusat{};
    int32_t escapes = 0;
    std::string received;

    // Restores the command settings alone; a call, the command log and the deaf count stay as they
    // are.
    void reset() {
        echo = verbose = true;
        quiet = false;
        s0 = settings.autoanswer ? 1 : 0;
    }
};

simexchange::simexchange() = default;

simexchange::~simexchange() {
    // The thread must be gone before the devices it reads and writes are closed.
    stop();
    for (auto &m : modems_)
        plat::serialdevclose(m->device);
}

int32_t simexchange::add(const simmodemsettings &settings, std::string &path) {
    plat::SerialDevice *device = plat::testlineopen(path);
    if (!device) return -1;
    std::lock_guard<std::mutex> hold(lock_);
    auto m = std::make_unique<modem>();
    m->index = int32_t(modems_.size());
    m->settings = settings;
    m->device = device;
    m->deafleft = settings.deaflines;
    m->reset();
    // Modems are held by pointer, so peer links stay valid when the vector grows.
    modems_.push_back(std::move(m));
    modem &added = *modems_.back();
    // A cable is up once both of its ends exist.
    if (settings.cable >= 0 && settings.cable < added.index) {
        // cable names a modem added earlier, so the later end makes the join for both.
        modem &other = *modems_[size_t(settings.cable)];
        for (modem *e : {&added, &other}) {
            e->st = modem::state::call;
            e->datamode = true;
        }
        added.peer = &other;
        other.peer = &added;
    }
    return added.index;
}

int32_t simexchange::addcable(uint32_t bitrate, std::string (&paths)[2]) {
    simmodemsettings a, b;
    a.bitrate = b.bitrate = bitrate;
    // The first end keeps cable at -1 and is known as a cable end through its partner's setting,
    // so the tests for cable mode look at both modems.
    const int32_t first = add(a, paths[0]);
    if (first < 0) return -1;
    b.cable = first;
    return add(b, paths[1]) < 0 ? -1 : first;
}

void simexchange::start() {
    // The exchange makes a second start do nothing; stop uses the same trick, so the destructor
    // may call it again.
    if (running_.exchange(true)) return;
    thread_ = std::thread([this] { run(); });
}

void simexchange::stop() {
    if (!running_.exchange(false)) return;
    thread_.join();
}

void simexchange::setnoise(double change, double lose, uint64_t seed) {
    std::lock_guard<std::mutex> hold(lock_);
    change_ = change;
    lose_ = lose;
    random_ = simrandom(seed);
}

void simexchange::unplug(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    modem &a = *modems_[size_t(m)];
    if (a.settings.cable >= 0 || (a.peer && a.peer->settings.cable >= 0)) {
        // The state stays call, so incall still reports true; serve sees cut and throws the bytes
        // away.
        a.cut = true;
        if (a.peer) a.peer->cut = true;
        return;
    }
    if (a.st == modem::state::call) {
        // hangup clears peer, so the partner is fetched first. It is told here rather than by
        // hangup, which keeps it to one message.
        modem *b = a.peer;
        hangup(a, false);
        result(a, "NO CARRIER");
        if (b) result(*b, "NO CARRIER");
    }
}

void simexchange::dial(int32_t m, const std::string &number) {
    std::lock_guard<std::mutex> hold(lock_);
    // Goes straight to the parser: the dial is neither echoed nor logged in commands, and deaf
    // lines don't swallow it, but a refuse entry still applies.
    command(*modems_[size_t(m)], "DT" + number, clock::now());
}

std::vector<std::string> simexchange::commands(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    return modems_[size_t(m)]->commands;
}

int32_t simexchange::escapes(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    return modems_[size_t(m)]->escapes;
}

bool simexchange::incall(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    return modems_[size_t(m)]->st == modem::state::call;
}

bool simexchange::online(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    const modem &a = *modems_[size_t(m)];
    return a.st == modem::state::call && a.datamode;
}

size_t simexchange::waiting(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    const modem &a = *modems_[size_t(m)];
    // A partner's lineout holds the bytes meant for this modem, while toport holds those that have
    // crossed the line.
    return a.toport.size() + (a.peer ? a.peer->lineout.size() : 0);
}

std::string simexchange::received(int32_t m) {
    std::lock_guard<std::mutex> hold(lock_);
    return modems_[size_t(m)]->received;
}

// ---- the exchange's thread --------------------------------------------------------------------

void simexchange::run() {
    // A modem answers at once, however busy the machine: the program gives its echo 200 ms, which
    // an ordinary thread beside a loaded machine's other work was seen to miss. Where the system
    // allows it, the exchange runs in the real-time class (it sleeps a millisecond a round).
    plat::realtimethread();
    while (running_.load()) {
        {
            // Held for one round and released before the sleep, so that callers on other threads
            // get their turn.
            std::lock_guard<std::mutex> hold(lock_);
            const clock::time_point now = clock::now();
            for (auto &m : modems_)
                serve(*m, now);
        }
        std::this_thread::sleep_for(1ms);
    }
}

void simexchange::serve(modem &m, clock::time_point now) {
    uint8_t bytes[256];
    const int32_t got = plat::serialdevread(m.device, bytes, int32_t(sizeof bytes));
    for (int32_t i = 0; i < got; ++i)
        fromport(m, bytes[i], now);

    // "+++" and a second of silence: command mode, the call kept.
    if (m.datamode && m.pluses == 3 && now - m.plusat >= kGuard) {
        // The call itself stays up, and ATO brings data mode back. The three pluses have already
        // gone into lineout as data, so the partner receives them too.
        m.datamode = false;
        m.pluses = 0;
        ++m.escapes;
        result(m, "OK");
    }

    // A dial's progress.
    if (m.st == modem::state::dialling && now >= m.due) {
        modem *target = m.peer;
        switch (m.pending) {
        case modem::outcome::nodialtone: result(m, "NO DIALTONE"), m.st = modem::state::idle; break;
        case modem::outcome::noanswer: result(m, "NO ANSWER"), m.st = modem::state::idle; break;
        case modem::outcome::busy: result(m, "BUSY"), m.st = modem::state::idle; break;
        case modem::outcome::ring:
            // Tested before the ring limit. With S0=1 and a dial at 0 ms, RING comes at 300 ms and
            // the connection at 800 ms. With S0=3 the rings come at 300, 800 and 1300 ms and the
            // call connects at 1800 ms; with S0=4 the caller gets NO ANSWER then instead.
            if (target && target->st == modem::state::ringing && target->s0 > 0 &&
                m.rings >= target->s0) {
                connect(m, *target);
            } else if (m.rings >= kRingsUnanswered || !target) {
                result(m, "NO ANSWER");
                m.st = modem::state::idle;
                if (target && target->st == modem::state::ringing) {
                    target->st = modem::state::idle;
                    target->peer = nullptr;
                }
                m.peer = nullptr;
            } else {
                ++m.rings;
                target->st = modem::state::ringing;
                // Lets an ATA on the ringing modem find its caller.
                target->peer = &m;
                result(*target, "RING");
                m.due = now + kRingPeriod;
            }
            break;
        case modem::outcome::none: break;
        }
        if (m.st != modem::state::dialling) m.pending = modem::outcome::none;
    }

    // The line: paced at the bit rate, damaged by the noise, held while the far modem is in
    // command mode or the cable is pulled.
    if (m.st == modem::state::call && m.peer) {
        // The first round of a call just starts the clock, so time before the call earns no
        // credit.
        if (m.lastpace == clock::time_point{}) m.lastpace = now;
        const double seconds = std::chrono::duration<double>(now - m.lastpace).count();
        m.lastpace = now;
        // A byte costs ten bits: 19200 bits a second is 1920 bytes, or about 1.9 for a round of
        // one millisecond. The cap of 64 keeps a late round or an idle line from releasing a large
        // burst.
        m.credit = std::min(m.credit + seconds * m.settings.bitrate / 10.0, 64.0);
        if (m.cut) m.lineout.clear();
        while (m.credit >= 1 && !m.lineout.empty() && m.peer->datamode) {
            uint8_t c = m.lineout.front();
            m.lineout.pop_front();
            m.credit -= 1;
            // A lost byte has already used its credit, so noise doesn't speed up the line.
            if (random_.chance(lose_)) continue;
            if (random_.chance(change_)) c = random_.byte();
            m.peer->toport.push_back(char(c));
        }
    } else {
        // Bytes left over from an ended call must not reach the next one.
        m.lineout.clear();
        m.credit = 0;
        m.lastpace = {};
    }

    if (!m.toport.empty()) {
        const int32_t put =
            plat::serialdevwrite(m.device, m.toport.data(), int32_t(m.toport.size()));
        // Nobody has the port open, or its line is full (nobody reads it): what comes is
        // lost, as on a real line, rather than held for whoever opens the port next.
        if (put <= 0)
            m.toport.clear();
        else
            m.toport.erase(0, size_t(put));
    }
}

// Takes one byte from the port. Its meaning depends on the state: data in a call, a cancel while
// dialling, otherwise part of a command line.
void simexchange::fromport(modem &m, uint8_t c, clock::time_point now) {
    if (m.st == modem::state::call && m.datamode) {
        m.received.push_back(char(c));
        // Bytes past this limit are dropped, though received still records them.
        if (m.lineout.size() < 65536) m.lineout.push_back(c);
        if (m.settings.cable >= 0 || (m.peer && m.peer->settings.cable >= 0)) return;
        // Three pluses, the first after a second of silence and each soon after the last.
        if (c == '+') {
            // lastdata is the time of the previous byte of any kind. A fourth plus falls through
            // to the last branch and resets the count, so "++++" is no escape.
            if (m.pluses == 0 && now - m.lastdata >= kGuard)
                m.pluses = 1;
            else if (m.pluses > 0 && m.pluses < 3 && now - m.plusat < kGuard)
                ++m.pluses;
            else
                m.pluses = 0;
            m.plusat = now;
        } else {
            m.pluses = 0;
        }
        m.lastdata = now;
        return;
    }
    if (m.st == modem::state::dialling) { // a key pressed while dialling cancels the call
        // The target is released only if it has begun to ring; before that it doesn't know of the
        // call.
        if (modem *target = m.peer; target && target->st == modem::state::ringing) {
            target->st = modem::state::idle;
            target->peer = nullptr;
        }
        m.st = modem::state::idle;
        m.pending = modem::outcome::none;
        m.peer = nullptr;
        result(m, "NO CARRIER");
        return;
    }
    // Comes before the echo and the line buffer, so a deaf line leaves no trace in commands
    // either.
    if (m.deafleft > 0) {
        if (c == '\r') --m.deafleft;
        return;
    }
    if (m.echo) tell(m, std::string(1, char(c)));
    if (c == '\r') {
        const std::string up = upper(m.line);
        // Finds AT anywhere in the line, so stray characters before it are skipped: "xxatz" gives
        // the command "z". A line without AT gets no answer.
        const size_t at = up.find("AT");
        if (at != std::string::npos) {
            const std::string text = m.line.substr(at + 2);
            m.commands.push_back(text);
            command(m, text, now);
        }
        m.line.clear();
    } else if (c == 8) {
        if (!m.line.empty()) m.line.pop_back();
    } else if (c != '\n' && m.line.size() < 256) {
        m.line.push_back(char(c));
    }
}

// Reads the text after AT from left to right: "E0S0=1" turns echo off, sets S0 to 1 and ends in a
// single OK. O, A and D return early because they give their own result, and the rest of the line
// is not run as commands.
void simexchange::command(modem &m, const std::string &text, clock::time_point now) {
    // Compares the whole line, ignoring case: refusing "Z" leaves "Z0" accepted.
    for (const std::string &refused : m.settings.refuse)
        if (upper(text) == upper(refused)) {
            result(m, "ERROR");
            return;
        }
    const std::string s = upper(text);
    // Reads digits at i and moves past them. No digits give 0, so "E" means "E0".
    auto number = [&](size_t &i) {
        int32_t v = 0;
        while (i < s.size() && std::isdigit(uint8_t(s[i])))
            v = v * 10 + (s[i++] - '0');
        return v;
    };
    for (size_t i = 0; i < s.size();) {
        const char c = s[i++];
        switch (c) {
        case 'Z': number(i), m.reset(); break;
        case 'E': m.echo = number(i) != 0; break;
        case 'Q': m.quiet = number(i) != 0; break;
        case 'V': m.verbose = number(i) != 0; break;
        case 'S': {
            const int32_t reg = number(i);
            if (i < s.size() && s[i] == '=') {
                ++i;
                const int32_t v = number(i);
                // Other registers are parsed and ignored, and a query gets OK without a value.
                if (reg == 0) m.s0 = v;
            } else if (i < s.size() && s[i] == '?') {
                ++i;
            }
            break;
        }
        case 'H':
            number(i);
            if (m.st == modem::state::call) hangup(m, true);
            break;
        case 'O':
            if (m.st == modem::state::call) {
                m.datamode = true;
                result(m, m.settings.connect);
            } else {
                result(m, "NO CARRIER");
            }
            return;
        case 'A':
            if (m.st == modem::state::ringing && m.peer)
                connect(*m.peer, m);
            else
                result(m, "NO CARRIER");
            return;
        case 'D': {
            std::string digits;
            // Takes the digits from the rest of the line and drops everything else: "T9,555-1234"
            // gives 95551234.
            for (size_t k = i; k < s.size(); ++k)
                if (std::isdigit(uint8_t(s[k]))) digits.push_back(s[k]);
            modem *target = find(digits);
            m.st = modem::state::dialling;
            m.rings = 0;
            m.peer = nullptr;
            m.due = now + kDialDelay;
            if (m.settings.nodialtone) {
                m.pending = modem::outcome::nodialtone;
            } else if (!target || target == &m) {
                m.pending = modem::outcome::noanswer;
                m.due = now + kDialDelay * 3;
            } else if (target->settings.busy || target->st != modem::state::idle) {
                m.pending = modem::outcome::busy;
            } else {
                m.pending = modem::outcome::ring;
                // The target stays idle until its first RING, one dial delay later.
                m.peer = target;
            }
            return;
        }
        case '&':
        case '\\':
        case '%':
        case '-':
        case '"':
        case '*':
            // Skips the letter after the prefix, which would otherwise run as a command of its
            // own: "&D2" would start a dial.
            if (i < s.size()) ++i;
            number(i);
            break;
        // Unknown letters are accepted with their number, so "M1" ends in OK.
        default: number(i); break;
        }
    }
    result(m, "OK");
}

void simexchange::result(modem &m, const std::string &text) {
    if (m.quiet) return;
    if (m.verbose) {
        tell(m, "\r\n" + text + "\r\n");
        return;
    }
    // The whole text has to match, so "CONNECT 9600/ARQ" gives 17 and not the 13 of "CONNECT
    // 9600".
    for (const numericresult &r : kNumeric)
        if (text == r.text) {
            tell(m, std::to_string(r.code) + "\r");
            return;
        }
    tell(m, "1\r"); // a connect the table does not list
}

void simexchange::tell(modem &m, const std::string &bytes) {
    m.toport += bytes;
}

// Frees both sides of the link, so neither keeps a pointer to a modem that has moved on. The
// modem's own result is left to the caller: ATH ends in OK, unplug reports NO CARRIER.
void simexchange::hangup(modem &m, bool tellpeer) {
    if (modem *b = m.peer) {
        b->st = modem::state::idle;
        b->datamode = false;
        b->peer = nullptr;
        if (tellpeer) result(*b, "NO CARRIER");
    }
    m.st = modem::state::idle;
    m.datamode = false;
    m.peer = nullptr;
}

void simexchange::connect(modem &a, modem &b) {
    for (modem *e : {&a, &b}) {
        e->st = modem::state::call;
        e->datamode = true;
        e->pending = modem::outcome::none;
        e->lineout.clear();
        e->pluses = 0;
        // Counts as the last data, so the silence before "+++" has to begin after the connect.
        e->lastdata = clock::now();
    }
    a.peer = &b;
    b.peer = &a;
    // Queued before any call data can be, so each port sees its connect result first.
    result(a, a.settings.connect);
    result(b, b.settings.connect);
}

simexchange::modem *simexchange::find(const std::string &digits) {
    for (auto &m : modems_) {
        const std::string &n = m->settings.number;
        // Matches on the end of the dialled digits, so a prefix is allowed: 95551234 reaches
        // 5551234. If several match, the one added first wins; a modem without a number can't be
        // called.
        if (!n.empty() && digits.size() >= n.size() &&
            digits.compare(digits.size() - n.size(), n.size(), n) == 0)
            return m.get();
    }
    return nullptr;
}
