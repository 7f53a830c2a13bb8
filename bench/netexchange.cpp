// One lock-step input exchange with its rings full: the link's input ring holds fifteen
// messages of eight records each, waiting; the exchange takes what the step ring has room for,
// makes this frame's record and sends it. It runs on the timer thread every third tick and must
// never hold that thread up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "benchquick.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/league/options.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "lib/sys/thread.h"
#include "platform/packetlink.h"

namespace {

void Put(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void ExchangeWithFullRings(benchmark::State &state) {
    initthreads();
    plat::PacketLink *mine = nullptr, *theirs = nullptr;
    plat::packetlinkpair(&mine, &theirs);
    gMatch = MatchState{};
    gMatch.networkGame = 1;
    gGameOptions.networkLink = 1;
    CTRL_ResetInputTables();
    NET_OpenStandInLink(theirs, {});
    NET_InputExchangeOn();

    uint32_t next = 0; // the next frame the other machine sends
    uint64_t taken = 0;
    std::vector<uint8_t> message(2 + 64);
    for (auto _ : state) {
        // Fill: fifteen messages fit the link's ring.
        for (int m = 0; m < 15; ++m) {
            message[0] = 2;
            message[1] = uint8_t(message.size());
            for (uint32_t r = 0; r < 8; ++r) {
                Put(message, 2 + 8 * r, next + r, 4);
                Put(message, 6 + 8 * r, 0x0005, 2);
                Put(message, 8 + 8 * r, 0, 2);
            }
            if (plat::packetlinksend(mine, message.data(), int32_t(message.size())) == 1) next += 8;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        uint8_t drain[256];
        while (plat::packetlinkreceive(mine, drain, sizeof drain) > 0) {
        }

        const uint32_t before = NET_ExchangeCounts().framesReceived;

        const auto start = std::chrono::steady_clock::now();
        NET_ExchangeInput();
        taken += NET_ExchangeCounts().framesReceived - before;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        // The steps use every frame that came, so the next exchange finds room again.
        const NetExchangeCounts c = NET_ExchangeCounts();
        for (uint32_t f = c.consumedFrame; f < c.framesReceived; ++f) {
            NET_StepConsumed();
            NET_StepConsumed();
        }
    }
    // Records taken by one exchange, on average (120 when every ring was full).
    state.counters["records"] = double(taken) / double(state.iterations());
    NET_InputExchangeOff();
    NET_Close();
    plat::packetlinkclose(mine);
}
BENCHMARK(ExchangeWithFullRings)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(benchiterations(500));

} // namespace
