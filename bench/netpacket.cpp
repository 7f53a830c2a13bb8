// Packets through the packet layer between two ends on an in-memory line, each end sending
// 20,000 packets of 4..128 bytes to the other, the line stepped one tick at a time as fast as
// the processor goes: clean, and with 10 % of packets lost.
#include "lib/net/packet.h"
#include "lib/sys/memory.h"
#include "lib/sys/thread.h"
#include "netsim/pktpair.h"

#include "benchquick.h"
#include <benchmark/benchmark.h>

namespace {

void setup() {
    static bool done = false;
    if (done) return;
    done = true;
    initthreads();
    initmemmansize(4000, 16 * 1024 * 1024);
}

void BM_PacketPair(benchmark::State &state) {
    setup();
    pairoptions o;
    o.kind = state.range(0) ? simkind::datagram : simkind::stream;
    o.packets = 20000;
    o.plan.loss = double(state.range(1)) / 100;
    o.sendlimit = 16;
    int64_t delivered = 0, ticks = 0;
    for (auto _ : state) {
        const pairresult r = runpacketpair(o);
        if (!r.complete || !r.faithful) state.SkipWithError(r.error.c_str());
        delivered += r.delivered[0] + r.delivered[1];
        ticks += r.ticks;
    }
    state.counters["packets/s"] =
        benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
    state.counters["packets/tick"] = double(delivered) / double(ticks ? ticks : 1);
}
// (carrier: 0 stream, 1 datagram; loss in per cent)
BENCHMARK(BM_PacketPair)
    ->Args({0, 0})
    ->Args({0, 10})
    ->Args({1, 0})
    ->Args({1, 10})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchrepetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace
