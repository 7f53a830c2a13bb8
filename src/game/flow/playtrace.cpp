#include "game/flow/playtrace.h"

#include "game/flow/atbat.h"
#include "game/flow/derbychain.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/flow/practicechain.h"
#include "game/ingame/overlay.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/league/playerinfo_words.h"
#include "game/play/fixed.h"
#include "game/play/matchstate.h"
#include "game/play/pitch.h"
#include "platform/system.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Seen {
    int count[5] = {-1, -1, -1, -1, -1};
    int padFigure[PADCOUNT][2];
    bool boxTraced = false;
    bool speedTraced = false;
    int boxShows[4] = {-1, -1, -1, -1};
    int chosen = PITCH_NONE;
    int phase = -1;
    bool swing = false;
    bool flying = false; // this pitch's ball has left the hand
    int dueTraced = -1;  // its steps to the plate as last traced
    bool ranThisPitch[PADCOUNT] = {};
    int32_t padFigureAt[PADCOUNT][2] = {};
    int runWay[PADCOUNT] = {}; // the way a practising fielder last ran (0 none)
    const FieldPlayer *thrower = nullptr;
    const FieldPlayer *holder = nullptr;
    // The derby and the practices.
    int batter[3] = {-2, -2, -2};
    int fielder[2] = {-2, -2};
    int derbyBox[3] = {-1, -1, -1}; // batter, home runs, outs as the box shows them
    bool derbyBoxUp = false;
    int done = -1;
    Seen() {
        for (auto &f : padFigure)
            f[0] = f[1] = -2;
    }
};
Seen gSeen;
// The pause menu as last traced.
struct PauseSeen {
    const PausePage *page = nullptr;
    int selected = -1;
    int chatHead = 0; // the chat ring's next slot as last traced
};
PauseSeen gPauseSeen;

bool On() {
    static const bool on = plat::frontendtrace() > 0;
    return on;
}

void Line(const char *text) {
    std::printf("game: %s\n", text);
    std::fflush(stdout);
}

int Side(const FieldPlayer *f) {
    return f ? FIG_Side(f) : -1;
}

int PadSlot(const PadRecord *pad) {
    return pad ? int(pad - gMatch.pads) : -1;
}

} // namespace

void FLOW_ResetPlayTrace() {
    gSeen = Seen{};
    gPauseSeen = PauseSeen{};
}

void FLOW_TracePause() {
    const PausePage *&lastPage = gPauseSeen.page;
    int &lastSelected = gPauseSeen.selected;
    if (!On()) return;
    // The chat lines entered since (a history emptied since leaves only empty slots behind).
    const ChatHistory &chat = PAUSE_Chat();
    for (int &at = gPauseSeen.chatHead; at != chat.head; at = (at + 1) % kChatLines) {
        if (!chat.lines[at][0]) continue;
        char line[64];
        std::snprintf(line, sizeof line, "chat %s %s",
                      chat.kinds[at] == CHATLINE_LOCAL ? "local" : "remote", chat.lines[at]);
        Line(line);
    }
    const PausePage *page = PAUSE_CurrentPage();
    const int selected = page ? page->selected : -1;
    if (page == lastPage && selected == lastSelected) return;
    lastPage = page;
    lastSelected = selected;
    char text[160];
    const unsigned frame = gMatch.networkGame ? unsigned(NET_ConsumedFrame()) : 0u;
    if (!page) {
        std::snprintf(text, sizeof text, "pause %u closed", frame);
    } else {
        const PausePage *below = page->previous;
        const char *opener = below && below->selected < below->itemCount
                                 ? below->items[below->selected].label
                                 : "menu";
        const char *item = selected < page->itemCount ? page->items[selected].label : "";
        std::snprintf(text, sizeof text, "pause %u %s: %s", frame, opener ? opener : "",
                      item ? item : "");
    }
    Line(text);
}

void FLOW_TraceFoul() {
    if (On()) Line("foul");
}

