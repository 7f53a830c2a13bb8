#include "game/screens/draft.h"

#include "game/frontend/felabels.h"
#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/leaguedata.h"
#include "game/league/options.h"
#include "lib/sys/fixmath.h"

#include <algorithm>

namespace {

constexpr int32_t kMinimum[10] = {1, 4, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr int32_t kSoundDialogOpen = 1002;
constexpr int32_t kMenuClear = 39, kMenuAbort = 40, kMenuScout = 41, kMenuDraft = 42;

void counts(const DraftSide &side, int32_t out[10]) {
    std::fill(out, out + 10, 0);
    for (int32_t r = 0; r < side.count; ++r) {
        const int32_t code = DRAFT_PositionOf(side.teams[r], side.slots[r]);
        if (code >= 0 && code < 10) ++out[code];
    }
}

int32_t poolCount(const PairList &pool, int32_t code) {
    int32_t n = 0;
    for (int32_t i = 0; i < pool.count; ++i)
        n += DRAFT_PositionOf(pool.teams[i], pool.slots[i]) == code;
    return n;
}

bool waiting(int32_t box) {
    return box == DRAFTBOX_MANUALWAIT || box == DRAFTBOX_TEAMWAIT || box == DRAFTBOX_CLEARWAIT ||
           box == DRAFTBOX_ABORTWAIT || box == DRAFTBOX_BADWAIT || box == DRAFTBOX_SMALLPOOLWAIT;
}

// The drafted list's cursor onto row `row`, scrolled so that it shows.
void showDrafted(DraftSide &side, int32_t row) {
    row = std::clamp(row, 0, DRAFT_PICKS - 1);
    if (row < side.draftedTop) side.draftedTop = row;
    if (row >= side.draftedTop + DRAFT_ROWS) side.draftedTop = row - DRAFT_ROWS + 1;
    side.draftedCursor = row - side.draftedTop;
}

// The pool cursor held inside the pool after it shrank.
void boundPool(DraftSide &side, int32_t count) {
    int32_t at = side.poolTop + side.poolCursor;
    at = std::clamp(at, 0, std::max(count - 1, 0));
    if (side.poolTop > std::max(count - DRAFT_ROWS, 0))
        side.poolTop = std::max(count - DRAFT_ROWS, 0);
    if (at < side.poolTop) side.poolTop = at;
    side.poolCursor = at - side.poolTop;
}

void startSlide(DraftState *s) {
    s->slideState = 1;
}

int32_t pageCount(const DraftState &s, const DraftSide &side) {
    const int32_t at =
        side.focus ? side.poolTop + side.poolCursor : side.draftedTop + side.draftedCursor;
    const bool pitcher =
        side.focus ? at < s.pool.count && DRAFT_PositionOf(s.pool.teams[at], s.pool.slots[at]) == 1
                   : at < side.count && DRAFT_PositionOf(side.teams[at], side.slots[at]) == 1;
    return pitcher ? 4 : 6;
}

} // namespace

int32_t DRAFT_Minimum(int32_t code) {
    return code >= 0 && code < 10 ? kMinimum[code] : 0;
}

int32_t DRAFT_PositionOf(int32_t team, int32_t slot) {
    if (team < 0 || team >= kTeams || slot < 0 || slot >= kRosterSlots ||
        ROSTER_GetSlotPlayerId(team, slot) < 0)
        return -1;
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    return INFO_Position(info);
}

void DRAFT_ResetSide(DraftSide *side) {
    *side = DraftSide{};
    side->lastCode = -1;
}

int32_t DRAFT_PoolCanFill(const PairList &pool) {
    if (pool.count < 2 * DRAFT_PICKS) return 0;
    for (int32_t code = 0; code <= 8; ++code)
        if (poolCount(pool, code) < 2 * kMinimum[code]) return 0;
    return 1;
}

void DRAFT_OpenBox(DraftState *s, int32_t state) {
    DraftBox &b = s->box;
    b = DraftBox{};
    b.highlight = 1;
    switch (state) {
    case DRAFTBOX_MANUAL:
        b = {"DO YOU WISH TO PARTICIPATE", "IN MANUAL DRAFT?", "YES", "NO", 1, 0, 0, 0};
        break;
    case DRAFTBOX_TEAM:
        // The first button names team 19's club, the second team 4's.
        b = {"SELECT TEAM:", nullptr, FE_Club(19).nickname, FE_Club(4).nickname, 1, 0, 0, 0};
        break;
    case DRAFTBOX_CLEAR: b = {"CLEAR ALL DRAFT PICKS?", nullptr, "YES", "NO", 1, 0, 0, 0}; break;
    case DRAFTBOX_ABORT: b = {"ABORT DRAFT?", nullptr, "YES", "NO", 1, 0, 0, 0}; break;
    case DRAFTBOX_CPU: b = {"CPU DRAFTS PLAYER!", nullptr, nullptr, nullptr, 1, 0, 0, 0}; break;
    case DRAFTBOX_BAD:
        b = {"BAD PLAYER DRAFT!", "YOU MUST FILL ALL POSITIONS!", "OKAY", nullptr, 1, 0, 0, 0};
        break;
    case DRAFTBOX_SMALLPOOL:
        b = {"TOO FEW PLAYERS TO DRAFT", "TWO FULL ROSTERS!", "OKAY", nullptr, 1, 0, 0, 0};
        break;
    default: s->boxState = DRAFTBOX_NONE; return;
    }
    // The box takes its answer from the next state on.
    s->boxState = state + 1;
    s->redraw = 1;
}

void DRAFT_CloseBox(DraftState *s) {
    s->box.closed = 1;
    s->boxState = DRAFTBOX_NONE;
    s->redraw = 1;
}

void DRAFT_Enter(DraftState *s) {
    *s = DraftState{};
    DRAFT_ResetSide(&s->sides[0]);
    DRAFT_ResetSide(&s->sides[1]);
    s->sides[0].team = 4;
    s->sides[0].computer = 1;
    s->sides[1].team = 19;
    s->sides[1].computer = 0;
    ROSTER_ListByPosition(&s->pool);
    s->scoutTeam = -1;
    s->redraw = 1;
    if (!DRAFT_PoolCanFill(s->pool)) {
        s->refused = 1;
        DRAFT_OpenBox(s, DRAFTBOX_SMALLPOOL);
        return;
    }
    DRAFT_OpenBox(s, DRAFTBOX_MANUAL);
}

int32_t DRAFT_PickKeepsPositionsFillable(const DraftSide &side, const PairList &pool,
                                         int32_t entry) {
    if (entry < 0 || entry >= pool.count) return 0;
    int32_t c[10];
    counts(side, c);
    const int32_t code = DRAFT_PositionOf(pool.teams[entry], pool.slots[entry]);
    if (code >= 0 && code < 10) ++c[code];
    int32_t shortfall = 0;
    for (int32_t k = 0; k <= 8; ++k)
        shortfall += std::max(0, kMinimum[k] - c[k]);
    return shortfall < DRAFT_PICKS - side.count ? 1 : 0;
}

int32_t DRAFT_TakePlayer(DraftSide *side, PairList *pool, int32_t entry) {
    if (side->count >= DRAFT_PICKS || side->teams[side->count] != 0 ||
        !DRAFT_PickKeepsPositionsFillable(*side, *pool, entry))
        return 2;
    side->teams[side->count] = pool->teams[entry];
    side->slots[side->count] = pool->slots[entry];
    side->lastCode = DRAFT_PositionOf(pool->teams[entry], pool->slots[entry]);
    ROSTER_PairListRemove(pool, entry);
    ++side->count;
    return 0;
}

int32_t DRAFT_FindPoolPosition(const PairList &pool, int32_t code, int32_t *found,
                               int32_t noRetry) {
    *found = 0;
    for (int32_t draw = 0;; ++draw) {
        for (int32_t i = 0; i < pool.count; ++i)
            if (DRAFT_PositionOf(pool.teams[i], pool.slots[i]) == code) {
                *found = 1;
                return i;
            }
        if (noRetry || pool.count == 0) return 0;
        if (draw < DRAFT_MAXDRAWS) {
            code = int32_t(randomnum() % 10);
        } else {
            // Random draws may miss forever (a pool of designated hitters only): the first
            // entry's code is the first the pool still holds in its position order.
            code = DRAFT_PositionOf(pool.teams[0], pool.slots[0]);
        }
    }
}

int32_t DRAFT_ChooseCpuPosition(const DraftSide &side, const DraftSide &other,
                                const PairList &pool) {
    const int32_t p = other.lastCode;
    if (p < 0) return 2;
    int32_t mine[10], theirs[10];
    counts(side, mine);
    counts(other, theirs);
    if (p < 10 && mine[p] < kMinimum[p]) return p;
    for (int32_t code = 0; code <= 8; ++code)
        if (mine[code] < kMinimum[code]) return code;
    int32_t found = 0;
    for (int32_t draw = 0; draw < DRAFT_MAXDRAWS; ++draw) {
        int32_t c = int32_t(randomnum() % 12);
        if (c > 8) c = 1;
        if (poolCount(pool, c) - 1 > kMinimum[c] - theirs[c]) {
            DRAFT_FindPoolPosition(pool, c, &found, 1);
            if (found) return c;
        }
    }
    // The first code, in order, that the pool still holds.
    for (int32_t code = 0; code < 10; ++code) {
        DRAFT_FindPoolPosition(pool, code, &found, 1);
        if (found) return code;
    }
    return 2;
}

int32_t DRAFT_CpuPick(DraftSide *side, const DraftSide &other, PairList *pool) {
    side->focus = 0;
    if (pool->count == 0) return 2;
    const int32_t code = DRAFT_ChooseCpuPosition(*side, other, *pool);
    int32_t found = 0;
    const int32_t entry = DRAFT_FindPoolPosition(*pool, code, &found, 0);
    // The pool view shows the entry under the cursor, on one of its six rows.
    if (entry > pool->count - DRAFT_ROWS) {
        side->poolTop = std::max(entry - (DRAFT_ROWS - 1), 0);
        side->poolCursor = entry - side->poolTop;
    } else {
        side->poolCursor = 0;
        side->poolTop = entry;
    }
    const int32_t r = DRAFT_TakePlayer(side, pool, entry);
    if (side->count >= DRAFT_PICKS) side->full = 1;
    if (r == 0) {
        showDrafted(*side, side->count - 1);
        boundPool(*side, pool->count);
    }
    return r;
}

void DRAFT_CpuPickAndPass(DraftState *s) {
    DraftSide &side = s->sides[s->current];
    DRAFT_CpuPick(&side, s->sides[s->current ^ 1], &s->pool);
    s->current ^= 1;
    s->redraw = 1;
}

void DRAFT_ClearPicks(DraftState *s) {
    for (DraftSide &side : s->sides) {
        side.draftedCursor = side.draftedTop = side.poolCursor = side.poolTop = 0;
        side.count = side.focus = 0;
        // An emptied roster is no longer full, and the next computer pick starts afresh.
        side.full = 0;
        side.lastCode = -1;
        std::fill(std::begin(side.teams), std::end(side.teams), 0);
        std::fill(std::begin(side.slots), std::end(side.slots), 0);
    }
    ROSTER_ListByPosition(&s->pool);
    s->redraw = 1;
}

namespace {
void handleInput(DraftState *s, DraftSide &side, bool pool, int32_t word);
} // namespace

int32_t DRAFT_ClickRow(DraftState *s, int32_t list, int32_t row) {
    DraftSide &side = s->sides[s->current];
    if (side.mode != 1 || side.computer || s->boxState != DRAFTBOX_NONE || row < 0 ||
        row >= DRAFT_ROWS)
        return 0;
    const int32_t kind = pageCount(*s, side);
    int32_t word = 0;
    if (list == 0) {
        side.focus = 0;
        if (side.draftedTop + row <= side.count) side.draftedCursor = row;
    } else if (side.poolTop + row < s->pool.count) {
        if (side.focus == 1 && row == side.poolCursor) word = FEBTN_ACCEPT2;
        side.focus = 1;
        side.poolCursor = row;
    }
    if (pageCount(*s, side) != kind) s->page = 0;
    s->redraw = 1;
    return word;
}

int32_t DRAFT_DraftedRange(const DraftState &s) {
    return s.sides[s.current].count;
}

int32_t DRAFT_PoolRange(const DraftState &s) {
    return std::max(s.pool.count - 1, 0);
}

void DRAFT_SlideDrafted(DraftState *s, int32_t v) {
    DraftSide &side = s->sides[s->current];
    if (side.mode < 1) return;
    // A full roster's range reaches 25: the row after the last pick, which is no row.
    v = std::clamp(v, 0, std::min(DRAFT_DraftedRange(*s), DRAFT_PICKS - 1));
    const int32_t kind = pageCount(*s, side);
    if (v < side.draftedTop) {
        side.draftedTop = v;
        side.draftedCursor = 0;
    } else if (v < side.draftedTop + DRAFT_ROWS) {
        side.draftedCursor = v - side.draftedTop;
    } else {
        side.draftedCursor = DRAFT_ROWS - 1;
        side.draftedTop = v - (DRAFT_ROWS - 1);
    }
    if (pageCount(*s, side) != kind) s->page = 0;
    s->redraw = 1;
}

void DRAFT_SlidePool(DraftState *s, int32_t v) {
    DraftSide &side = s->sides[s->current];
    if (side.mode < 1 || s->pool.count == 0) return;
    v = std::clamp(v, 0, DRAFT_PoolRange(*s));
    const int32_t kind = pageCount(*s, side);
    if (v > side.poolTop + DRAFT_ROWS - 1) side.poolTop = v - (DRAFT_ROWS - 1);
    if (v < side.poolTop) side.poolTop = v;
    side.poolCursor = v - side.poolTop;
    if (pageCount(*s, side) != kind) s->page = 0;
    s->redraw = 1;
}

int32_t DRAFT_ClickArrow(DraftState *s, int32_t arrow) {
    if (s->boxState != DRAFTBOX_NONE || arrow < 0 || arrow > 3) return 0;
    DraftSide &side = s->sides[s->current];
    const int32_t kind = pageCount(*s, side);
    side.focus = arrow >= 2 ? 1 : 0;
    if (pageCount(*s, side) != kind) s->page = 0;
    s->redraw = 1;
    return arrow % 2 ? FEBTN_PAGERIGHT : FEBTN_PAGELEFT;
}

void DRAFT_HandleInput(DraftState *s, int32_t word) {
    DraftSide &side = s->sides[s->current];
    const bool pool = side.focus == 1;
    // The pages differ for pitchers and others: a change of kind under the cursor starts at
    // the first page.
    const int32_t kind = pageCount(*s, side);
    handleInput(s, side, pool, word);
    if (pageCount(*s, side) != kind) s->page = 0;
    s->redraw = 1;
}

namespace {

void handleInput(DraftState *s, DraftSide &side, bool pool, int32_t word) {
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN: {
        const int32_t step = word == FEBTN_UP ? -1 : 1;
        if (pool) {
            const int32_t at = std::clamp(side.poolTop + side.poolCursor + step, 0,
                                          std::max(s->pool.count - 1, 0));
            if (at < side.poolTop) side.poolTop = at;
            if (at >= side.poolTop + DRAFT_ROWS) side.poolTop = at - DRAFT_ROWS + 1;
            side.poolCursor = at - side.poolTop;
            s->lastSound = FESOUND_VSTEP;
        } else {
            // At most to the row after the last drafted one.
            showDrafted(side, std::clamp(side.draftedTop + side.draftedCursor + step, 0,
                                         std::min(side.count, DRAFT_PICKS - 1)));
            s->lastSound = FESOUND_ROW;
        }
        break;
    }
    case FEBTN_SELECT:
        side.focus ^= 1;
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_RIGHT:
    case FEBTN_PAGERIGHT:
        s->page = (s->page + 1) % pageCount(*s, side);
        s->lastSound = FESOUND_STEP;
        break;
    case FEBTN_LEFT:
    case FEBTN_PAGELEFT: {
        const int32_t n = pageCount(*s, side);
        s->page = (s->page + n - 1) % n;
        s->lastSound = FESOUND_STEP;
        break;
    }
    case FEBTN_ACCEPT:
    case FEBTN_BACK:
        s->lastSound = FESOUND_CANCEL;
        DRAFT_OpenBox(s, DRAFTBOX_ABORT);
        break;
    case FEBTN_ACCEPT2: {
        if (!pool || s->pool.count == 0) break;
        showDrafted(side, side.count);
        const int32_t entry = side.poolTop + side.poolCursor;
        if (DRAFT_TakePlayer(&side, &s->pool, entry) != 0) {
            s->lastSound = FESOUND_CANCEL;
            DRAFT_OpenBox(s, DRAFTBOX_BAD);
            break;
        }
        s->lastSound = FESOUND_ACCEPT;
        showDrafted(side, side.count);
        boundPool(side, s->pool.count);
        if (side.count >= DRAFT_PICKS) side.full = 1;
        startSlide(s);
        break;
    }
    default: break;
    }
}

} // namespace

