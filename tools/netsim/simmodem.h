// Simulated Hayes modems for tests. Each modem sits on the far end of a test serial line
// (plat::testlineopen: unlike a pseudo-terminal's, its bytes are not held up by the kernel on a
// busy machine) whose path a serial port opens, in this process or another; an exchange joins
// the modems by telephone number and carries their calls at a set bit rate, with seeded line noise
// and drops. The modems answer AT commands (echo, verbose or numeric results, S-registers,
// dialling, answering, hanging up), honour "+++" between guard times and can be told to refuse
// commands, to be busy, to have no dial tone or to be deaf for a while. A modem in cable mode is a
// plain line to its partner (a null-modem cable): every byte passes, nothing is a command.
//
// The exchange runs on its own thread in real time once started; the calls below may be made
// from any thread.
#pragma once

#include "netsim/random.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {
struct SerialDevice;
}

struct simmodemsettings {
    std::string number;                        // the number that rings it
    std::string connect = "CONNECT 14400/ARQ"; // its connect result
    uint32_t bitrate = 19200;                  // bits a second on the line
    bool nodialtone = false;                   // its own line is dead
    bool busy = false;                         // calls to it find it busy
    bool autoanswer = false;                   // S0=1 from the start
    std::vector<std::string> refuse;           // commands (after "AT") it answers ERROR
    int32_t deaflines = 0;                     // the first command lines get no echo and no answer
    int32_t cable = -1; // cable mode: the modem at the other end of the cable
};

class simexchange {
public:
    simexchange();
    ~simexchange();
    simexchange(const simexchange &) = delete;
    simexchange &operator=(const simexchange &) = delete;

    // A new modem; path gets the path a serial port opens. -1 on failure.
    int32_t add(const simmodemsettings &settings, std::string &path);
    // Two new modems joined by a null-modem cable at bitrate bits a second; paths get the paths
    // of their ports. The first one's index, or -1 on failure.
    int32_t addcable(uint32_t bitrate, std::string (&paths)[2]);
    void start();
    void stop();

    // Line faults while a call or cable carries data: per byte, the chance it is changed and
    // the chance it is lost.
    void setnoise(double change, double lose, uint64_t seed);
    // Cuts modem m's call or cable (a call's two modems say NO CARRIER).
    void unplug(int32_t m);
    // Modem m dials number as if typed "ATDT<number>".
    void dial(int32_t m, const std::string &number);

    // What modem m has seen: command lines, escapes to command mode by "+++", whether it is in
    // a call (and in data mode), and every byte its port sent it.
    std::vector<std::string> commands(int32_t m);
    int32_t escapes(int32_t m);
    bool incall(int32_t m);
    bool online(int32_t m);
    std::string received(int32_t m);
    // Bytes on their way to modem m's port: on the line from its partner, or not yet written.
    size_t waiting(int32_t m);

private:
    struct modem;
    using clock = std::chrono::steady_clock;

    void run();
    void serve(modem &m, clock::time_point now);
    void fromport(modem &m, uint8_t c, clock::time_point now);
    void command(modem &m, const std::string &line, clock::time_point now);
    void result(modem &m, const std::string &text);
    void tell(modem &m, const std::string &bytes);
    void hangup(modem &m, bool tellpeer);
    void connect(modem &a, modem &b);
    modem *find(const std::string &digits);

    std::mutex lock_;
    std::vector<std::unique_ptr<modem>> modems_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    simrandom random_{1};
    double change_ = 0, lose_ = 0;
};