namespace {

// A pad's figure as it changes (a throw hands the pad on with the ball), and a fielder run by
// his pad's stick: the way he goes, each time it turns.
void TracePadFigures() {
    char text[64];
    for (int slot = 0; slot < PADCOUNT; ++slot) {
        if (gMatch.stats.padSide[slot] == PADSIDE_NONE) continue;
        const FieldPlayer *f = gMatch.pads[slot].figure;
        const int now[2] = {Side(f), f ? int(f->slot) : -1};
        int32_t(&at)[2] = gSeen.padFigureAt[slot];
        if (now[0] != gSeen.padFigure[slot][0] || now[1] != gSeen.padFigure[slot][1]) {
            std::snprintf(text, sizeof text, "pad %d figure %d %d", slot, now[0], now[1]);
            Line(text);
            gSeen.padFigure[slot][0] = now[0];
            gSeen.padFigure[slot][1] = now[1];
        } else if (f && Side(f) != gMatch.battingSideNo &&
                   PAD_SlotDirection(&gMatch.pads[slot]) != 8 &&
                   (f->posX != at[0] || f->posZ != at[1])) {
            const int dx = f->posX - at[0], dz = f->posZ - at[1];
            const int way = (dx > 0) - (dx < 0) + 3 * ((dz > 0) - (dz < 0));
            if (way != gSeen.runWay[slot]) {
                std::snprintf(text, sizeof text, "pad %d runs %d toward %d %d", slot, int(f->slot),
                              dx, dz);
                Line(text);
                gSeen.runWay[slot] = way;
            }
        } else if (f && gSeen.runWay[slot] && PAD_SlotDirection(&gMatch.pads[slot]) == 8 &&
                   f->posX == at[0] && f->posZ == at[1]) {
            std::snprintf(text, sizeof text, "pad %d stops %d at %d %d", slot, int(f->slot),
                          int(f->posX), int(f->posZ));
            Line(text);
            gSeen.runWay[slot] = 0;
        }
        if (f) {
            at[0] = f->posX;
            at[1] = f->posZ;
        }
    }
}

void TraceHolder() {
    const FieldPlayer *holder = gMatch.ballHolder;
    if (holder != gSeen.holder && holder && holder->pad) {
        char text[64];
        std::snprintf(text, sizeof text, "pad %d holds the ball at %d", PadSlot(holder->pad),
                      int(holder->slot));
        Line(text);
    }
    gSeen.holder = holder;
}

// The swing, with the pitch's steps left to the plate as it starts.
void TraceSwing() {
    const bool swing = gMatch.swingMade != 0;
    if (swing && !gSeen.swing) {
        const FieldPlayer *batter = gMatch.figBatter;
        char text[48];
        std::snprintf(text, sizeof text, "swing by %s in %d",
                      batter && batter->pad ? "pad" : "computer", int(gMatch.ball.ticksLeft));
        Line(text);
    }
    gSeen.swing = swing;
}

// The derby and the practices: who bats or fields, each pitch or fungo, the count of a
// practice and what the derby's box shows.
void TraceChain() {
    char text[96];
    const FieldPlayer *batter = gMatch.figBatter;
    const bool fielding = gMatch.playMode == PLAYMODE_FIELDING;
    if (batter && !fielding) {
        const int now[3] = {Side(batter), int(batter->slot), FIG_RosterSlot(batter)};
        if (now[0] != gSeen.batter[0] || now[1] != gSeen.batter[1] || now[2] != gSeen.batter[2]) {
            std::snprintf(text, sizeof text, "practice batter %d %d %d", now[0], now[1], now[2]);
            Line(text);
            for (int k = 0; k < 3; ++k)
                gSeen.batter[k] = now[k];
        }
    }
    const int phase = gMatch.phaseNumber;
    if (fielding && phase > kFieldingBegin) { // the target is set as the chain begins
        const FieldPlayer *t = MATCH_Player(1, gMatch.practice.target);
        const int now[2] = {int(gMatch.practice.target), t ? FIG_RosterSlot(t) : -1};
        if (now[0] != gSeen.fielder[0] || now[1] != gSeen.fielder[1]) {
            std::snprintf(text, sizeof text, "practice fielder %d %d", now[0], now[1]);
            Line(text);
            gSeen.fielder[0] = now[0];
            gSeen.fielder[1] = now[1];
        }
    }
    TracePadFigures();
    if (phase != gSeen.phase) {
        if (DERBY_PitchPhase(phase) || PRACTICE_PitchPhase(phase)) {
            for (int &way : gSeen.runWay)
                way = 0;
            if (fielding) {
                const FieldPlayer *t = MATCH_Player(1, gMatch.practice.target);
                const FieldPoint &lands = gMatch.ball.landingPos;
                std::snprintf(text, sizeof text, "practice fungo %d to %d from %d %d lands %d %d",
                              int(gMatch.batter.hitKind), int(gMatch.practice.target),
                              t ? int(t->posX) : 0, t ? int(t->posZ) : 0, int(lands.x),
                              int(lands.z));
            } else {
                const FieldPlayer *pitcher = gMatch.figPitcher;
                const int hand =
                    pitcher && pitcher->lineup ? int(PLAYERINFO_Throws(*pitcher->lineup)) : -1;
                std::snprintf(text, sizeof text, "practice pitch %d hand %d by %s in %d",
                              int(gMatch.pitch.kind), hand,
                              pitcher && pitcher->pad ? "pad" : "computer",
                              int(gMatch.ball.ticksLeft));
            }
            Line(text);
        }
        gSeen.phase = phase;
    }
    TraceSwing();
    TraceHolder();
    if (gMatch.playMode == PLAYMODE_DERBY) {
        const bool up = OVERLAY_IsActive(OVL_DERBY) != 0;
        const DerbyBlock &d = gMatch.derby;
        const int who = d.current >= 0 && d.current < kDerbyBatters ? d.current : 0;
        const int now[3] = {who, d.homeRuns[who], d.batterOuts};
        if (up && (!gSeen.derbyBoxUp || now[0] != gSeen.derbyBox[0] ||
                   now[1] != gSeen.derbyBox[1] || now[2] != gSeen.derbyBox[2])) {
            std::snprintf(text, sizeof text, "derby box %d %d %d", now[0], now[1], now[2]);
            Line(text);
            for (int k = 0; k < 3; ++k)
                gSeen.derbyBox[k] = now[k];
        }
        if (!up && gSeen.derbyBoxUp) Line("derby box gone");
        gSeen.derbyBoxUp = up;
    } else if (gMatch.practice.done != gSeen.done) {
        std::snprintf(text, sizeof text, "practice count %d %d", int(gMatch.practice.done),
                      int(gMatch.practice.limit));
        Line(text);
        gSeen.done = gMatch.practice.done;
    }
}

} // namespace