void DRAFT_Frame(DraftState *s, int32_t word, int32_t command, int32_t elapsed) {
    s->lastSound = 0;
    DraftSide &side = s->sides[s->current];
    if (waiting(s->boxState)) {
        DraftBox &b = s->box;
        if (word == FEBTN_RIGHT || word == FEBTN_LEFT) {
            // Right on the first button, left on the second, as the box draws them.
            const int32_t highlight = word == FEBTN_RIGHT ? 1 : 0;
            if (b.button1 && b.button2) b.highlight = highlight;
            s->lastSound = FESOUND_STEP;
            s->redraw = 1;
        } else if (word == FEBTN_ACCEPT2 || word == FEBTN_ACCEPT) {
            b.answer = b.button2 ? b.highlight : 1;
            b.answered = 1;
            s->answeredState = s->boxState;
            s->answer = b.answer;
            s->lastSound = FESOUND_ACCEPT;
            const int32_t state = s->boxState;
            const bool yes = b.answer == 1;
            DRAFT_CloseBox(s);
            switch (state) {
            case DRAFTBOX_MANUALWAIT:
                s->sides[0].mode = s->sides[1].mode = yes ? 1 : 2;
                if (yes) DRAFT_OpenBox(s, DRAFTBOX_TEAM);
                break;
            case DRAFTBOX_TEAMWAIT:
                s->sides[0].computer = yes ? 1 : 0;
                s->sides[1].computer = yes ? 0 : 1;
                break;
            case DRAFTBOX_CLEARWAIT:
                if (yes) DRAFT_ClearPicks(s);
                break;
            case DRAFTBOX_ABORTWAIT:
                if (yes) s->sides[0].aborted = s->sides[1].aborted = 1;
                break;
            case DRAFTBOX_SMALLPOOLWAIT: s->sides[0].aborted = s->sides[1].aborted = 1; break;
            default: break;
            }
        }
        // A button given to the box is spent: the one that answers it does not act on the
        // lists in the same frame.
        word = 0;
    } else if (s->boxState == DRAFTBOX_NONE && command) {
        const bool manual = side.mode == 1 && !side.computer;
        if (command == kMenuClear && side.mode != 2) {
            DRAFT_OpenBox(s, DRAFTBOX_CLEAR);
            s->lastSound = kSoundDialogOpen;
        } else if (command == kMenuAbort) {
            DRAFT_OpenBox(s, DRAFTBOX_ABORT);
            s->lastSound = kSoundDialogOpen;
        } else if (command == kMenuDraft && manual) {
            word = FEBTN_ACCEPT2;
        } else if (command == kMenuScout && manual) {
            const int32_t at = side.poolTop + side.poolCursor;
            if (at >= 0 && at < s->pool.count) {
                s->scoutTeam = s->pool.teams[at];
                s->scoutSlot = s->pool.slots[at];
            }
        }
    }

    side.buttons = word;
    if ((s->boxState == DRAFTBOX_NONE || s->boxState == DRAFTBOX_CPUWAIT) && side.mode >= 1 &&
        !s->leave) {
        if (side.mode == 1 && s->slideState == 0) {
            if (!side.computer) {
                // A full roster picks no more: the turn goes back to the other club.
                if (side.full)
                    startSlide(s);
                else if (s->boxState == DRAFTBOX_NONE && word)
                    DRAFT_HandleInput(s, word);
            } else if (!side.full) {
                DRAFT_OpenBox(s, DRAFTBOX_CPU);
                DRAFT_CpuPick(&side, s->sides[s->current ^ 1], &s->pool);
                // Picked or not, the turn passes: a side that cannot pick does not hold
                // the draft up.
                startSlide(s);
            } else {
                startSlide(s);
            }
        } else if (side.mode == 2) {
            DRAFT_CpuPickAndPass(s);
        }
    }

    const DraftSide &a = s->sides[0], &b = s->sides[1];
    if (!s->leave && ((a.full && b.full) || a.aborted || b.aborted)) {
        s->leave = 1;
        s->slideState = 0;
    }

    switch (s->slideState) {
    case 1:
        s->slidePosition = s->boxState == DRAFTBOX_CPUWAIT ? 0 : DRAFT_SLIDEEND;
        s->slideState = 2;
        break;
    case 2:
        if (s->slidePosition <= DRAFT_SLIDEEND) {
            s->slidePosition += std::max(elapsed, 0);
            if (s->sides[s->current].computer && s->boxState == DRAFTBOX_NONE)
                DRAFT_OpenBox(s, DRAFTBOX_CPU);
        } else {
            if (s->boxState == DRAFTBOX_CPUWAIT) DRAFT_CloseBox(s);
            s->current ^= 1;
            s->slideState = 3;
        }
        s->redraw = 1;
        break;
    case 3:
        if (s->sides[s->current].computer && s->boxState == DRAFTBOX_NONE &&
            !s->sides[s->current].full)
            DRAFT_OpenBox(s, DRAFTBOX_CPU);
        s->slideState = 0;
        break;
    default: break;
    }
}

