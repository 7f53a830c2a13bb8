// The sound interface's frame: start and stop through the window thread, the sound lock and
// the server.
#include "lib/snd/snd.h"

#include "lib/mix/reverb.h"
#include "lib/mix/smixer.h"
#include "lib/mix/sndlog.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/fatal.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

SNDstate snd;

namespace {

constexpr const char *kModule = "snd\\sndserv";

mutexrecord *soundlock;
std::atomic<int32_t> inserver{0}; // passes inside iSNDserver
// The server's pass never waits for the lock: it leaves its work to the thread inside, which is
// often an ordinary one (the game's) that a busy machine keeps off the processor for longer than
// the output holds (a holder of 1.2 s was seen under the sanitizers). So that thread inherits
// the server's class until it has left the lock and run the passes: its kernel id, and the one
// a pass raised (0: none).
std::atomic<uint64_t> holder{0};
std::atomic<uint64_t> raised{0};

uint64_t selfid() {
    return plat::threadid(plat::currentthread());
}

SNDserverclock serverclock;

// The request handed to the window thread and its answer.
int32_t requestflags;
int32_t requestdriver;
std::atomic<int32_t> requestresult{0};
std::atomic<int32_t> requestdone{0};
bool hookinstalled, focusinstalled, shutdownregistered;
const SNDdriver *driver;
// The streaming-buffer driver in 3D mode only pauses its service while the focus is away (its
// 3D buffers live on).
std::atomic<int32_t> driverpaused{0};

// How long a caller waits for the window thread to carry out a request.
constexpr auto kRequestLimit = std::chrono::seconds(10);

const SNDdriver *driverof(int32_t code) {
    switch (code) {
    case SND_DRIVER_DIRECTSOUND: return &snddirectdriver;
    case SND_DRIVER_WAVEOUT: return &sndwaveoutdriver;
    case SND_DRIVER_CAPTURE: return &sndcapturedriver;
    default: return nullptr;
    }
}

uint32_t capabilities(int32_t choice) {
    int32_t answer;
    if (choice == SND_DRIVER_DIRECTSOUND)
        answer = iSNDdirectcaps();
    else if (choice == SND_DRIVER_WAVEOUT)
        answer = iSNDwaveoutcaps();
    else if (choice == SND_DRIVER_CAPTURE)
        answer = sndcapturedriver.caps();
    else {
        answer = iSNDdirectcaps();
        if (answer == 0) answer = iSNDwaveoutcaps();
    }
    return answer > 0 ? uint32_t(answer) | SND_CAPS : 0;
}

void restoreatexit() {
    SNDrestore();
}

void focushook(int32_t gained) {
    if (!snd.initialised || !driver) return;
    sndlock();
    if (snd.driver == SND_DRIVER_DIRECTSOUND && (snd.flags & SND_3D_DIRECTSOUND))
        driverpaused = gained ? 0 : 1;
    else if (gained)
        driver->start(snd.flags);
    else
        driver->stop();
    sndunlock();
}

// VARNOBY_SOUND_WAV names a file: sound is then mixed by the capture driver and written there
// as a WAV file when it stops (a machine without an audio device records what it would play).
const char *wavsetting() {
    const char *path = std::getenv("VARNOBY_SOUND_WAV");
    return path && *path ? path : nullptr;
}

// A machine without an output device plays silent: said once in the program's run, with the
// platform's reason, however often sound is started.
void saysilent() {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    char line[320];
    std::snprintf(line, sizeof line, "sound: no audio output (%s); playing without sound\n",
                  plat::audiofailure());
    plat::debugwrite(line);
}

int32_t starthandler() {
    snd.driver = SND_DRIVER_NONE;
    driver = nullptr;
    driverpaused = 0;
    const int32_t choice = wavsetting() ? SND_DRIVER_CAPTURE : requestdriver;
    if (choice != SND_DRIVER_WAVEOUT && choice != SND_DRIVER_CAPTURE && iSNDdirectcaps() != 0)
        snd.driver = SND_DRIVER_DIRECTSOUND;
    if (snd.driver == SND_DRIVER_NONE) {
        if (choice == SND_DRIVER_DIRECTSOUND) {
            SNDERROR(kModule, "SNDinit - SND_DRIVER_DIRECTSOUND IS NOT A VALID DRIVER.\n");
            return SNDERR_NOTINIT;
        }
        const int32_t code = choice == SND_DRIVER_CAPTURE ? SND_DRIVER_CAPTURE : SND_DRIVER_WAVEOUT;
        const int32_t caps = driverof(code)->caps();
        if (caps < 0) return caps;
        if (caps == 0) {
            if (!plat::audioavailable()) saysilent();
            return SNDERR_NOTINIT;
        }
        snd.driver = code;
    }
    driver = driverof(snd.driver);
    if (!driver) return SNDERR_NOTINIT;

    const uint32_t flags = uint32_t(requestflags);
    static constexpr struct {
        uint32_t bit;
        int32_t hz;
    } rates[] = {{0x800, 22050},  {0x400, 16000}, {0x1000, 32000},
                 {0x2000, 44100}, {0x200, 11025}, {0x100, 8000}};
    snd.rate = 0;
    for (const auto &r : rates)
        if (flags & r.bit) {
            snd.rate = r.hz;
            break;
        }
    if (!snd.rate) {
        SNDERROR(kModule, "SNDinit - NO VALID RATE PASSED IN.\n");
        return SNDERR_ARGUMENT;
    }
    snd.flags = flags;
    if (!shutdownregistered && shutdownregistrar) {
        shutdownregistrar(restoreatexit);
        shutdownregistered = true;
    }
    // Recording to a file: a server step's worth of frames (100 steps a second), so the file
    // keeps time with the game.
    if (snd.driver == SND_DRIVER_CAPTURE && wavsetting())
        sndcaptureframes = (snd.rate / 100 + 15) & ~15;
    // Outside the sound lock: no pass runs before the hook is installed below, and the wave
    // driver's start waits on the device (on the virtual clock a wait runs the timer's ticks,
    // whose pass would take the lock in the other order).
    if (iSNDmixinit(flags, iSNDfreechannel) != 0) return SNDERR_ARGUMENT;
    if (driver->start(flags) < 0) return SNDERR_ACTIVE;
    if (!hookinstalled) {
        settimerhook(iSNDserver);
        hookinstalled = true;
    }
    if (!focusinstalled) {
        setfocushook(focushook);
        focusinstalled = true;
    }
    if (plat::soundtrace()) {
        int32_t channels = 0, bits = 0;
        sndformatchoice(flags, &channels, &bits);
        char line[128];
        std::snprintf(line, sizeof line, "sound: %s driver, %d Hz, %d-bit %s\n", driver->name,
                      int(snd.rate), int(bits), channels == 2 ? "stereo" : "mono");
        plat::debugwrite(line);
    }
    return 0;
}

int32_t stophandler() {
    // Once the hook is gone no tick begins a pass, and a pass a tick had begun has ended (the
    // timer holds its list lock over the whole tick).
    settimerhook(nullptr);
    setfocushook(nullptr);
    hookinstalled = focusinstalled = false;
    // The driver frees the memory a pass mixes into: it stops inside the sound lock, so that a
    // pass run by another thread's unlock is not half way through it either.
    sndlock();
    if (driver) driver->stop();
    if (snd.driver == SND_DRIVER_CAPTURE && wavsetting()) {
        if (!sndcapturewav(wavsetting(), snd.rate))
            SNDERROR(kModule, "SNDrestore - COULDN'T WRITE THE WAV FILE.\n");
    }
    driver = nullptr;
    snd.driver = SND_DRIVER_NONE;
    snd.pending = 0; // passes that fell meanwhile have no driver left to serve
    sndunlock();
    return 0;
}

// The window thread's handler of the start (word 0) and stop (word 1) requests.
int32_t requesthandler(mainwinrec *, winhandle, uintptr_t word, intptr_t *, intptr_t) {
    requestresult = word == 0 ? starthandler() : stophandler();
    requestdone = 1;
    return 1;
}

// Posts a request and waits, giving up the processor, until the window thread has carried it
// out; a window thread that does not answer within the limit fails the request.
int32_t request(uint32_t word) {
    setwinmsghandler(SNDWINMSG, requesthandler);
    requestdone = 0;
    if (!sendwinmessage(SNDWINMSG, word, 0, 0)) {
        SNDERROR(kModule, "SNDinit - COULDN'T POST THE SOUND REQUEST.\n");
        return SNDERR_NOTINIT;
    }
    const auto start = std::chrono::steady_clock::now();
    while (!requestdone) {
        if (std::chrono::steady_clock::now() - start > kRequestLimit) {
            SNDERROR(kModule, "SNDinit - THE WINDOW THREAD DID NOT ANSWER.\n");
            return SNDERR_NOTINIT;
        }
        sleepthread(0);
    }
    return requestresult;
}

int32_t platformstart() {
    if (TIMERHZ.load() == 0) {
        SNDERROR(kModule, "SNDinit - TIMER MUST BE INITIALIZED BEFORE SNDINIT.\n");
        return SNDERR_TIMER;
    }
    if (graphicsinitialised.load() == 0) {
        SNDERROR(kModule, "SNDinit - GRAPHICS MUST BE INITIALIZED BEFORE SNDINIT.\n");
        return SNDERR_TIMER;
    }
    return request(0);
}

int32_t platformstop() {
    if (snd.driver == SND_DRIVER_NONE) return SNDERR_NOTINIT;
    const int32_t r = request(1);
    // A pass the timer began before its hook went away finishes before the lock goes.
    const auto start = std::chrono::steady_clock::now();
    while (inserver.load() != 0 && std::chrono::steady_clock::now() - start < kRequestLimit)
        sleepthread(0);
    return r;
}

void serverstep() {
    ++serverclock.steps;
    if (driver && !(snd.driver == SND_DRIVER_DIRECTSOUND && driverpaused.load())) driver->serve();
    if (snd.sequencerservice) snd.sequencerservice();
    iSNDstepchannels();
}

} // namespace

