/*
 * Runs the header band's animation as a state machine that is stepped and drawn once a frame. Each
 * state draws with its timer's present value, then advances the timer, and on reaching the limit
 * clears the timer of the state it enters. With pictures the round is pause, picture out,
 * background in, scroll, background out, picture in; without them the two picture states are left
 * out. The trivia lines live in one static table shared by all tickers, and a ticker keeps only a
 * pointer to its line.
 */
#include "game/frontend/feticker.h"

#include "game/frontend/fedraw.h"
#include "game/frontend/fegfx.h"
#include "game/frontend/fetext.h"
#include "lib/gfx/window.h"
#include "lib/gfx/zone.h"
#include "lib/sys/fixmath.h"

#include <cstring>

namespace {

constexpr int32_t kLineMax = 191;
char gTrivia[FETICKER_LINES][kLineMax + 1];
int32_t gTriviaCount = 0;

constexpr int32_t kFull = 65535;
constexpr int32_t kShadowY = 14, kTextY = 13;

int32_t fadelevel(int32_t t) {
    // Maps 0..200 to 0..65535: 100 gives 32767. The product is taken in 64 bits so that a large
    // timer value cannot overflow it.
    return int32_t(int64_t(t) * kFull / FETICKER_FADELIMIT);
}

const ShapeRef &current(const TickerState *t) {
    static const ShapeRef none{};
    // An empty reference stands in when there is no picture or the index is out of range, so
    // callers need no test of their own.
    return t->pictureCount > 0 && t->index >= 0 && t->index < 4 ? t->pictures[t->index] : none;
}

// The background has faded in: the next picture, a fresh line and its scroll's length.
void startscroll(TickerState *t) {
    // The index moves on while the background hides the picture, so the change is not seen; after
    // a restart picture 0 is shown first and picture 1 next.
    if (t->pictureCount > 0) t->index = (t->index + 1) % t->pictureCount;
    t->scroll = 0;
    t->text = FETICKER_PickLine();
    t->textWidth = FETEXT_Width(t->text);
    // The length grows with the text, so long and short lines pass at a similar pace: a width of
    // 219 gives 1000.
    t->duration = 4000 * t->textWidth / 876;
    // The scroll position is divided by the duration, so an empty line must not leave it at 0.
    if (t->duration < 1) t->duration = 1;
}

} // namespace

void FETICKER_SetTrivia(const char *text, uint32_t size) {
    gTriviaCount = 0;
    uint32_t at = 0;
    while (text && at < size && gTriviaCount < FETICKER_LINES) {
        uint32_t end = at;
        // A line ends at a line feed, a carriage return or a zero byte. A CR LF pair ends the line
        // at the CR and then yields an empty line, which is skipped.
        while (end < size && text[end] != '\n' && text[end] != '\r' && text[end])
            ++end;
        uint32_t n = end - at;
        if (n > uint32_t(kLineMax)) n = kLineMax;
        if (n) {
            std::memcpy(gTrivia[gTriviaCount], text + at, n);
            gTrivia[gTriviaCount][n] = 0;
            ++gTriviaCount;
        }
        // Continues after the full line, not after the 191 characters kept, so the cut-off rest
        // does not become a line of its own.
        at = end + 1;
        if (end < size && !text[end]) break;
    }
}

int32_t FETICKER_TriviaCount() {
    return gTriviaCount;
}

const char *FETICKER_PickLine() {
    if (!gTriviaCount) return "";
    // The pointer leads into the shared table, so a later FETICKER_SetTrivia overwrites the text
    // it shows.
    return gTrivia[randomnum() % uint32_t(gTriviaCount)];
}

void FETICKER_Init(TickerState *t, int32_t stripWidth, const ShapeRef pictures[4],
                   uint32_t textColour, uint32_t shadowColour, const ShapeRef &background,
                   int32_t bandWidth, int32_t restart) {
    if (!t) return;
    t->pictureCount = 0;
    for (int32_t i = 0; i < 4; ++i) {
        t->pictures[i] = pictures ? pictures[i] : ShapeRef{};
        if (t->pictures[i].s) ++t->pictureCount;
    }
    t->stripWidth = stripWidth;
    t->textColour = textColour;
    t->shadowColour = shadowColour;
    t->background = background;
    t->bandWidth = bandWidth;
    // Without restart the timers, state and line are kept, so a screen can renew pictures and
    // colours while the animation runs on. A new state needs restart, as these fields are set
    // nowhere else in here.
    if (restart) {
        t->fadeIn = t->fadeOut = t->pause = t->scroll = 0;
        t->index = 0;
        t->cleared = 0;
        t->text = "";
        t->textWidth = 0;
        t->duration = 1;
        t->state = FETICKER_PAUSE;
    }
}