void DRAFT_Commit(const DraftState &s) {
    if (s.sides[0].aborted || s.sides[1].aborted || !s.sides[0].full || !s.sides[1].full) return;
    TRADE_RewriteFourRosters(s.sides[0].teams, s.sides[0].slots, s.sides[1].teams, s.sides[1].slots,
                             &s.pool);
    gGameOptions.expansionDone = 1;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fegame.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feslider.h"
#include "game/frontend/fetext.h"
#include "game/frontend/fewidget.h"
#include "game/league/namefit.h"
#include "game/league/statfmt.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/screens/scoutview.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <cstdio>
#include <iterator>

DraftBoxPlace DRAFT_PlaceBox(const DraftBox &b) {
    DraftBoxPlace p{};
    const int32_t w1 = b.line1 ? FETEXT_Width(b.line1) : 0,
                  w2 = b.line2 ? FETEXT_Width(b.line2) : 0;
    p.buttonWidth[0] = b.button1 ? FETEXT_Width(b.button1) : 0;
    p.buttonWidth[1] = b.button2 ? FETEXT_Width(b.button2) : 0;
    // Two buttons each in its half, with room between them: long club names must not meet.
    const int32_t halves =
        b.button2 ? 2 * (std::max(p.buttonWidth[0], p.buttonWidth[1]) + 16) - 40 : 0;
    p.width = std::max({w1, w2, 80, halves}) + 40;
    p.height = b.line2 ? 70 : 60;
    p.x = 160 - p.width / 2;
    p.y = 120 - p.height / 2;
    p.buttonX[0] = b.button2 ? p.x + p.width / 4 : 160;
    p.buttonX[1] = p.x + 3 * p.width / 4;
    p.buttonY = p.y + p.height - 20;
    return p;
}

int32_t DRAFT_BoxButtonAt(const DraftBox &b, int32_t x, int32_t y) {
    const DraftBoxPlace p = DRAFT_PlaceBox(b);
    const char *buttons[2] = {b.button1, b.button2};
    for (int32_t i = 0; i < 2; ++i)
        if (buttons[i] && FEPAD_PointInRect(x, y, p.buttonX[i] - p.buttonWidth[i] / 2 - 4,
                                            p.buttonY, p.buttonWidth[i] + 8, 14))
            return i == 0 ? 1 : 0;
    return -1;
}

namespace {

constexpr int32_t kArchive = 32;
// The scouting view's work block, reserved at the screen's entry: the view's own record.
constexpr int32_t kScoutingBytes = std::max<int32_t>(23804, int32_t(sizeof(ScoutView)));
// Two panels. Before the first answer and while the computer fills both rosters, panel k is
// club k's; in a manual draft the left panel is the drafted list of the club whose turn it is
// and the right one the pool.
constexpr int32_t kPanelX[2] = {6, 164}, kPanelWidth = 150, kPanelTop = 44, kPanelBottom = 210;
// The rows of the two lists (left the drafted list, right the pool), each 120 x 12.
constexpr int32_t kListX[2] = {22, 168}, kRowWidth = 120, kRowHeight = 12;
constexpr int32_t kRowY[DRAFT_ROWS] = {110, 122, 137, 150, 166, 179};
// The stat-page arrows: 0 and 1 the drafted list's, 2 and 3 the pool's.
constexpr int32_t kArrowX[4] = {32, 122, 180, 270}, kArrowY = 82, kArrowSize = 10;
// The scroll bars beside the lists: their tracks, between their up and down arrows.
constexpr int32_t kBarX[2] = {144, 296}, kBarY = 120, kBarLength = 58;
constexpr uint32_t kWhite = 0xFFFF, kYellow = 0xFFE0, kGrey = 0x8410, kBarTrack = 0x0010;

struct PageStat {
    const char *label;
    int32_t number;
};
constexpr PageStat kBatterPages[6][3] = {
    {{"BA", 0}, {"HR", 3}, {"RBI", 4}},        {{"AB", 2}, {"HITS", 9}, {"2B", 6}},
    {{"3B", 7}, {"BALHP", 19}, {"BARHP", 20}}, {{"BARSP", 21}, {"OBP", 13}, {"SLG%", 14}},
    {{"R", 8}, {"BoB", 16}, {"G", 1}},         {{"SB", 10}, {"CS", 11}, {"SB%", 12}},
};
constexpr PageStat kPitcherPages[4][3] = {
    {{"W", 31}, {"L", 32}, {"SV", 37}},
    {{"BSV", 38}, {"ERA", 34}, {"OPPBA", 44}},
    {{"IP", 36}, {"GP", 35}, {"K", 39}},
    {{"PBoB", 41}, {"SHUT", 50}, {"CG", 49}},
};

// The screen's widgets: the four stat-page arrows and the two scroll bars (0 the drafted list,
// 1 the pool).
struct DraftWidgets {
    ShapeButton arrows[4];
    ButtonGroup arrowGroup;
    Slider bars[2];
};

void drawRow(int32_t x, int32_t y, int32_t team, int32_t slot, bool cursor, bool focused) {
    if (cursor)
        FEDRAW_FillRect(x, y, kRowWidth, kRowHeight,
                        focused ? gFEInterfaceColours.highlight : gFEInterfaceColours.frame2);
    if (team <= 0 || ROSTER_GetSlotPlayerId(team, slot) < 0) return;
    char name[32], fitted[kFitNameSize], number[16];
    ROSTER_GetPlayerName(team, slot, name);
    for (char *c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    TEXT_FitName(fitted, name, 40);
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    // On the focused list's amber cursor white and yellow do not read: the row is black there.
    const bool lit = cursor && focused;
    FETEXT_PrintColour(x + 2, y + 2, fitted, lit ? 0 : kWhite);
    FETEXT_PrintColour(x + 84, y + 2, FE_PositionName(INFO_Position(info)), lit ? 0 : kYellow);
    FETEXT_PrintColour(x + 104, y + 2, STATFMT_UniformNumber(number, INFO_Uniform(info)),
                       lit ? 0 : kWhite);
}

// The stat page of a player between a list's two arrows: three labels over three values.
void drawStats(const DraftState &s, int32_t list, int32_t team, int32_t slot) {
    if (team <= 0 || ROSTER_GetSlotPlayerId(team, slot) < 0) return;
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    BattingStatRecord batting{};
    PitchingStatRecord pitching{};
    ROSTER_GetBattingStatsById(team, slot, &batting, 1);
    const bool pitcher = INFO_Position(info) == POS_PITCHER;
    if (pitcher) ROSTER_GetPitchingStatsById(team, slot, &pitching, 1);
    // A page beyond the player's kind shows page 0.
    const int32_t page = s.page < (pitcher ? 4 : 6) ? s.page : 0;
    const PageStat *stats = pitcher ? kPitcherPages[page] : kBatterPages[page];
    const int32_t left = kArrowX[2 * list] + 10, right = kArrowX[2 * list + 1];
    const int32_t column = (right - left) / 3;
    for (int32_t k = 0; k < 3; ++k) {
        char text[32];
        int32_t value = 0;
        STATS_FormatStat(text, stats[k].number, &batting, pitcher ? &pitching : nullptr, &info,
                         &value, SPLIT_ALL);
        const int32_t cx = left + column * k + column / 2;
        FETEXT_PrintCentred(cx, kArrowY, stats[k].label, int32_t(kYellow));
        FETEXT_PrintCentred(cx, kArrowY + 11, text, int32_t(kWhite));
    }
}

void drawFrame(int32_t k) {
    FEDRAW_FillRect(kPanelX[k], kPanelTop, kPanelWidth, kPanelBottom - kPanelTop,
                    gFEInterfaceColours.frame);
}

void drawTitle(const DraftSide &side, int32_t k) {
    const int32_t x = kPanelX[k];
    if (side.logo) FEDRAW_ShapeAlt(side.logo, x + 4, kPanelTop + 1);
    FETEXT_PrintColour(x + 50, kPanelTop + 3, FE_Club(side.team).nickname, kWhite);
    if (side.mode == 0) return;
    char count[32];
    std::snprintf(count, sizeof count, "%d OF %d", int(side.count), int(DRAFT_PICKS));
    FETEXT_PrintColour(x + 50, kPanelTop + 14, count, kGrey);
}

void drawDrafted(const DraftSide &side, int32_t k, bool cursor) {
    for (int32_t r = 0; r < DRAFT_ROWS; ++r) {
        const int32_t i = side.draftedTop + r;
        drawRow(kListX[k], kRowY[r], i < DRAFT_PICKS ? side.teams[i] : 0,
                i < DRAFT_PICKS ? side.slots[i] : 0, cursor && r == side.draftedCursor,
                side.focus == 0);
    }
}

// A manual draft: the drafted list of the club whose turn it is on the left, the pool on the
// right, each with its stat page between its arrows and its scroll bar; a yellow frame round
// the list that has the focus.
void drawManual(const DraftState &s, const DraftWidgets &w) {
    const DraftSide &side = s.sides[s.current];
    drawFrame(0);
    drawFrame(1);
    const int32_t framed = side.focus ? 1 : 0;
    FEDRAW_FrameRect(kPanelX[framed] - 1, kPanelTop - 1, kPanelX[framed] + kPanelWidth,
                     kPanelBottom, kYellow);
    drawTitle(side, 0);
    drawDrafted(side, 0, true);
    const int32_t d = side.draftedTop + side.draftedCursor;
    if (d < side.count) drawStats(s, 0, side.teams[d], side.slots[d]);
    FETEXT_PrintColour(kPanelX[1] + 6, kPanelTop + 3, "PLAYER POOL", kWhite);
    char count[32];
    std::snprintf(count, sizeof count, "%d PLAYERS", int(s.pool.count));
    FETEXT_PrintColour(kPanelX[1] + 6, kPanelTop + 14, count, kGrey);
    for (int32_t r = 0; r < DRAFT_ROWS; ++r) {
        const int32_t i = side.poolTop + r;
        if (i >= s.pool.count) break;
        drawRow(kListX[1], kRowY[r], s.pool.teams[i], s.pool.slots[i], r == side.poolCursor,
                side.focus == 1);
    }
    const int32_t p = side.poolTop + side.poolCursor;
    if (p < s.pool.count) drawStats(s, 1, s.pool.teams[p], s.pool.slots[p]);
    FEGROUP_Draw(&w.arrowGroup);
    for (const Slider &bar : w.bars)
        FESLIDER_Draw(&bar);
}

void drawBox(const DraftBox &b) {
    const DraftBoxPlace p = DRAFT_PlaceBox(b);
    const int32_t w1 = FETEXT_Width(b.line1), w2 = b.line2 ? FETEXT_Width(b.line2) : 0;
    FEDRAW_FillRect(p.x - 2, p.y - 2, p.width + 4, p.height + 4, 0);
    FEDRAW_FillRect(p.x, p.y, p.width, p.height, gFEInterfaceColours.frame2);
    FETEXT_PrintColour(160 - w1 / 2, p.y + 10, b.line1, kWhite);
    if (b.line2) FETEXT_PrintColour(160 - w2 / 2, p.y + 22, b.line2, kWhite);
    const char *buttons[2] = {b.button1, b.button2};
    for (int32_t i = 0; i < 2; ++i) {
        if (!buttons[i]) continue;
        const int32_t bx = p.buttonX[i], w = p.buttonWidth[i];
        const bool lit = (b.highlight == 1) == (i == 0);
        if (lit)
            FEDRAW_FillRect(bx - w / 2 - 4, p.buttonY, w + 8, 14, gFEInterfaceColours.highlight);
        FETEXT_PrintColour(bx - w / 2, p.buttonY + 2, buttons[i], lit ? 0 : kWhite);
    }
}

// Into the frame's middle window, which the zones' background keeps on the screen.
void draw(const DraftState &s, const DraftWidgets &w) {
    FEMENU_BeginDraw();
    clearwindow(0);
    if (s.sides[0].mode == 1) {
        drawManual(s, w);
    } else {
        // Each club's own panel: its logo and name, and while the computer fills both
        // rosters its drafted list.
        for (int32_t k = 0; k < 2; ++k) {
            drawFrame(k);
            drawTitle(s.sides[k], k);
            if (s.sides[k].mode == 2) drawDrafted(s.sides[k], k, false);
        }
    }
    if (s.boxState != DRAFTBOX_NONE) {
        drawBox(s.box);
    } else if (s.sides[0].mode == 2) {
        drawBox({"CPU IS FILLING ROSTERS!", nullptr, nullptr, nullptr, 0, 0, 0, 0});
    }
    FEMENU_EndDraw();
}

} // namespace

namespace {

// The draft's pictures from the screen's archive: the list arrows (left, right, up, down, each
// normal, focused, pressed), the two expansion clubs' logos (side 0's club 4, side 1's club 19)
// and the hidden club's, by the tags the logo bank gives each club.
void DRAFT_LoadShapes(ShapeRef arrows[12], ShapeRef logos[3]) {
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "trade.psh"),
                       "lnorlfocldowrnorrfocrdowunorufocudowdnordfocddow", arrows);
    char tags[3 * 4 + 1];
    std::snprintf(tags, sizeof tags, "%s%s%s", FE_LogoBankTag(4), FE_LogoBankTag(19),
                  FE_LogoBankTag(32));
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "teamlogo.psh"), tags, logos);
}

