#include "game/frontend/movie.h"

#include "game/frontend/feservices.h"
#include "lib/gfx/display.h"
#include "lib/gfx/uv.h"
#include "lib/gfx/uvframe.h"
#include "lib/gfx/window.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/sndstream.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/stream.h"
#include "lib/sys/timer.h"
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

int32_t gtracemovie = 0;

constexpr int32_t kMainBuffer = 0x80000, kReadSize = 2048, kAudioBuffer = 0x40000;
constexpr uint32_t kStreamType = 0x300;
constexpr int32_t kPreload = 15, kPreloadWait = 200, kStreamerBuffer = 0x40000;
constexpr int32_t kChannel = 15, kFullLevel = -1;
constexpr int32_t kAhead = 4;
constexpr uint32_t kTicksPerSecond = 100;
constexpr uint32_t kStall = 2 * kTicksPerSecond;
constexpr int32_t kDevices = 8;
constexpr int32_t kSpeedSample = 20000 + 2 * 8192;
// The abort buttons: accept, back and the second accept.
constexpr uint16_t kAbortButtons[] = {0x80, 0x100, 0x800};
constexpr uint32_t kAudioTag = uint32_t('S') << 24 | uint32_t('C') << 16;
constexpr uint32_t kAudioMask = 0xFFFF0000u;

// Set by a stop from the other machine (the link's thread) as well as by the main thread.
std::atomic<uint32_t> gMovieAbort{0};
int32_t (*gStopSender)() = nullptr;
MovieReport gReport;

struct Movie {
    cdstream *main = nullptr, *audio = nullptr;
    window *current = nullptr, *previous = nullptr;
    int32_t width = 0, height = 0, x = 0, y = 0;
    uint8_t *held = nullptr; // a video chunk taken and not yet shown or dropped
    bool ended = false;      // the main stream ended, failed, or a frame was malformed
    uint32_t stamp = 0;
    int32_t frameLimit = 0, anyInputAborts = 0;
};

uint32_t now() {
    return timerticks();
}

// One pass of waiting: the system's tasks, then a little time.
void waitpass() {
    systemtask(0);
    plat::idle();
}

uvpicture pictureof(const window *w, int32_t words, int32_t rows) {
    return {w->pixels + w->rowtable[0] + w->columntable[0], w->stride, words, rows};
}

// The next video chunk of the main stream: other chunks are released unread. Null when none is
// there yet; sets ended at the end of the stream or when it failed.
uint8_t *nextframe(Movie &m) {
    for (;;) {
        const intptr_t got = streamgetchunk(m.main);
        if (got == STREAMCHUNK_NONE) return nullptr;
        if (got == STREAMCHUNK_END || got == STREAMCHUNK_FAILED) {
            m.ended = true;
            return nullptr;
        }
        uint8_t *chunk = reinterpret_cast<uint8_t *>(got);
        if (uvisframe(chunk, getle32(chunk + 4))) return chunk;
        streamsignal(m.main, chunk);
    }
}

bool sizeok(int32_t width, int32_t height) {
    return width > 0 && width <= MOVIE_MAXWIDTH && height > 0 && height <= MOVIE_MAXHEIGHT;
}

// The frame windows of a w x h movie at the display's depth, both black, the picture centred on
// the half-height view it is drawn into, the decoder set up.
bool framewindows(Movie &m, int32_t w, int32_t h, int32_t depth) {
    m.width = w;
    m.height = h;
    m.x = (displaywindowrec.width - 2 * w) / 2;
    m.y = (displaywindowrec.height / 2 - h) / 2;
    m.current = createwindowptr(2 * w, h, depth, 0);
    m.previous = createwindowptr(2 * w, h, depth, 0);
    if (!m.current || !m.previous) return false;
    // Both start black: the encoder counts on it for blocks that keep their pixels.
    for (window *win : {m.current, m.previous}) {
        setwindow(win);
        clearwindow(0);
        resetwindow();
    }
    uvinitvideodecoder(depth, 255);
    return true;
}

// Decodes the held frame into the current window; false for a malformed one (the movie ends).
bool decode(Movie &m, const uint8_t *chunk) {
    const size_t size = getle32(chunk + 4);
    if (getle16(chunk + UVFRAME_WIDTH) != m.width || getle16(chunk + UVFRAME_HEIGHT) != m.height)
        return false;
    std::swap(m.current, m.previous);
    return uvdecodepicture(chunk, size, pictureof(m.current, m.width, m.height),
                           pictureof(m.previous, m.width, m.height)) != 0;
}

