// The title bar's ticker: in the header band one of up to four pictures fades in, stays, fades
// out; then a background fades in, a line of baseball trivia scrolls across it from right to
// left, the background fades out and the next picture follows.
//
// Timers advance by the frame's elapsed ticks (100 a second): the fades and the pause by three
// times the ticks, the scroll by one and a half times. A ticker without pictures goes from the
// pause straight to the background; a scroll lasts at least one step. Main thread only.
#pragma once

#include "game/frontend/feart.h"
#include "game/frontend/fepad.h"

#include <cstdint>

enum : int32_t {
    FETICKER_PICTUREIN = 0,
    FETICKER_PICTUREOUT = 1,
    FETICKER_PAUSE = 2,
    FETICKER_SCROLL = 3,
    FETICKER_BACKGROUNDOUT = 4,
    FETICKER_BACKGROUNDIN = 5,
};
constexpr int32_t FETICKER_PAUSELIMIT = 500, FETICKER_FADELIMIT = 200;
constexpr int32_t FETICKER_BANDHEIGHT = 84; // pixels
constexpr int32_t FETICKER_LINES = 373;     // trivia lines the data set holds

struct TickerState {
    ShapeRef pictures[4];
    int32_t pictureCount;
    int32_t index;
    int32_t duration;   // of the scroll
    int32_t stripWidth; // pixels
    int32_t textWidth;  // half-resolution units
    int32_t cleared;
    uint32_t textColour, shadowColour;
    const char *text;
    ShapeRef background;
    int32_t bandWidth; // half-resolution units
    int32_t fadeIn, fadeOut, pause, scroll;
    int32_t state;
};

// pictures: four references, any may be empty. With restart the timers and the index are
// cleared and the ticker starts with the pause.
void FETICKER_Init(TickerState *t, int32_t stripWidth, const ShapeRef pictures[4],
                   uint32_t textColour, uint32_t shadowColour, const ShapeRef &background,
                   int32_t bandWidth, int32_t restart);
// Advances and draws the ticker once a frame.
void FETICKER_Step(TickerState *t, const FEInput *input);
// 1 while the background or the text moves (the band needs drawing each frame).
int32_t FETICKER_Moving(const TickerState *t);

// The trivia lines: a text of lines (upper case; blank lines skipped, each cut to 191
// characters, at most FETICKER_LINES kept) taken from the common art, and one at random.
void FETICKER_SetTrivia(const char *text, uint32_t size);
int32_t FETICKER_TriviaCount();
const char *FETICKER_PickLine();
