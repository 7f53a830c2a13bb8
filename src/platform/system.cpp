#include "platform/system.h"

#include "platform/thread.h"
#include "platform/windowbackend.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {
std::atomic<MessageSink> gsink{nullptr};

// Interrupt requests: the signal handler only writes the signal's number into a pipe (nothing
// else is safe there); a thread of its own reads it and calls the program's handler.
std::atomic<InterruptHandler> ginterrupt{nullptr};
std::atomic<unsigned> ggracems{kInterruptGraceMs};
int gsignalpipe[2] = {-1, -1};

// Requests taken up so far, and the wake-up of message boxes waiting for their user: a request
// ends the wait of every box that is up.
std::mutex gboxlock;
std::condition_variable gboxwake;
uint64_t grequests = 0; // guarded by gboxlock

extern "C" void onsignal(int signo) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signo);
    if (::write(gsignalpipe[1], &number, 1) < 0) {
        // Nothing can be done about a full pipe: a request is already waiting.
    }
    // The next request of the kind ends the process at once, as it does by default.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(signo, &plain, nullptr);
    errno = saved;
}

void watchsignals(void *) {
    for (;;) {
        unsigned char number = 0;
        const ssize_t n = ::read(gsignalpipe[0], &number, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        InterruptHandler handler = ginterrupt.load();
        if (!handler) continue;
        {
            std::lock_guard<std::mutex> hold(gboxlock);
            ++grequests;
        }
        gboxwake.notify_all();
        handler();
        // The orderly end ends the process, this thread with it; still here after the grace,
        // the request is carried out as the signal's default would.
        std::this_thread::sleep_for(std::chrono::milliseconds(ggracems.load()));
        if (!ginterrupt.load()) continue;
        struct sigaction plain {};
        plain.sa_handler = SIG_DFL;
        sigemptyset(&plain.sa_mask);
        ::sigaction(number, &plain, nullptr);
        ::kill(::getpid(), number);
    }
}

// A signal the program was started with ignored (a background job's Ctrl-C) stays ignored.
void catchsignals(bool on) {
    static const bool ignored[2] = {
        [] {
            struct sigaction old {};
            return ::sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
        }(),
        [] {
            struct sigaction old {};
            return ::sigaction(SIGTERM, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
        }(),
    };
    const int signals[2] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; ++i) {
        if (ignored[i]) continue;
        struct sigaction action {};
        action.sa_handler = on ? onsignal : SIG_DFL;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signals[i], &action, nullptr);
    }
}

// SDL may show a box from a child process that it forks (the X11 box does): the child is told
// to end with the thread that shows the box, so that a box the program stopped waiting for
// goes with the program instead of staying on the screen.
thread_local bool tshowingbox = false;
std::atomic<pid_t> gboxparent{0};

void boxforked() {
    if (!tshowingbox) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The program may have ended between the fork and the line above.
    if (::getppid() != gboxparent.load()) ::_exit(0);
}

void showbox(const char *caption, const char *text) {
    static std::once_flag once;
    std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, boxforked); });
    gboxparent.store(::getpid());
    tshowingbox = true;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
    tshowingbox = false;
}

} // namespace

void debugwrite(const char *text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void killself() {
    std::raise(SIGKILL);
    std::_Exit(137); // not reached: the signal cannot be caught
}

void debugbreak() {
    std::raise(SIGTRAP);
}

bool messagebox(const char *caption, const char *text) {
    const MessageSink sink = gsink.load();
    if (!sink) {
        // The text goes to standard error in every case, so that it is kept with the program's
        // log.
        std::fprintf(stderr, "%s\n%s\n", caption, text);
        std::fflush(stderr);
        if (!displaywanted()) return true;
    }
    // The box is shown by a thread of its own while the caller waits for it or for an interrupt
    // request: a modal box holds its thread until the user answers, and a request must still
    // reach the program. A box left waiting goes with the process.
    struct Box {
        std::string caption, text;
        MessageSink sink;
        bool answered = false; // guarded by gboxlock
    };
    const auto box = std::make_shared<Box>(Box{caption ? caption : "", text ? text : "", sink});
    uint64_t requests;
    {
        std::lock_guard<std::mutex> hold(gboxlock);
        requests = grequests;
    }
    const auto show = [box] {
        if (box->sink)
            box->sink(box->caption.c_str(), box->text.c_str());
        else
            showbox(box->caption.c_str(), box->text.c_str());
        {
            std::lock_guard<std::mutex> hold(gboxlock);
            box->answered = true;
        }
        gboxwake.notify_all();
    };
    try {
        std::thread(show).detach();
    } catch (const std::system_error &) {
        show(); // no thread to be had: the box holds this one, as a plain box does
        return true;
    }
    std::unique_lock<std::mutex> hold(gboxlock);
    gboxwake.wait(hold, [&] { return box->answered || grequests != requests; });
    return box->answered;
}

void setmessagesink(MessageSink sink) {
    gsink.store(sink);
}

void setinterrupthandler(InterruptHandler handler, unsigned grace_ms) {
    ggracems.store(grace_ms);
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (::pipe2(gsignalpipe, O_CLOEXEC) != 0) return;
        Thread *watcher = startthread(watchsignals, nullptr, 0);
        if (!watcher) return;
        resumethread(watcher);
        detachthread(watcher);
        ready = true;
    });
    ginterrupt.store(handler);
    catchsignals(ready && handler);
}

void exitprocess(int status) {
    std::fflush(nullptr);
    _exit(status);
}

int frontendtrace() {
    const char *v = std::getenv("VARNOBY_FE_TRACE");
    return v && *v ? std::atoi(v) : 0;
}

TraceLine::TraceLine() {
    flockfile(stdout);
}

TraceLine::~TraceLine() {
    std::fflush(stdout);
    funlockfile(stdout);
}

bool openingskipped() {
    const char *v = std::getenv("VARNOBY_OPENING");
    return v && std::strcmp(v, "skip") == 0;
}

bool gameseed(unsigned *seed) {
    const char *v = std::getenv("VARNOBY_SEED");
    if (!v || !*v) return false;
    char *end = nullptr;
    const unsigned long n = std::strtoul(v, &end, 10);
    if (*end) return false;
    if (seed) *seed = unsigned(n);
    return true;
}

bool speechtrace() {
    const char *v = std::getenv("VARNOBY_SPEECH_TRACE");
    return v && *v && std::atoi(v) > 0;
}

bool soundtrace() {
    const char *v = std::getenv("VARNOBY_SOUND_TRACE");
    return v && *v && std::atoi(v) > 0;
}

} // namespace plat