// The current window onto the visible page: each frame row on every second display line.
void show(const Movie &m) {
    displaywindow();
    const window &d = currentwindow;
    if (d.pixels && d.bpp == m.current->bpp) {
        const int32_t bytes = (d.bpp + 7) / 8;
        const int32_t left = std::max(0, m.x), right = std::min(d.width, m.x + 2 * m.width);
        for (int32_t row = 0; row < m.height && right > left; ++row) {
            const int32_t line = 2 * (m.y + row);
            if (line < 0 || line >= d.height) continue;
            const uint8_t *from =
                m.current->pixels + m.current->rowtable[row] + m.current->columntable[left - m.x];
            std::memcpy(d.pixels + d.rowtable[line] + d.columntable[left], from,
                        size_t(right - left) * size_t(bytes));
        }
    }
    resetwindow();
}

// Decodes and shows the held frame, or drops it; releases it and counts it.
void consume(Movie &m, bool display) {
    if (display) {
        if (decode(m, m.held)) {
            show(m);
            ++gReport.shown;
        } else {
            m.ended = true;
            gReport.badChunk = 1;
        }
    } else {
        ++gReport.dropped;
    }
    streamsignal(m.main, m.held);
    m.held = nullptr;
    ++gReport.taken;
}

void requestabort() {
    if (gMovieAbort.load() != 0) return;
    if (gStopSender) gStopSender();
    gMovieAbort.store(1);
}

void pollabort(const Movie &m) {
    const int32_t buttons = readmouse();
    bool asked = (buttons & 1) != 0;
    const FEServices &services = FE_Services();
    for (int32_t device = 0; device < kDevices && !asked; ++device) {
        const uint16_t word = services.readDevice ? services.readDevice(device) : 0;
        if (m.anyInputAborts)
            asked = word != 0;
        else
            for (uint16_t b : kAbortButtons)
                asked = asked || word == b;
    }
    if (asked) requestabort();
}

bool stalled(const Movie &m) {
    return now() - m.stamp > kStall;
}

void clearpages() {
    for (int i = 0; i < 2; ++i) {
        hiddenwindow();
        clearwindow(0);
        resetwindow();
        pageflip();
        waitvbl();
    }
}

// Takes the first frame and sets the picture up from it; false when the movie has none.
bool opening(Movie &m) {
    m.stamp = now();
    while (!m.held) {
        m.held = nextframe(m);
        if (m.held) break;
        if (m.ended || stalled(m)) return false;
        waitpass();
    }
    const int32_t w = getle16(m.held + UVFRAME_WIDTH), h = getle16(m.held + UVFRAME_HEIGHT);
    const int32_t depth = displaywindowrec.bpp;
    if (!sizeok(w, h) || (depth != 15 && depth != 16)) {
        gReport.badChunk = sizeok(w, h) ? 0 : 1;
        dbgprintf(&gtracemovie, 1, "MOVIE: a %d x %d frame at depth %d is not played\n", int(w),
                  int(h), int(depth));
        return false;
    }
    if (!framewindows(m, w, h, depth)) return false;
    gReport.width = w;
    gReport.height = h;
    gReport.x = m.x;
    gReport.y = m.y;
    return true;
}

// The sound is the clock: frames follow the streamer's position.
void audiophase(Movie &m) {
    const int32_t handle = SNDstreamstart(kChannel, kFullLevel);
    m.stamp = now();
    while (!(handle < 0 || SNDfinished(handle) == 1 || gMovieAbort.load() != 0)) {
        if (MOVIE_WaitWhileInactive()) m.stamp = now();
        waitpass();
        const int32_t position = SNDstreamcurrent();
        if (position > gReport.audioPosition) {
            gReport.audioPosition = position;
            m.stamp = now();
            if (m.frameLimit > 0 && position > m.frameLimit) break;
        }
        if (!m.held && !m.ended) m.held = nextframe(m);
        if (m.held && gReport.taken - gReport.audioPosition < kAhead) {
            consume(m, gReport.audioPosition - gReport.taken < kAhead);
            if (m.frameLimit > 0 && gReport.taken > m.frameLimit) break;
            if (gReport.badChunk) break;
        }
        pollabort(m);
        if (stalled(m)) {
            gReport.stalled = 1;
            requestabort();
        }
    }
}

// After the sound, or without any: one frame each fifteenth of a second.
void timerphase(Movie &m) {
    uint32_t deadline = now();
    m.stamp = now();
    if (m.ended) return;
    while (gMovieAbort.load() == 0) {
        MOVIE_WaitWhileInactive();
        const intptr_t sound = streamgetchunk(m.audio);
        if (sound > 0) streamsignal(m.audio, reinterpret_cast<void *>(sound));
        if (!m.held) m.held = nextframe(m);
        if (m.held) {
            while (int32_t(now() - deadline) < 0)
                waitpass();
            deadline = now() + kTicksPerSecond / UVFRAMESPERSECOND;
            m.stamp = now();
            consume(m, true);
            if (!gReport.badChunk) ++gReport.timerFrames;
            if (gReport.badChunk) return;
            if (m.frameLimit > 0 && gReport.taken > m.frameLimit) return;
        } else {
            waitpass();
        }
        pollabort(m);
        if (stalled(m)) {
            gReport.stalled = 1;
            requestabort();
        }
        if (m.ended && !m.held) return;
    }
}