void buildWidgets(DraftWidgets *w, const ShapeRef arrows[12]) {
    FEGROUP_Init(&w->arrowGroup);
    for (int32_t a = 0; a < 4; ++a) {
        FEBUTTON_InitSet(&w->arrows[a], &arrows[3 * (a % 2)], kArrowX[a], kArrowY, a, a,
                         kArrowSize);
        FEGROUP_Add(&w->arrowGroup, &w->arrows[a]);
    }
    FEGROUP_EnableClicks(&w->arrowGroup);
    for (int32_t k = 0; k < 2; ++k)
        FESLIDER_InitScrollBar(&w->bars[k], kBarX[k], kBarY, kBarLength, kBarTrack, kYellow,
                               &arrows[6]);
}

// The bars follow the lists: their ranges the drafted count and the pool's last entry, their
// thumbs on the cursors' entries.
void placeBars(const DraftState &s, DraftWidgets *w) {
    const DraftSide &side = s.sides[s.current];
    const int32_t at[2] = {side.draftedTop + side.draftedCursor, side.poolTop + side.poolCursor};
    const int32_t range[2] = {DRAFT_DraftedRange(s), DRAFT_PoolRange(s)};
    for (int32_t k = 0; k < 2; ++k) {
        Slider &bar = w->bars[k];
        if (side.mode == 1)
            FEWIDGET_Enable(&bar);
        else
            FEWIDGET_Disable(&bar);
        FESLIDER_SetRange(&bar, range[k]);
        const int32_t v = std::clamp(at[k], 0, range[k]);
        if (bar.value != v) FESLIDER_SetPos(&bar, v);
    }
}

