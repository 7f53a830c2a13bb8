#include "platform/system.h"

#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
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

void debugbreak() {
    std::raise(SIGTRAP);
}

void messagebox(const char *caption, const char *text) {
    if (MessageSink sink = gsink.load()) {
        sink(caption, text);
        return;
    }
    // The text goes to standard error in every case, so that it is kept with the program's log.
    std::fprintf(stderr, "%s\n%s\n", caption, text);
    std::fflush(stderr);
    if (displaywanted())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
}

void setmessagesink(MessageSink sink) {
    gsink.store(sink);
}

void exitprocess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

} // namespace plat