void closing(Movie &m) {
    if (m.held) streamsignal(m.main, m.held);
    if (m.current) freewindow(m.current);
    if (m.previous) freewindow(m.previous);
    // The main stream takes the secondary one with it.
    if (m.main) delstream(m.main);
    m = Movie{};
}

void run(const char *file, int32_t size, int32_t frameLimit, int32_t clearFirst,
         int32_t anyInputAborts) {
    Movie m;
    m.frameLimit = frameLimit;
    m.anyInputAborts = anyInputAborts;
    if (clearFirst) clearpages();
    MOVIE_WaitWhileInactive();
    // The reader's speed estimate needs a few blocks to time; a short movie is read at once
    // anyway, and the estimate refuses it as an error.
    if (size >= kSpeedSample) setstreamspeed(file, nullptr);
    m.main = opencdstream(kMainBuffer, kReadSize, kStreamType, 0);
    if (!m.main) {
        dbgprintf(&gtracemovie, 1, "MOVIE: no stream for '%s'\n", file);
        return;
    }
    m.audio = opensecstream(kAudioTag, kAudioMask, kAudioBuffer, kStreamType);
    if (!m.audio || !startstream(m.main, file, STREAMREQ_OPEN, 0, 0, 0)) {
        closing(m);
        return;
    }
    if (opening(m)) {
        gReport.audioPosition = gReport.taken = 0;
        gMovieAbort.store(0);
        MOVIE_WaitWhileInactive();
        const int32_t loaded = SNDstreaminit(m.audio, kPreload, kPreloadWait, kStreamerBuffer, 0);
        gReport.audioChunks = loaded > 0 ? loaded : 0;
        if (loaded > 2) {
            audiophase(m);
            SNDstreamrestore();
        }
        if (m.frameLimit > gReport.taken && !gReport.badChunk) {
            const uint32_t start = now();
            timerphase(m);
            gReport.timerTicks = now() - start;
        }
    }
    closing(m);
}

} // namespace

int32_t MOVIE_Play(const char *name, int32_t frameLimit, int32_t clearFirst,
                   int32_t anyInputAborts) {
    // A movie that ends before its first frame answers for itself, not for the one before.
    gMovieAbort.store(0);
    gReport = MovieReport{};
    if (!name) return 0;
    char file[STREAMNAMESIZE];
    std::snprintf(file, sizeof file, std::strchr(name, '.') ? "%s" : "%s.UV", name);
    int32_t handle = 0;
    if (!openwinfile(file, FILE_OPENREAD, 0, &handle)) return 0;
    int32_t size = 0;
    getfileinfo(handle, nullptr, nullptr, &size);
    closewinfile(handle);

    MOVIE_WaitWhileInactive();
    SNDinit(-1, -1);
    run(file, size, frameLimit, clearFirst, anyInputAborts);
    MOVIE_WaitWhileInactive();
    SNDrestore();
    gReport.aborted = gMovieAbort.load();
    return gReport.aborted;
}

int32_t MOVIE_PlayIntro(const char *(*path)(const char *name)) {
    return MOVIE_Play(path("ZZINTRO"), 0, 1, 0);
}

int32_t MOVIE_PlayFlyin(const char *(*path)(const char *name), int32_t stadium) {
    if (stadium == 10 || stadium == 11 || stadium == 22 || stadium == 23) return 0;
    char name[16];
    std::snprintf(name, sizeof name, "ZZMOV%02d", int(stadium));
    return MOVIE_Play(path(name), MOVIE_FLYINLIMIT, 1, 0);
}

void MOVIE_Abort() {
    gMovieAbort.store(1);
}

std::atomic<uint32_t> *MOVIE_AbortFlag() {
    return &gMovieAbort;
}

int32_t MOVIE_Aborted() {
    return int32_t(gMovieAbort.load());
}

int32_t MOVIE_WaitWhileInactive() {
    int32_t waited = 0;
    while (!appactive()) {
        waited = 1;
        waitpass();
    }
    return waited;
}

void MOVIE_SetStopSender(int32_t (*send)()) {
    gStopSender = send;
}

const MovieReport &MOVIE_LastReport() {
    return gReport;
}

int32_t MOVIE_DecodeAndShow(const uint8_t *const *frames, int32_t count) {
    if (count <= 0 || !frames || !frames[0]) return 0;
    const int32_t w = getle16(frames[0] + UVFRAME_WIDTH), h = getle16(frames[0] + UVFRAME_HEIGHT);
    const int32_t depth = displaywindowrec.bpp;
    if (!sizeok(w, h) || (depth != 15 && depth != 16)) return 0;
    Movie m;
    int32_t shown = 0;
    if (framewindows(m, w, h, depth)) {
        for (; shown < count && frames[shown] && decode(m, frames[shown]); ++shown)
            show(m);
    }
    if (m.current) freewindow(m.current);
    if (m.previous) freewindow(m.previous);
    return shown;
}