uint32_t sndresolveflags(int32_t flags, uint32_t caps) {
    const uint32_t candidate = (flags == -1 ? caps : uint32_t(flags)) & caps;
    uint32_t format = 0, rate = 0;
    for (uint32_t bit : {0x8u, 0x2u, 0x4u, 0x1u})
        if (candidate & bit) {
            format = bit;
            break;
        }
    for (uint32_t bit : {0x800u, 0x1000u, 0x400u, 0x2000u, 0x200u, 0x100u})
        if (candidate & bit) {
            rate = bit;
            break;
        }
    if (!format || !rate) return 0;
    uint32_t resolved = format | rate;
    if (flags != -1 && (candidate & SND_3D_DIRECTSOUND)) resolved |= SND_3D_DIRECTSOUND;
    return resolved;
}

int32_t SNDinit(int32_t flags, int32_t driverchoice) {
    if (snd.initialised) return 0;
    soundlock = allocmutex();
    if (!soundlock) {
        SNDERROR(kModule, "SNDinit - NO MUTEX FOR THE SOUND LOCK.\n");
        return SNDERR_FULL;
    }
    snd.nesting = 0;
    snd.pending = 0;
    snd.busy = 0;
    iSNDresettables();
    serverclock = {};
    snd.mastervolume = 127;

    // The streaming-buffer driver asked for by name where its object is only emulated.
    if (driverchoice == SND_DRIVER_DIRECTSOUND && iSNDdirectcaps() == 0) {
        SNDERROR(kModule, "SNDinit - SND_DRIVER_DIRECTSOUND IS NOT A VALID DRIVER.\n");
        freemutex(soundlock);
        soundlock = nullptr;
        return SNDERR_NOTINIT;
    }
    const uint32_t caps = capabilities(driverchoice);
    const uint32_t candidate = (flags == -1 ? caps : uint32_t(flags)) & caps;
    int32_t result;
    if (caps == 0) {
        // No driver can play: not a format the hardware lacks, but no hardware.
        if (!plat::audioavailable()) saysilent();
        result = SNDERR_NOTINIT;
    } else if (!(candidate & 0xFF)) {
        SNDERROR(kModule,
                 "SNDinit - NO FORMAT FLAG WAS SET, OR FORMAT IS NOT SUPPORTED BY HARDWARE.\n");
        result = SNDERR_ARGUMENT;
    } else if (!(candidate & 0xFF00)) {
        SNDERROR(kModule,
                 "SNDinit - NO RATE FLAG WAS SET, OR RATE IS NOT SUPPORTED BY HARDWARE.\n");
        result = SNDERR_ARGUMENT;
    } else {
        requestflags = int32_t(sndresolveflags(flags, caps));
        requestdriver = driverchoice;
        result = platformstart();
    }
    if (result >= 0) {
        snd.initialised = 1;
        return 0;
    }
    platformstop();
    freemutex(soundlock);
    soundlock = nullptr;
    return result;
}

