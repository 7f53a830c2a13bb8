#include "game/flow/playtrace.h"

#include "game/flow/atbat.h"
#include "game/flow/pads.h"
#include "game/ingame/overlay.h"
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
    bool ranThisPitch[PADCOUNT] = {};
    int32_t padFigureAt[PADCOUNT][2] = {};
    const FieldPlayer *thrower = nullptr;
    const FieldPlayer *holder = nullptr;
    Seen() {
        for (auto &f : padFigure)
            f[0] = f[1] = -2;
    }
};
Seen gSeen;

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

void FLOW_TraceFoul() {
    if (On()) Line("foul");
}

void FLOW_TracePlay() {
    if (!On() || gMatch.playMode != PLAYMODE_GAME || gMatch.demoGame) return;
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
        if (phase != PHASE_PITCHSETUP) {
            gSeen.boxTraced = false;
            std::fill(gSeen.boxShows, gSeen.boxShows + 4, -1);
        }
        gSeen.phase = phase;
    }
    // The wind-up takes most of a second after the pitch's line: a swing is timed from here.
    if (phase != PHASE_SWINGAWAY) {
        gSeen.flying = false;
    } else if (!gSeen.flying && gMatch.ball.moving) {
        Line("ball in flight");
        gSeen.flying = true;
    }
    // The release works the speed out from the charge of the wind-up.
    if (phase == PHASE_SWINGAWAY && gMatch.pitch.charge >= 0 && !gSeen.speedTraced) {
        std::snprintf(text, sizeof text, "speed %d charge %d", int(gMatch.pitch.mph),
                      int(gMatch.pitch.charge));
        Line(text);
        gSeen.speedTraced = true;
    }
    const bool swing = gMatch.swingMade != 0;
    if (swing && !gSeen.swing) {
        const FieldPlayer *batter = gMatch.figBatter;
        std::snprintf(text, sizeof text, "swing by %s", batter && batter->pad ? "pad" : "computer");
        Line(text);
    }
    gSeen.swing = swing;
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
    const FieldPlayer *holder = gMatch.ballHolder;
    if (holder != gSeen.holder && holder && holder->pad) {
        std::snprintf(text, sizeof text, "pad %d holds the ball at %d", PadSlot(holder->pad),
                      int(holder->slot));
        Line(text);
    }
    gSeen.holder = holder;
}
