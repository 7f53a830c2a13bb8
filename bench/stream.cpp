// The stream reader: sustained read rate through a ring to a client, the latency of a purge and
// restart while another file streams, and the cost of the queues' calls.
#include "lib/sys/stream.h"
#include "lib/sys/file.h"
#include "lib/sys/memory.h"
#include "lib/sys/queue.h"
#include "lib/sys/thread.h"
#include "mkdata/streamwriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Setup {
    std::filesystem::path dir;
    Setup() {
        initthreads();
        initmemmansize(400, 16 << 20);
        dir = std::filesystem::temp_directory_path() / "streambench";
        std::filesystem::create_directories(dir);
    }
    ~Setup() {
        closefilehandles();
        restorememman();
        std::filesystem::remove_all(dir);
    }
    std::string file(const std::string &name, int32_t chunks, int32_t payload) {
        std::vector<StreamChunk> list(size_t(chunks),
                                      {"DATA", std::vector<uint8_t>(size_t(payload), 0x5A)});
        const std::vector<uint8_t> bytes = writestreamfile(list);
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
};

// Takes chunks until the end mark; the bytes of payload taken.
int64_t drain(cdstream *s) {
    int64_t total = 0;
    for (;;) {
        const intptr_t r = streamgetchunk(s);
        if (r == STREAMCHUNK_END || r == STREAMCHUNK_FAILED) return total;
        if (r == STREAMCHUNK_NONE) {
            std::this_thread::yield();
            continue;
        }
        const auto *chunk = reinterpret_cast<const uint8_t *>(r);
        total += int64_t(chunk[4] | chunk[5] << 8 | chunk[6] << 16 | chunk[7] << 24) - 8;
        streamsignal(s, reinterpret_cast<void *>(r));
    }
}

// 16 MiB of chunks streamed through a 256 KiB ring (reads of 64 KiB) to a client that releases
// each chunk at once. The file sits in the page cache after the first round, so this is the
// reader's own rate: reads, routing, copies into the ring and the hand-over to the client.
void BM_StreamSustainedRead(benchmark::State &state) {
    Setup setup;
    const int32_t payload = int32_t(state.range(0));
    const int32_t chunks = int32_t((16 << 20) / (payload + 8));
    const std::string path = setup.file("sustained.str", chunks, payload);
    cdstream *main = opencdstream(256 << 10, 64 << 10, 0, 1);
    int64_t bytes = 0;
    for (auto _ : state) {
        purgestartstreamcode1(main, path.c_str());
        bytes += drain(main);
    }
    delstream(main);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_StreamSustainedRead)
    ->Arg(2040)
    ->Arg(16376)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A file streams into a full 64 KiB ring; then a purge starts another, and the clock runs until
// the client holds the new file's first chunk.
void BM_StreamPurgeRestart(benchmark::State &state) {
    Setup setup;
    const std::string busy = setup.file("busy.str", 400, 4088);
    const std::string next = setup.file("next.str", 4, 4088);
    cdstream *main = opencdstream(64 << 10, 16 << 10, 0, 1);
    for (auto _ : state) {
        purgestartstreamcode1(main, busy.c_str());
        while (!streamreaderwaiting(main))
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        purgestartstreamcode1(main, next.c_str());
        intptr_t r;
        while ((r = streamgetchunk(main)) == STREAMCHUNK_NONE)
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        streamsignal(main, reinterpret_cast<void *>(r));
        drain(main);
    }
    delstream(main);
}
BENCHMARK(BM_StreamPurgeRestart)->UseManualTime()->Unit(benchmark::kMicrosecond);

struct Item {
    qlink link;
    uint32_t key;
};

uint32_t bykey(void *e, uintptr_t) {
    return static_cast<Item *>(e)->key;
}

// One append and one pop, uncontended: the cost of the lock and the links.
void BM_QueueBottomPop(benchmark::State &state) {
    initthreads();
    queue q;
    qinit(&q, nullptr, 0);
    Item item{};
    for (auto _ : state) {
        qbottom(&q, &item);
        benchmark::DoNotOptimize(qpop(&q));
    }
    qfree(&q);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueBottomPop);

// Priority inserts into a queue of 64 elements, then the head taken: the walk dominates.
void BM_QueueInsert64(benchmark::State &state) {
    initthreads();
    queue q;
    qinit(&q, bykey, 0);
    std::vector<Item> items(65);
    for (uint32_t i = 0; i < 64; ++i) {
        items[i].key = i * 2;
        qinsert(&q, &items[i]);
    }
    uint32_t next = 0;
    for (auto _ : state) {
        Item &it = items[64];
        it.key = (next += 37) % 128;
        qinsert(&q, &it);
        qremove(&q, &it);
    }
    qfree(&q);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueInsert64);

} // namespace