int32_t SNDrestore() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    SNDstopall();
    if (snd.sequencerrestore) snd.sequencerrestore();
    if (snd.bankrestore) snd.bankrestore(-1);
    if (snd.streamrestore) snd.streamrestore();
    const int32_t result = platformstop();
    if (result >= 0) snd.initialised = 0;
    freemutex(soundlock);
    soundlock = nullptr;
    return result;
}

void sndlock() {
    if (!soundlock) return;
    lockmutex(soundlock);
    if (snd.nesting.fetch_add(1) == 0) holder = selfid();
}

void sndunlock() {
    if (!soundlock) return;
    if (snd.nesting.load() == 1) holder = 0;
    const int32_t left = snd.nesting.fetch_sub(1) - 1;
    unlockmutex(soundlock);
    if (left != 0) return;
    // Passes that fell while the lock was held run now, one per missed tick.
    uint32_t pending = snd.pending.load();
    while (pending > 0) {
        if (snd.pending.compare_exchange_weak(pending, pending - 1)) {
            iSNDserver();
            pending = snd.pending.load();
        }
    }
    // Raised by a pass while inside: back to its own class once the passes have run.
    uint64_t self = selfid();
    if (raised.load() == self && raised.compare_exchange_strong(self, 0)) plat::lowerthread(self);
}

