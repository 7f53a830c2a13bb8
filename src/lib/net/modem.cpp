#include "lib/net/modem.h"

#include "lib/net/netconnection.h"
#include "lib/net/serial.h"
#include "lib/sys/timer.h"
#include "lib/sys/util.h"

#include <algorithm>
#include <cstring>
#include <string_view>

const modemresponseentry modemresponses[20] = {
    {"OK", "_0_", 0},
    {"CONNECT", "_1_", 1},
    {"RING", "_2_", 2},
    {"NO CARRIER", "_3_", 3},
    {"ERROR", "_4_", 4},
    {"CONNECT 1200", "_5_", 5},
    {"NO DIALTONE", "_6_", 6},
    {"NO DIAL TONE", "_6_", 6},
    {"BUSY", "_7_", 7},
    {"NO ANSWER", "_8_", 8},
    {"CONNECT 2400", "_10_", 10},
    {"CONNECT 9600", "_13_", 13},
    {"CONNECT 9600/ARQ", "_17_", 17},
    {"CONNECT 9600/HST", "_23_", 23},
    {"CONNECT 9600/ARQ/HST", "_27_", 27},
    {"CONNECT 14400", "_25_", 25},
    {"CONNECT 14400/ARQ", "_26_", 26},
    {"CONNECT 14400/HST", "_35_", 35},
    {"CONNECT 14400/ARQ/HST", "_36_", 36},
    {"CONNECT 28800", "_107_", 107},
};

int32_t (*modemabortpoll)() = nullptr;
bool modemnumericmode = false;

namespace {

constexpr int32_t LINEMAX = 40;   // a longer line is no response
constexpr size_t ECHOWINDOW = 64; // the echo is looked for in the last bytes read
char glast[LINEMAX + 1] = "";     // main thread only, like every call here

uint32_t rate() {
    const int32_t hz = TIMERHZ.load();
    return uint32_t(hz > 0 ? hz : 100);
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// Ends a wait early: the user's abort, or the line gone.
bool interrupted(int32_t port) {
    return (modemabortpoll && modemabortpoll()) || serialhungup(port);
}

// The system tasks for ticks, a tick at a time; false when the wait was cut short.
bool pause(int32_t port, uint32_t ticks) {
    const uint32_t start = timerticks();
    while (ticksince(start) < ticks) {
        if (systemtaskwait(1) < 0 || interrupted(port)) return false;
    }
    return true;
}

int32_t readbyte(int32_t port, char &c) {
    uint8_t b;
    if (serialread(port, 1, &b) != 1) return 0;
    c = char(b);
    return 1;
}

int32_t send(int32_t port, const char *text) {
    return serialwrite(port, int32_t(std::strlen(text)), text);
}

// A command and its response within two seconds: the response, or 4 when not echoed.
int32_t commandanswer(int32_t port, const char *command) {
    if (!modemcommand(port, command, false)) return MODEM_ERROR;
    return modemresponse(port, rate() * 2);
}

} // namespace

const char *modemlastresponse() {
    return glast;
}

void modemforgetresponse() {
    glast[0] = 0;
}

void modemsetresponse(const char *text) {
    strprintf(glast, "%s", text ? text : "");
}

int32_t modemclassify(const char *line, const modemresponseentry **entry) {
    if (entry) *entry = nullptr;
    const std::string_view text(line ? line : "");
    // Texts: the longest that starts the line and is not followed by more digits (so
    // "CONNECT 14400/ARQ" is not a plain CONNECT, nor "CONNECT 24000" a CONNECT 2400).
    const modemresponseentry *best = nullptr;
    for (const modemresponseentry &r : modemresponses) {
        const size_t n = std::strlen(r.text);
        if (text.size() < n || text.compare(0, n, r.text) != 0) continue;
        if (text.size() > n && digit(text[n])) continue;
        if (!best || n > std::strlen(best->text)) best = &r;
    }
    if (best) {
        if (entry) *entry = best;
        return best->code;
    }
    // Numbers: one to three digits and nothing else.
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), digit)) return -1;
    int32_t value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    char numeric[8];
    strprintf(numeric, "_%d_", int(value));
    for (const modemresponseentry &r : modemresponses)
        if (std::strcmp(r.numeric, numeric) == 0) {
            modemnumericmode = true;
            if (entry) *entry = &r;
            return r.code;
        }
    if (!modemnumericmode) return -1;
    return value >= 10 ? MODEM_CONNECT : value;
}

int32_t modemcommand(int32_t port, const char *command, bool purgesend) {
    const size_t length = command ? std::strlen(command) : 0;
    if (length == 0 || length > size_t(MODEM_COMMANDMAX)) return 0;
    if (purgesend) serialpurgeout(port);
    if (!pause(port, rate() / 10)) return 0;
    serialpurgein(port);
    char line[MODEM_COMMANDMAX + 2];
    strprintf(line, "%s\r", command);
    if (!send(port, line)) return 0;
    // The window runs from the command's going out: sent here, not when the port's thread next
    // runs, and the port read here again before the window is given up.
    serialtransfernow(port);
    nettrace(nettracelevel, 3, "Modem command", 0, port);
    // The echo may come amid other bytes: look for it in a window that slides over the last
    // bytes read.
    char window[ECHOWINDOW + 1];
    size_t held = 0;
    // The time is looked at only when nothing is waiting: a reader that was kept from running
    // past the window still reads what came within it (at most a ring's worth past its end).
    const uint32_t start = timerticks();
    int32_t late = 0;
    for (;;) {
        char c;
        if (!readbyte(port, c)) {
            if (ticksince(start) >= rate() / 5) {
                serialtransfernow(port);
                if (!readbyte(port, c)) break;
            } else {
                if (systemtaskwait(1) < 0 || interrupted(port)) break;
                continue;
            }
        }
        if (ticksince(start) >= rate() / 5 && ++late > SERIALRING) break;
        if (held == ECHOWINDOW) {
            std::memmove(window, window + 1, ECHOWINDOW - 1);
            --held;
        }
        window[held++] = c;
        window[held] = 0;
        if (held >= length && std::strstr(window, command)) return 1;
    }
    nettrace(nettracelevel, 3, "failed to get echo from modem", 0, port);
    return 0;
}

