/*
 * Holds one table of function pointers through which the league code reaches the layers above it,
 * and the plain bodies that stand in for members left null. Both the initial table and later
 * installs go through Filled, so code using LEAGUE_GameServices can call a member without testing
 * it. An install replaces the whole table: a member left null goes back to its plain body and does
 * not keep an earlier service.
 */
#include "game/league/gameservices.h"

#include <cstring>

#include "game/league/options.h"
#include "game/league/stats.h"

namespace {

void noreset(int) {}
int nosimulation() {
    return 4; // abandoned: nothing to record
}
void nobinding() {}
void noinjuries(int) {}
int nosnapshot(const uint8_t *, size_t) {
    return 0;
}

LeagueGameServices Filled(const LeagueGameServices &s) {
    LeagueGameServices out = s;
    if (!out.gameSetup) out.gameSetup = LEAGUE_PlainGameSetup;
    if (!out.gameResult) out.gameResult = LEAGUE_ResultFromBoxes;
    if (!out.resetScore) out.resetScore = noreset;
    if (!out.simulateGame) out.simulateGame = nosimulation;
    if (!out.bindFieldPlayers) out.bindFieldPlayers = nobinding;
    if (!out.healInjuries) out.healInjuries = noinjuries;
    if (!out.changeInjuries) out.changeInjuries = noinjuries;
    if (!out.snapshotUsable) out.snapshotUsable = nosnapshot;
    return out;
}

// Built from an empty set, so the plain bodies are in place before the first install.
LeagueGameServices gServices = Filled({});

} // namespace

void LEAGUE_SetGameServices(const LeagueGameServices &services) {
    gServices = Filled(services);
}

// The reference is to the live table, so a later install shows through a reference kept from
// before.
const LeagueGameServices &LEAGUE_GameServices() {
    return gServices;
}

void LEAGUE_PlainGameSetup(int home, int visitor, int, int designatedHitter, int innings,
                           int injuries, int) {
    MatchStatsArea *area = STATS_Area();
    area->sideTeam[0] = uint8_t(home);
    area->sideTeam[1] = uint8_t(visitor);
    GAME_SetStadium(GAME_TeamHomeStadium(home));
    GAME_SetPadSide(0, 0);
    for (int pad = 1; pad < 8; pad++)
        GAME_SetPadSide(pad, 2);
    // Nine innings are stored as (9 - 1) / 2 = 4; a negative count leaves the option as it was.
    if (innings >= 0) gGameOptions.innings = uint8_t((innings - 1) / 2);
    if (injuries >= 0) gGameOptions.injuries = uint8_t(injuries);
    if (designatedHitter >= 0) {
        gGameOptions.dhThisGame = uint8_t(designatedHitter != 0);
    } else {
        // By the home team's league (teams 15 .. 29 and 31 are league 1).
        const bool league1 = (home >= 15 && home <= 29) || home == 31;
        gGameOptions.dhThisGame = league1 ? gGameOptions.dhLeague1 : gGameOptions.dhLeague0;
    }
}

void LEAGUE_ResultFromBoxes(GameResult *out) {
    std::memset(out, 0, sizeof *out);
    // Must follow the clear: a 0 left here would name slot 0 of the home side as both winner and
    // loser.
    out->winSide = out->winSlot = out->loseSide = out->loseSlot = -1;
    const MatchStatsArea *area = STATS_Area();
    uint32_t outs[2] = {};
    for (int side = 0; side < kBoxSides; side++) {
        uint32_t runs = 0, hits = 0, errors = 0;
        for (int slot = 0; slot < kBoxSlots; slot++) {
            const BattingStatRecord &b = area->batters[side][slot].rec[0];
            runs += STATS_BattingField(b, BAT_RUNS);
            hits += STATS_TotalHits(b);
            errors += STATS_BattingField(b, BAT_ERRORS);
            const uint8_t index = area->pitcherIndex[side][slot];
            // The skip comes after the batting sums, so a slot without a pitching record still
            // counts as a batter.
            if (index >= kBoxPitchers) continue;
            const PitchingStatRecord &p = area->pitchers[side][index].rec[0];
            outs[side] += STATS_PitchingField(p, PIT_OUTS);
            if (STATS_PitchingField(p, PIT_WINS)) {
                out->winSide = int8_t(side);
                out->winSlot = int8_t(slot);
            }
            if (STATS_PitchingField(p, PIT_LOSSES)) {
                out->loseSide = int8_t(side);
                out->loseSlot = int8_t(slot);
            }
        }
        // Capped because the result keeps bytes, where 256 would wrap to 0.
        out->runs[side] = uint8_t(runs > 255 ? 255 : runs);
        out->hits[side] = uint8_t(hits > 255 ? 255 : hits);
        out->errors[side] = uint8_t(errors > 255 ? 255 : errors);
    }
    // The home side's pitchers record the visitors' outs: a full inning for each three.
    const uint32_t innings = (outs[0] > outs[1] ? outs[0] : outs[1]) + 2;
    // The 2 added above rounds a part inning up: 25 outs give 27 / 3 = 9, while 24 give 26 / 3 =
    // 8.
    out->innings = uint8_t(innings / 3 > 99 ? 99 : innings / 3);
}