// The highlights of the arrows and the bars' arrows, to see whether hovering changed them.
int32_t highlights(const DraftWidgets &w) {
    return FESLIDER_Highlights(w.arrows, int32_t(std::size(w.arrows)), w.bars,
                               int32_t(std::size(w.bars)));
}

// What outside tools read to follow the boxes: a box as it opens, with its title and each
// button's label and centre (half-resolution; -1 without the button), and each answer given (the
// box's waiting state, 1 for the first button).
void traceBoxes(const DraftState &s, int32_t *traced) {
    if (s.answeredState)
        std::printf("front end: draft answer %d %d\n", int(s.answeredState), int(s.answer));
    if (s.boxState != *traced && waiting(s.boxState)) {
        const DraftBox &b = s.box;
        const DraftBoxPlace p = DRAFT_PlaceBox(b);
        std::printf("front end: draft box %d [%s] [%s] %d %d [%s] %d %d\n", int(s.boxState),
                    b.line1 ? b.line1 : "", b.button1 ? b.button1 : "",
                    b.button1 ? int(p.buttonX[0]) : -1, b.button1 ? int(p.buttonY + 7) : -1,
                    b.button2 ? b.button2 : "", b.button2 ? int(p.buttonX[1]) : -1,
                    b.button2 ? int(p.buttonY + 7) : -1);
    }
    *traced = s.boxState;
    std::fflush(stdout);
}