int32_t modemresponse(int32_t port, uint32_t ticks) {
    char line[LINEMAX + 1];
    int32_t length = 0;
    bool overlong = false;
    // As for the echo: what came within the time is read, a ring's worth at most past it.
    const uint32_t start = timerticks();
    int32_t late = 0;
    for (;;) {
        char c;
        if (!readbyte(port, c)) {
            if (ticksince(start) >= ticks) {
                serialtransfernow(port);
                if (!readbyte(port, c)) break;
            } else {
                if (systemtaskwait(1) < 0 || interrupted(port)) break;
                continue;
            }
        }
        if (ticksince(start) >= ticks && ++late > SERIALRING) break;
        if (c == '\r' || c == '\n') {
            if (length > 0 && !overlong) {
                line[length] = 0;
                const modemresponseentry *entry = nullptr;
                const int32_t code = modemclassify(line, &entry);
                if (code >= 0) {
                    strprintf(glast, "%s", entry ? entry->text : line);
                    pause(port, rate() / 4); // the modem settles after it speaks
                    return code;
                }
            }
            length = 0;
            overlong = false;
        } else if (uint8_t(c) >= 0x20) {
            if (length < LINEMAX)
                line[length++] = c;
            else
                overlong = true;
        }
    }
    return -1;
}

int32_t modemattention(int32_t port) {
    nettrace(nettracelevel, 3, "getting modem attention", 0, port);
    if (!pause(port, rate() * 3 / 2)) return 0;
    send(port, "+++");
    if (!pause(port, rate() * 3 / 2)) return 0;
    send(port, "ATE1\r");
    if (!pause(port, rate() / 4)) return 0;
    serialpurgein(port);
    if (modemcommand(port, "AT", false) && modemresponse(port, rate() * 2) == MODEM_OK) {
        nettrace(nettracelevel, 3, "modem is attentive", 0, port);
        return 1;
    }
    nettrace(nettracelevel, 3, "could not get modem attention", 0, port);
    return 0;
}

int32_t modeminit(int32_t port, const char *string) {
    const int32_t first = commandanswer(port, string);
    if (first != MODEM_OK) return first;
    return commandanswer(port, "ATE1Q0X4");
}

int32_t modemreset(int32_t port) {
    return modeminit(port, "ATZS7=60S11=55");
}

int32_t modemhangup(int32_t port) {
    return commandanswer(port, "ATH0");
}

bool modemdialable(const char *number) {
    if (!number) return false;
    for (const char *p = number; *p; ++p)
        if (!digit(*p) && !std::strchr("*#,W@!PT -()", *p)) return false;
    return true;
}

bool makedialstring(char *out, size_t size, const char *prefix, const char *number, bool tone) {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!number || !modemdialable(number) || (prefix && !modemdialable(prefix))) return false;
    char built[MODEM_DIALMAX + 2];
    const int32_t n = tone && prefix && *prefix ? strprintf(built, "%s,%s", prefix, number)
                                                : strprintf(built, "%s", number);
    if (n > MODEM_DIALMAX || size_t(n) >= size) return false;
    std::memcpy(out, built, size_t(n) + 1);
    return true;
}

int32_t modemdial(int32_t port, const char *number, const char *dialcommand, bool tone) {
    if (!number || !modemdialable(number) || std::strlen(number) > size_t(MODEM_DIALMAX)) return 0;
    if (!dialcommand || !*dialcommand) dialcommand = "ATD";
    char command[MODEM_COMMANDMAX + 2];
    if (strprintf(command, "%s%s%s", dialcommand, tone ? "T" : "P", number) > MODEM_COMMANDMAX)
        return 0;
    modemhangup(port);
    return modemcommand(port, command, true);
}

int32_t modemanswer(int32_t port) {
    modemhangup(port);
    return modemcommand(port, "ATS0=1", true);
}

int32_t modemspeakeroff(int32_t port) {
    return commandanswer(port, "ATM0");
}

int32_t modemwaitconnect(int32_t port) {
    const int32_t r = modemresponse(port, rate() / 4);
    if (r == MODEM_OK || r == MODEM_RING || r < 0) return 0;
    if (r == MODEM_CONNECT || r == 5) return r;
    if (r < 10) return MODEM_ERROR;
    return r;
}

int32_t modemdialplain(int32_t port, const char *number) {
    if (!number || !modemdialable(number) || std::strlen(number) > size_t(MODEM_DIALMAX)) return 0;
    char command[MODEM_COMMANDMAX + 2];
    strprintf(command, "ATD%s", number);
    modemhangup(port);
    return modemcommand(port, command, true);
}

int32_t modemdialtone(int32_t port) {
    modemhangup(port);
    return commandanswer(port, "ATD");
}

int32_t modemanswernow(int32_t port) {
    return send(port, "ATA\r") ? 1 : 0;
}
