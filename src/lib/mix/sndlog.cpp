/*
 * Formats each sound error, keeps the newest text under a lock, counts it and traces it with its
 * place in the source.
 */
#include "lib/mix/sndlog.h"

#include "lib/sys/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

int32_t tracesound = 1;
std::atomic<int32_t> snderrorcount{0};

namespace {
std::mutex lastlock;
char lasttext[256];
thread_local char copy[256];
} // namespace

const char *snderrortext() {
    std::lock_guard<std::mutex> hold(lastlock);
    // Copied into a buffer of the calling thread, so the pointer outlives the lock and its text
    // holds until that thread asks again.
    std::snprintf(copy, sizeof copy, "%s", lasttext);
    return copy;
}

void snderrorat(const char *module, int32_t line, const char *format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    {
        std::lock_guard<std::mutex> hold(lastlock);
        std::snprintf(lasttext, sizeof lasttext, "%s", text);
    }
    snderrorcount.fetch_add(1, std::memory_order_relaxed);
    dbgprintf(&tracesound, 1, "%s(%d): %s", module, int(line), text);
}
