#include "platform/system.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace plat {

namespace {
std::atomic<MessageSink> gsink{nullptr};
}

void debugwrite(const char *text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void messagebox(const char *caption, const char *text) {
    if (MessageSink sink = gsink.load()) {
        sink(caption, text);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
}

void setmessagesink(MessageSink sink) { gsink.store(sink); }

void exitprocess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

} // namespace plat