// The pointer on the widgets of a manual draft: a bar moved sets its list's cursor, an arrow
// clicked focuses its list and answers its page button; else 0.
int32_t pointWidgets(DraftState *s, DraftWidgets *w, FEInput *input) {
    if (s->sides[s->current].mode != 1) return 0;
    const int32_t before = highlights(*w);
    int32_t word = 0, v = 0;
    int32_t bar = -1;
    if (FESLIDER_Update(&w->bars[0], input, &v)) {
        bar = 0;
        DRAFT_SlideDrafted(s, v);
    } else if (FESLIDER_Update(&w->bars[1], input, &v)) {
        DRAFT_SlidePool(s, v);
        bar = 1;
    } else {
        FEGROUP_Hover(&w->arrowGroup, input);
        const int32_t id = FEGROUP_Click(&w->arrowGroup, input);
        if (id >= 0 && id < 4 && (word = DRAFT_ClickArrow(s, id)) != 0)
            FEGROUP_SetButtonHighlight(&w->arrowGroup, id, 2);
    }
    // What outside tools read to follow the bars: the list's top and cursor after a move.
    if (bar >= 0 && plat::frontendtrace() > 0) {
        const DraftSide &side = s->sides[s->current];
        std::printf("front end: draft bar %d value %d top %d cursor %d\n", int(bar), int(v),
                    int(bar ? side.poolTop : side.draftedTop),
                    int(bar ? side.poolCursor : side.draftedCursor));
        std::fflush(stdout);
    }
    if (highlights(*w) != before) s->redraw = 1;
    return word;
}

} // namespace

