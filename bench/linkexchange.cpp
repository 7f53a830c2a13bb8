// The lock-step input exchange over each carrier of the game link: two link probes, each a
// process of its own on the real link code, send nothing but an input record every 3 ticks for
// a while, over a simulated serial cable and two simulated modems in a call (both at the game's
// line rate, losing bytes at a set chance) and over the loopback network. Reported per run: the
// round trip of a record in ticks, the ticks the exchange stalled a minute (a record later than
// 6 ticks after the one before: the game's frame waits), and on the serial lines the bytes a
// second one side sends against what the line carries.
//
// Loss on a byte stream is set per byte so that an input packet (its header, the frame's two
// bytes and the 16-byte record: 24 bytes on the line) is lost at the named chance. The network's
// datagrams go straight from one probe to the other (the game's listing gives the host's own
// address, so no lossy relay can sit between): each probe loses the datagrams it sends, once
// its link is open, at the named chance through the UDP transport's test hook.
// GAME_LINKBENCH_SECONDS sets a run's length (default 20; 2 in the short pass).
#include "netsim/simmodem.h"
#include "platform/udp.h"

#include <benchmark/benchmark.h>

#include "benchquick.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifndef GAME_LINKPROBE
#error "bench_linkexchange needs the link probe's path"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kLineRate = 19200; // bits a second: the game's serial and modem lines
constexpr int kPacketBytes = 24; // an input packet on the line

int Seconds() {
    const char *v = std::getenv("GAME_LINKBENCH_SECONDS");
    // The short pass only shows that each carrier's run goes to its end.
    return v && std::atoi(v) > 0 ? std::atoi(v) : benchquick() ? 2 : 20;
}

long Value(const std::string &text, const std::string &key) {
    const size_t at = text.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::atol(text.c_str() + at + key.size() + 2);
}

std::string ReadText(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a probe; its output goes to log.
std::thread Probe(const std::string &env, const std::string &args, const fs::path &log) {
    const std::string command =
        env + " '" GAME_LINKPROBE "' --inputs " + args + " > '" + log.string() + "' 2>&1";
    return std::thread([command] { [[maybe_unused]] int rc = std::system(command.c_str()); });
}

// Both probes' figures into the benchmark's counters; false when either run failed.
bool Report(benchmark::State &state, const fs::path &dir, int seconds) {
    double rtt = 0, stall = 0;
    for (const char *name : {"a", "b"}) {
        const std::string text = ReadText(dir / (std::string(name) + ".log"));
        const size_t stats = text.find("stats");
        if (stats == std::string::npos || Value(text, "bad") != 0 ||
            Value(text, "inputsheard") < 10) {
            state.SkipWithError(("probe " + std::string(name) + ": " + text).c_str());
            return false;
        }
        const std::string line = text.substr(stats, text.find('\n', stats) - stats);
        rtt += double(Value(line, "rtt")) / 2;
        stall += double(Value(line, "stall")) / 2;
    }
    state.counters["rtt_ticks"] = rtt;
    state.counters["stall_ticks_per_min"] = stall * 60.0 / seconds;
    return true;
}

// The cable (kind 0) or the modems (kind 1), losing packets at loss (a fraction).
void SerialRun(benchmark::State &state, bool modem, double loss) {
    const int seconds = Seconds();
    for (auto _ : state) {
        const fs::path dir =
            fs::temp_directory_path() /
            ("linkbench-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        simexchange line;
        simmodemsettings a, b;
        a.bitrate = b.bitrate = kLineRate;
        std::string paths[2];
        if (modem) {
            a.number = "4441111";
            b.number = "5551234";
        } else {
            b.cable = 0;
        }
        if (line.add(a, paths[0]) != 0 || line.add(b, paths[1]) != 1) {
            state.SkipWithError("no test serial lines");
            break;
        }
        const double byteLoss = 1 - std::pow(1 - loss, 1.0 / kPacketBytes);
        line.setnoise(0, byteLoss, 1998);
        line.start();
        const std::string kind = modem ? "--kind modem --number 5551234" : "--kind cable";
        const std::string run = " --port 0 --seconds " + std::to_string(seconds);
        // The modem on the second line answers (the number is its own), the first dials it.
        std::thread first = Probe("VARNOBY_SERIAL0='" + paths[1] + "'",
                                  kind + " --role " + (modem ? "0" : "1") + run, dir / "a.log");
        if (modem) std::this_thread::sleep_for(std::chrono::seconds(1)); // answering first
        std::thread second = Probe("VARNOBY_SERIAL0='" + paths[0] + "'",
                                   kind + " --role " + (modem ? "1" : "2") + run, dir / "b.log");
        first.join();
        second.join();
        line.stop();
        if (Report(state, dir, seconds)) {
            const double bytes = double(line.received(0).size()) / seconds;
            state.counters["bytes_per_s"] = bytes;
            state.counters["line_bytes_per_s"] = kLineRate / 10.0;
        }
        fs::remove_all(dir);
    }
}

void BM_Cable(benchmark::State &state) {
    SerialRun(state, false, state.range(0) / 100.0);
}
void BM_Modem(benchmark::State &state) {
    SerialRun(state, true, state.range(0) / 100.0);
}

void BM_Network(benchmark::State &state) {
    const int seconds = Seconds();
    for (auto _ : state) {
        const fs::path dir =
            fs::temp_directory_path() /
            ("linkbench-net-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
        plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
        const std::string env = "VARNOBY_NET_BROADCAST=127.255.255.255 VARNOBY_NET_ADVERTISE=" +
                                std::to_string(plat::udpport(s));
        plat::udpclose(s);
        const std::string run = " --kind net --seconds " + std::to_string(seconds) + " --loss " +
                                std::to_string(state.range(0));
        std::thread host = Probe(env, "--role 1" + run, dir / "a.log");
        std::this_thread::sleep_for(std::chrono::seconds(2)); // hosting before the joiner looks
        std::thread joiner = Probe(env, "--role 0" + run, dir / "b.log");
        host.join();
        joiner.join();
        Report(state, dir, seconds);
        fs::remove_all(dir);
    }
}

} // namespace

// Each carrier at 0, 1 and 5 % loss; the short pass runs each carrier once, on a clean line:
// a lossy line's dialogue on the real clock, beside the other tests in the sanitizer build,
// may not open, and the figures are this benchmark's business, not that pass's.
void Losses(benchmark::internal::Benchmark *b) {
    b->Arg(0);
    if (!benchquick()) b->Arg(1)->Arg(5);
    b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}
BENCHMARK(BM_Cable)->Apply(Losses);
BENCHMARK(BM_Modem)->Apply(Losses);
BENCHMARK(BM_Network)->Apply(Losses);
