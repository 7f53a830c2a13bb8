#include "game/screens/stadsel.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/frontend/stadiums.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t columnof(int32_t stadium) {
    return stadium % STADSEL_COLUMNS;
}

// A new offset starts a slide of the grid over the columns passed.
void moveview(StadSelState *s, int32_t offset) {
    offset = std::clamp(offset, 0, s->limit);
    if (offset == s->offset) return;
    s->slideLeft += (s->offset - offset) * s->cellWidth;
    s->offset = offset;
    s->redraw = 1;
}

} // namespace

void STADSEL_Enter(StadSelState *s, int32_t stadium, int32_t unlocked, int32_t cellWidth,
                   int32_t joiner) {
    *s = StadSelState{};
    s->choice = s->entered = std::clamp(stadium, 0, STADIUM_COUNT - 1);
    s->unlocked = unlocked;
    s->limit = unlocked ? STADSEL_UNLOCKEDLIMIT : STADSEL_LOCKEDLIMIT;
    s->cellWidth = cellWidth;
    s->joiner = joiner;
    const int32_t column = columnof(s->choice);
    // A hidden park chosen before keeps its column in view even while its button is closed.
    s->offset = column > 3 ? column - 3 : 0;
    s->column = column - s->offset;
    s->row = s->choice / STADSEL_COLUMNS;
    s->groupX = -s->offset * cellWidth;
}

void STADSEL_Unlock(StadSelState *s) {
    s->unlocked = 1;
    s->limit = STADSEL_UNLOCKEDLIMIT;
    s->redraw = 1;
}

bool STADSEL_Enabled(const StadSelState &s, int32_t stadium) {
    return stadium >= 0 && stadium < STADIUM_COUNT && (s.unlocked || !STADIUM_Hidden(stadium));
}

int32_t STADSEL_Button(StadSelState *s, int32_t word) {
    s->lastSound = 0;
    const bool sliding = s->slideLeft != 0;
    switch (word) {
    case FEBTN_LEFT:
        if (sliding) break;
        if (s->column > 0)
            --s->column;
        else if (s->offset > 0)
            moveview(s, s->offset - 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_RIGHT:
        if (sliding) break;
        if (s->column < STADSEL_VIEW - 1)
            ++s->column;
        else if (s->offset < s->limit)
            moveview(s, s->offset + 1);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_UP:
    case FEBTN_DOWN:
        s->row = std::clamp(s->row + (word == FEBTN_UP ? -1 : 1), 0, STADSEL_ROWS - 1);
        s->lastSound = FESOUND_ROW;
        break;
    case FEBTN_SELECT: {
        const int32_t stadium = s->row * STADSEL_COLUMNS + s->offset + s->column;
        if (sliding || s->joiner || !STADSEL_Enabled(*s, stadium)) {
            s->lastSound = FESOUND_CANCEL;
        } else if (stadium != s->choice) {
            s->choice = stadium;
            s->lastSound = FESOUND_ACCEPT;
            s->redraw = 1;
        }
        break;
    }
    case FEBTN_ACCEPT: s->lastSound = FESOUND_LEAVE; return STADSEL_CONFIRM;
    case FEBTN_BACK: s->lastSound = FESOUND_LEAVE; return STADSEL_BACK;
    default: break;
    }
    return STADSEL_NONE;
}

void STADSEL_Slide(StadSelState *s, int32_t elapsed) {
    if (s->slideLeft == 0 || elapsed <= 0) return;
    const int32_t step = std::min(std::abs(s->slideLeft), STADSEL_SLIDESTEP * elapsed);
    const int32_t move = s->slideLeft < 0 ? -step : step;
    s->groupX += move;
    s->slideLeft -= move;
    s->redraw = 1;
}

void STADSEL_SetOffset(StadSelState *s, int32_t offset) {
    if (s->slideLeft == 0) moveview(s, offset);
}

bool STADSEL_InfoAllowed(const StadSelState &s) {
    return !STADIUM_Hidden(s.choice);
}

void STADSEL_FollowHost(StadSelState *s, int32_t hostStadium) {
    if (!s->joiner || hostStadium < 0 || hostStadium >= STADIUM_COUNT) return;
    if (hostStadium != s->choice) s->redraw = 1;
    s->choice = hostStadium;
}

int32_t STADSEL_Leave(const StadSelState &s, int32_t result, int32_t network) {
    if (network || s.joiner) return s.choice;
    return result == STADSEL_BACK ? s.entered : s.choice;
}