void FLOW_TracePlay() {
    if (!On() || gMatch.demoGame) return;
    if (gMatch.playMode != PLAYMODE_GAME) {
        TraceChain();
        return;
    }
    char text[128];
    const int count[5] = {gMatch.inning, gMatch.battingSideNo, gMatch.balls, gMatch.strikes,
                          gMatch.outs};
    // The pads' figures as the last step left them: a throw hands the thrower's pad on to the
    // receiver in the step it goes.
    int before[PADCOUNT][2];
    for (int slot = 0; slot < PADCOUNT; ++slot) {
        before[slot][0] = gSeen.padFigure[slot][0];
        before[slot][1] = gSeen.padFigure[slot][1];
    }
    bool changed = false;
    for (int k = 0; k < 5; ++k)
        changed |= count[k] != gSeen.count[k];
    if (changed) {
        std::snprintf(text, sizeof text, "count %d %d %d %d %d", count[0], count[1], count[2],
                      count[3], count[4]);
        Line(text);
        for (int k = 0; k < 5; ++k)
            gSeen.count[k] = count[k];
    }
    for (int slot = 0; slot < PADCOUNT; ++slot) {
        if (gMatch.stats.padSide[slot] == PADSIDE_NONE) continue;
        const FieldPlayer *f = gMatch.pads[slot].figure;
        const int now[2] = {Side(f), f ? int(f->slot) : -1};
        const bool changedFigure =
            now[0] != gSeen.padFigure[slot][0] || now[1] != gSeen.padFigure[slot][1];
        if (changedFigure) {
            std::snprintf(text, sizeof text, "pad %d figure %d %d", slot, now[0], now[1]);
            Line(text);
            gSeen.padFigure[slot][0] = now[0];
            gSeen.padFigure[slot][1] = now[1];
        }
        // A fielder of the side in the field, moving while his pad's stick is held.
        const bool moved =
            f && (f->posX != gSeen.padFigureAt[slot][0] || f->posZ != gSeen.padFigureAt[slot][1]);
        if (f) {
            gSeen.padFigureAt[slot][0] = f->posX;
            gSeen.padFigureAt[slot][1] = f->posZ;
        }
        if (moved && !changedFigure && !gSeen.ranThisPitch[slot] &&
            Side(f) != gMatch.battingSideNo && f != gMatch.figPitcher &&
            PAD_SlotDirection(&gMatch.pads[slot]) != 8) {
            std::snprintf(text, sizeof text, "pad %d runs %d", slot, int(f->slot));
            Line(text);
            gSeen.ranThisPitch[slot] = true;
        }
    }
    const FieldPlayer *pitcher = gMatch.figPitcher;
    const bool padPitcher = pitcher && pitcher->pad;
    const int phase = gMatch.phaseNumber;
    if (phase == PHASE_PITCHSETUP && padPitcher) {
        if (!gSeen.boxTraced && gMatch.pitch.kind == PITCH_NONE) {
            int n = std::snprintf(text, sizeof text, "pitch box");
            for (int kind = 0; kind < 9; ++kind)
                if (PLAY_HasRating(kind))
                    n += std::snprintf(text + n, sizeof text - size_t(n), " %d", kind);
            Line(text);
            gSeen.boxTraced = true;
            gSeen.chosen = PITCH_NONE; // the last pitch's kind is no choice of this one
        }
        // The kinds the box shows now, as it turns its pages (once it is up: its start clears
        // the last pitch's page).
        uint8_t throws[9];
        for (int kind = 0; kind < 9; ++kind)
            throws[kind] = uint8_t(PLAY_HasRating(kind));
        int32_t shows[4] = {-1, -1, -1, -1};
        const int32_t k = PITCH_BoxKinds(throws, gMatch.pitch.selection, shows);
        if (OVERLAY_IsActive(OVL_PITCHSELECT) && !std::equal(shows, shows + 4, gSeen.boxShows)) {
            int n = std::snprintf(text, sizeof text, "box shows");
            for (int32_t c = 0; c < k; ++c)
                n += std::snprintf(text + n, sizeof text - size_t(n), " %d", int(shows[c]));
            Line(text);
            std::copy(shows, shows + 4, gSeen.boxShows);
        }
        if (gMatch.pitch.kind != gSeen.chosen) {
            std::snprintf(text, sizeof text, "chosen %d", int(gMatch.pitch.kind));
            Line(text);
        }
    }
    gSeen.chosen = gMatch.pitch.kind;
    if (phase != gSeen.phase) {
        if (gSeen.phase == PHASE_PITCHSETUP && phase == PHASE_SWINGAWAY) {
            std::snprintf(text, sizeof text, "pitch %d cell %d by %s", int(gMatch.pitch.kind),
                          int(gMatch.pitch.cell), padPitcher ? "pad" : "computer");
            Line(text);
            for (bool &r : gSeen.ranThisPitch)
                r = false;
            gSeen.speedTraced = false;
        }
        if (phase == PHASE_CONTACTMADE) Line("contact");
        if (phase != PHASE_PITCHSETUP) {
            gSeen.boxTraced = false;
            std::fill(gSeen.boxShows, gSeen.boxShows + 4, -1);
        }
        gSeen.phase = phase;
    }
    // The wind-up takes most of a second after the pitch's line: a swing is timed from here.
    if (phase != PHASE_SWINGAWAY) {
        gSeen.flying = false;
        gSeen.dueTraced = -1;
    } else if (gMatch.ball.moving) {
        const int due = int(gMatch.ball.ticksLeft);
        if (!gSeen.flying) {
            std::snprintf(text, sizeof text, "ball in flight %d", due);
            Line(text);
            gSeen.flying = true;
        } else if (due != gSeen.dueTraced) {
            // Each step of the flight: a batter at the keyboard times his swing on these, and
            // learns from the steps the ball spends inside the bat's box where to aim it.
            const int32_t timing = gMatch.plate.contactTiming;
            std::snprintf(text, sizeof text, "ball due %d%s", due,
                          timing >= -FX_ONE && timing <= FX_ONE ? " at the bat" : "");
            Line(text);
        }
        gSeen.dueTraced = due;
    }
    // The release works the speed out from the charge of the wind-up.
    if (phase == PHASE_SWINGAWAY && gMatch.pitch.charge >= 0 && !gSeen.speedTraced) {
        std::snprintf(text, sizeof text, "speed %d charge %d", int(gMatch.pitch.mph),
                      int(gMatch.pitch.charge));
        Line(text);
        gSeen.speedTraced = true;
    }
    TraceSwing();
    const FieldPlayer *thrower = gMatch.thrower;
    // Not the ball going back to the pitcher (the catcher's return throw).
    if (thrower != gSeen.thrower && thrower && thrower != pitcher &&
        gMatch.throwReceiver != pitcher && gMatch.play.throwBase <= 4)
        for (int slot = 0; slot < PADCOUNT; ++slot)
            // The pad's own throw: its throw button (Ctrl hard, Enter soft) held as it goes,
            // not the computer's for a player who let his time pass.
            if (gMatch.stats.padSide[slot] != PADSIDE_NONE && before[slot][0] == Side(thrower) &&
                before[slot][1] == int(thrower->slot) &&
                (PAD_Query(&gMatch.pads[slot], 5, 65) || PAD_Query(&gMatch.pads[slot], 5, 67))) {
                std::snprintf(text, sizeof text, "pad %d throws to %d", slot,
                              int(gMatch.play.throwBase));
                Line(text);
            }
    gSeen.thrower = thrower;
    TraceHolder();
}