int64_t sndserverdue(SNDserverclock &c, int32_t hz) {
    if (hz != c.hz) {
        c.hz = hz;
        c.ticks = 0;
        c.steps = 0;
    }
    c.ticks += 1;
    if (hz <= 0) return -1;
    const uint64_t target = c.ticks * 100 / uint64_t(hz);
    return target >= c.steps ? int64_t(target - c.steps + 1) : 0;
}

void iSNDserver() {
    inserver.fetch_add(1);
    if (snd.busy.exchange(1) != 0) {
        inserver.fetch_sub(1);
        return;
    }
    mutexrecord *lock = soundlock;
    if (!lock) {
        snd.busy = 0;
        inserver.fetch_sub(1);
        return;
    }
    // A call inside the lock: the pass is not waited for but run by whoever leaves it last.
    if (snd.nesting.load() != 0) {
        snd.pending.fetch_add(1);
        // The holder inherits this thread's class (it may have left meanwhile: then it stays
        // raised until it next leaves the lock).
        uint64_t none = 0;
        const uint64_t inside = holder.load();
        if (inside && raised.compare_exchange_strong(none, inside) && !plat::raisethread(inside))
            raised = 0;
        snd.busy = 0;
        inserver.fetch_sub(1);
        return;
    }
    lockmutex(lock);
    const int64_t due = sndserverdue(serverclock, TIMERHZ.load());
    if (due < 0) {
        unlockmutex(lock);
        snd.busy = 0;
        inserver.fetch_sub(1);
        FATAL(kModule, "iSNDserver - TIMERHZ IS 0. TIMER MUST BE PROPERLY INITED.\n");
        return;
    }
    for (int64_t i = 0; i < due; ++i)
        serverstep();
    unlockmutex(lock);
    snd.busy = 0;
    inserver.fetch_sub(1);
}

SNDserverclock sndserverclock() {
    return serverclock;
}

int32_t SNDrestartdriver() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    if (driver) driver->start(snd.flags);
    sndunlock();
    return 0;
}

int32_t SNDreverb(int32_t type) {
    if (!snd.initialised) return 0;
    switch (type) {
    case 10:
    case 20:
    case 30:
    case 40:
    case 50:
    case 100:
    case 110:
    case 120:
        sndlock();
        iSNDfxinitreverb(snd.rate);
        sndunlock();
        break;
    default: break;
    }
    return 0;
}

int32_t SNDqualitybias(int32_t value) {
    snd.qualitybias = value;
    return 0;
}