void DRAFT_Screen(int32_t) {
    const int32_t fromMenu = FEMENU_PendingCommand() == 91;
    FEMENU_ClearActive();
    // The scouting view's work block; without memory the view gets none.
    memblock *report = reservemem("Scouting Report", kScoutingBytes, 0, 0);
    ShapeRef arrows[12] = {}, logos[3] = {};
    DRAFT_LoadShapes(arrows, logos);
    static DraftWidgets widgets;
    buildWidgets(&widgets, arrows);
    static DraftState s;
    DRAFT_Enter(&s);
    s.sides[0].logo = logos[0].s;
    s.sides[1].logo = logos[1].s;
    // The boxes are answered with accept-2 (Ctrl, 0x800), beyond the six keys the button limit
    // of team select leaves: without this the keyboard could answer none of them.
    FE_Services().unlimitButtons();
    FESCREEN_Enter(FEART_ScreenArchive());
    FEMENU_Setup(FESLOT_DRAFT, 1);
    FEInput *input = &gFEInput;
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    int32_t done = 0, exitCounter = -1, result = 0, next = 0, tracedBox = DRAFTBOX_NONE;
    while (!done) {
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        const int32_t box = s.boxState;
        if (box != DRAFTBOX_MANUALWAIT && box != DRAFTBOX_TEAMWAIT && box != DRAFTBOX_CPUWAIT)
            FEMENU_Update(input, &result, &exitCounter);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        if (!done && exitCounter == -1 && !FEMENU_IsBusy()) {
            int32_t command = FEMENU_PendingCommand();
            if (command >= 39 && command <= 42)
                FEMENU_ClearActive();
            else
                command = 0;
            int32_t word = FEPAD_GetButtons(input);
            int32_t cx = -1, cy = -1;
            if (waiting(s.boxState)) {
                // An open box takes the pointer: a click on one of its buttons answers with it,
                // and the press is spent there, so that nothing beneath takes it when the box
                // has gone.
                if (FEPAD_TakeClick(input, &cx, &cy)) {
                    const int32_t button = DRAFT_BoxButtonAt(s.box, cx, cy);
                    if (button >= 0) {
                        s.box.highlight = button;
                        word = FEBTN_ACCEPT2;
                    }
                    FEPAD_SpendPress(input);
                }
            } else {
                placeBars(s, &widgets);
                const int32_t pointed = pointWidgets(&s, &widgets, input);
                if (pointed) word = pointed;
                if (FEPAD_TakeClick(input, &cx, &cy)) {
                    for (int32_t r = 0; r < DRAFT_ROWS; ++r)
                        for (int32_t list = 0; list < 2; ++list)
                            if (FEPAD_PointInRect(cx, cy, kListX[list], kRowY[r], kRowWidth,
                                                  kRowHeight) &&
                                DRAFT_ClickRow(&s, list, r))
                                word = FEBTN_ACCEPT2;
                }
            }
            DRAFT_Frame(&s, word, command, input->elapsed);
            if (plat::frontendtrace() > 0) traceBoxes(s, &tracedBox);
            s.answeredState = 0;
            if (s.lastSound) FE_Sound(s.lastSound);
            // The menu's scouting report of the pool player under the cursor, shown over the
            // screen in the block reserved at entry (none: no report); the draft is drawn again.
            if (s.scoutTeam >= 0) {
                if (plat::frontendtrace() > 0) {
                    std::printf("front end: draft scouting club %d slot %d\n", int(s.scoutTeam),
                                int(s.scoutSlot));
                    std::fflush(stdout);
                }
                if (report)
                    SCOUT_OpenIn(reinterpret_cast<ScoutView *>(report->address), s.scoutTeam,
                                 s.scoutSlot, 1, 0);
                s.scoutTeam = -1;
                s.redraw = 1;
            }
            if (s.leave) {
                const int32_t mode = gGameOptions.gameMode;
                next = fromMenu    ? 0
                       : mode == 0 ? FESLOT_CHOOSECONTROLLER
                       : mode == 2 ? FESLOT_BRACKET1
                       : mode == 3 ? FESLOT_VERSUS
                                   : 0;
                if (next)
                    FESCREEN_Goto(next);
                else
                    FESCREEN_Back();
                exitCounter = FE_EXITSTEPS;
            }
        }
        if (s.redraw) {
            placeBars(s, &widgets);
            draw(s, widgets);
            s.redraw = 0;
        }
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
    FE_Services().limitButtons();
    if (report) purgememblock(report);
    if (!s.sides[0].aborted && !s.sides[1].aborted) {
        DRAFT_Commit(s);
        if (next == FESLOT_CHOOSECONTROLLER)
            FEGAME_Setup(GAME_GetSideTeam(0), GAME_GetSideTeam(1), -1, -1, -1, -1, -1);
    }
}