void FETICKER_Step(TickerState *t, const FEInput *input) {
    if (!t || !input) return;
    const int32_t step = 3 * input->elapsed;
    switch (t->state) {
    case FETICKER_PAUSE:
        // The picture stays: the zones' background would otherwise take it away.
        FEGFX_FadeInRect(current(t), 0, 0, 0);
        t->pause += step;
        if (t->pause >= FETICKER_PAUSELIMIT) {
            t->pause = 0;
            if (t->pictureCount > 0) {
                t->state = FETICKER_PICTUREOUT;
                t->fadeOut = 0;
            } else {
                t->state = FETICKER_BACKGROUNDIN;
                t->fadeIn = 0;
            }
        }
        break;
    case FETICKER_PICTUREOUT:
        // Level 0 shows the picture whole, and rising levels take it away.
        FEGFX_FadeInRect(current(t), 0, 0, fadelevel(t->fadeOut));
        t->fadeOut += step;
        if (t->fadeOut >= FETICKER_FADELIMIT) {
            t->state = FETICKER_BACKGROUNDIN;
            t->fadeIn = 0;
        }
        break;
    case FETICKER_BACKGROUNDIN:
        // A fade in runs the levels backwards, from 65536 at timer 0 down towards 1 at the limit.
        FEGFX_FadeInRect(t->background, 0, 0, kFull + 1 - fadelevel(t->fadeIn));
        t->fadeIn += step;
        if (t->fadeIn >= FETICKER_FADELIMIT) {
            t->state = FETICKER_SCROLL;
            startscroll(t);
        }
        break;
    case FETICKER_SCROLL: {
        // The background under the line each frame, so that the line leaves no trail.
        FEGFX_FadeInRect(t->background, 0, 0, 0);
        FEDRAW_SetClip(0, 0, t->bandWidth, FETICKER_BANDHEIGHT / 2);
        // Starts at the band's right edge and would reach -textWidth at full duration. With a band
        // of 300, a width of 219 and a duration of 1000, scroll 500 gives 300 - 259 = 41.
        const int32_t x =
            t->bandWidth - int32_t(int64_t(t->textWidth + t->bandWidth) * t->scroll / t->duration);
        // The shadow goes first, one unit right and down, so the text lies over it.
        FETEXT_PrintColour(x + 1, kShadowY, t->text, t->shadowColour);
        FETEXT_PrintColour(x, kTextY, t->text, t->textColour);
        resetclip();
        // The zone is given in pixels while the clip above is in half units, hence twice the band
        // width and the undivided height.
        zoneaddrect(0, 0, 2 * t->bandWidth, FETICKER_BANDHEIGHT);
        t->scroll += step / 2;
        if (t->scroll >= t->duration) {
            t->state = FETICKER_BACKGROUNDOUT;
            t->fadeOut = 0;
        }
        break;
    }
    case FETICKER_BACKGROUNDOUT:
        FEGFX_FadeInRect(t->background, 0, 0, fadelevel(t->fadeOut));
        t->fadeOut += step;
        if (t->fadeOut >= FETICKER_FADELIMIT) {
            t->fadeIn = 0;
            t->state = t->pictureCount > 0 ? FETICKER_PICTUREIN : FETICKER_PAUSE;
        }
        break;
    case FETICKER_PICTUREIN:
    // An unknown state value is treated as a picture fading in, so it ends in the pause instead of
    // sticking.
    default:
        FEGFX_FadeInRect(current(t), 0, 0, kFull + 1 - fadelevel(t->fadeIn));
        t->fadeIn += step;
        if (t->fadeIn >= FETICKER_FADELIMIT) {
            t->pause = 0;
            t->state = FETICKER_PAUSE;
        }
        break;
    }
}

int32_t FETICKER_Moving(const TickerState *t) {
    return t && t->state != FETICKER_PAUSE ? 1 : 0;
}
