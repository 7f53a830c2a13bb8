/*
 * Fills both sides' game rosters from their teams, restores carried-over condition and pitcher
 * energy, rests the pitchers and picks who plays each position. The set-up functions drive it:
 * they clear the box records, call LINEUP_FillSide for each side and then LINEUP_PrepareSides,
 * which scores the entries and ratings just filled and so cannot run first. Results go into the
 * shared MatchLineupArea, whose position slots and batting orders bindFieldPlayers hands on to the
 * play code. After a game, LINEUP_StoreCarryOver takes condition and energy back to the league,
 * where the next regular-season fill reads them.
 */
#include "game/league/gameday.h"

#include <climits>
#include <cstring>

#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/schedule.h"
#include "game/league/seasonday.h"
#include "game/league/series.h"
#include "game/league/statrank.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "lib/sys/fixmath.h"

namespace {

constexpr uint32_t kInjured = 11; // a condition type of 11 and up is an injury

MatchLineupArea &Area() {
    return *LINEUP_Area();
}

// -1 matches no club, since the set-up compares only teams of 0 and up. The pair stays in force
// until LINEUP_VaryAtSetup is called again.
int sVaried[2] = {-1, -1}; // the clubs whose cards the set-up varies

// Turns a roster slot into an index of the side's ratings row. An index of 18 or more means the
// slot has no ratings entry and gives -1, so test the result before indexing.
int PitcherIndex(int side, int slot) {
    const uint8_t index = STATS_Area()->pitcherIndex[side][slot];
    return index < kRatingEntries ? index : -1;
}

// Reads the entry without a range check; callers bound side and slot first.
bool IsPitcher(int side, int slot) {
    return PLAYERINFO_PositionCode(Area().entries[side][slot]) == POS_PITCHER;
}

// The energy capacity of a pitcher's ratings: 32 x the 3-bit rating + 31.
int Capacity(const GameRatings &r) {
    // Stamina 5 gives 191 and the highest, 7, gives 255, which still fits the 8-bit energy field.
    return 32 * int(RATINGS_Stamina(r)) + 31;
}

// Regular-season games take condition from the league's carry-over. A postseason played as series
// takes it from the series record instead, so the two sources never apply together.
bool UsesCarryOver() {
    return LeagueKind(gGameOptions.leagueKind) == LeagueKind::Season &&
           !SEASON_InSeriesPostseason();
}
const SeriesRecord *ConditionRecord() {
    const auto kind = LeagueKind(gGameOptions.leagueKind);
    if (kind == LeagueKind::Series) return SERIES_GetStandaloneData();
    if (kind == LeagueKind::Season && SEASON_InSeriesPostseason()) return &SEASON_GetData()->series;
    return nullptr;
}

// Position weights of arm, pick-off, fielding, speed and reaction.
const int kWeights[9][5] = {
    {7, 6, 3, 6, 4}, {2, 2, 2, 0, 1}, {0, 2, 3, 4, 3}, {2, 2, 2, 3, 3}, {3, 1, 5, 3, 5},
    {4, 3, 2, 1, 6}, {2, 2, 2, 2, 1}, {2, 2, 2, 2, 1}, {2, 2, 2, 2, 1},
};

// Copies the card's order into the side, with card 34 for a team that has none of its own. A code
// above 9 becomes the designated hitter, as does the pitcher's place when the game is played with
// one.
void FillBattingOrder(int side) {
    const int team = GAME_GetSideTeam(side);
    uint8_t codes[10];
    LINEUP_GetGameBattingOrder(team < kCardTeams ? team : 34, codes);
    for (int i = 0; i < 9; i++) {
        const uint8_t c = codes[i] < 10 ? codes[i] : uint8_t(POS_DH);
        Area().battingOrder[side][i] =
            gGameOptions.dhThisGame && c == POS_PITCHER ? uint8_t(POS_DH) : c;
    }
    Area().battingOrder[side][9] = 9;
}

} // namespace

// ---- the game roster of a side --------------------------------------------------------------

void LINEUP_FillSide(int side, int team) {
    // A side or team out of range leaves the area as it was.
    if (side < 0 || side >= kLineupSides || team < 0 || team >= kTeams) return;
    MatchLineupArea &a = Area();
    std::memset(a.entries[side], 0, sizeof a.entries[side]);
    std::memset(a.ratings[side], 0, sizeof a.ratings[side]);
    std::memset(a.names[side], 0, sizeof a.names[side]);
    // Zero could pass for a real code, so unused slots are marked -1 after the clearing.
    for (int16_t &id : a.playerIds[side])
        id = -1;
    // The box records and the pitcher entries: at most 18 pitchers get one.
    STATS_LoadTeamBoxes(side, team);
    const SeriesRecord *series = ConditionRecord();
    int count = 0;
    for (int slot = 0; slot < kLineupSlots; slot++) {
        // The roster is read up to its first empty slot, so lineup slot and roster slot are the
        // same number. Entries past it stay zeroed.
        if (ROSTER_GetSlotPlayerId(team, slot) < 0) break;
        count++;
        ROSTER_GetPlayerName(team, slot, a.names[side][slot]);
        a.playerIds[side][slot] = int16_t(ROSTER_GetPlayerCode(team, slot));
        LineupEntry &e = a.entries[side][slot];
        // The plain roster entry comes first, because the carry-over or series condition is then
        // laid over it.
        ROSTER_GetPlayerInfo(team, slot, &e);
        if (UsesCarryOver())
            ROSTER_GetCarryOver(team, slot, &e);
        else if (series)
            SERIES_RestoreLineupEntry(series, side, slot, &e);
        // Three flag bits of the batter's box record start clear.
        STATS_Area()->batters[side][slot].rec[0].words[1] &=
            ~((1u << 16) | (1u << 17) | (1u << 24));
        const int k = PitcherIndex(side, slot);
        // Without a ratings entry the slot is finished; its player still counts in the lineup.
        if (k < 0) continue;
        GameRatings &r = a.ratings[side][k];
        ROSTER_GetPlayerRatings(team, slot, &r);
        // The stored energy replaces the one that came with the ratings, so this must follow
        // ROSTER_GetPlayerRatings. In other game kinds the roster's own value stands.
        if (UsesCarryOver())
            STATS_WriteField(r.words, kRatingsEnergy, ROSTER_GetPitcherEnergy(team, slot));
        else if (series)
            SERIES_RestoreRatings(series, side, slot, &r);
    }
    a.lineupCount[side] = uint8_t(count);
}

// Applies the rest one day at a time, since the last steps up to capacity are smaller than the
// others. With no days of rest, neither the energy nor the pitch event mark changes.
void LINEUP_RestPitchers(int side) {
    if (side < 0 || side >= kLineupSides) return;
    const int days = SEASON_DaysOfRest(GAME_GetSideTeam(side));
    // Four days bring any pitcher back to his capacity.
    for (int d = 0; d < days && d < 8; d++)
        for (int slot = 0; slot < Area().lineupCount[side] && slot < kLineupSlots; slot++) {
            const int k = PitcherIndex(side, slot);
            if (k < 0 || !IsPitcher(side, slot)) continue;
            GameRatings &r = Area().ratings[side][k];
            const int capacity = Capacity(r), energy = int(RATINGS_Energy(r));
            // A day adds 64 while that stays below capacity; the day that would reach it stops one
            // short, and the next one fills it. With capacity 191, energy 50 goes to 114, 178, 190
            // and then 191.
            int next;
            if (capacity > energy + 64)
                next = energy + 64;
            else
                next = energy < capacity - 1 ? capacity - 1 : capacity;
            STATS_WriteField(r.words, kRatingsEnergy, uint32_t(next));
            STATS_WriteField(r.words, kRatingsPitchEvent, 0);
        }
}

// The subtraction is signed, so a cost of 15 against energy 10 gives -5 and is stored as 0 instead
// of wrapping in the 8-bit field.
void LINEUP_SpendEnergy(GameRatings *ratings, int cost) {
    const int energy = int(RATINGS_Energy(*ratings)) - cost;
    STATS_WriteField(ratings->words, kRatingsEnergy, uint32_t(energy < 0 ? 0 : energy));
}

// The counterpart of the carry-over branch in LINEUP_FillSide: it relies on the side's slots still
// matching the roster's. Only pitchers with a ratings entry have energy to store.
void LINEUP_StoreCarryOver(int side) {
    if (side < 0 || side >= kLineupSides) return;
    const int team = GAME_GetSideTeam(side);
    if (team < 0 || team >= kLeagueTeams) return;
    const MatchLineupArea &a = Area();
    for (int slot = 0; slot < a.lineupCount[side] && slot < kLineupSlots; slot++) {
        if (ROSTER_GetSlotPlayerId(team, slot) < 0) break;
        ROSTER_PutCarryOver(team, slot, &a.entries[side][slot]);
        const int k = PitcherIndex(side, slot);
        if (k >= 0 && IsPitcher(side, slot))
            ROSTER_PutPitcherEnergy(team, slot, uint8_t(RATINGS_Energy(a.ratings[side][k])));
    }
}

int LINEUP_PitcherTiredLevel(int side, int slot) {
    if (side < 0 || side >= kLineupSides || slot < 0 || slot >= kLineupSlots) return 0;
    if (!IsPitcher(side, slot)) return 0;
    const int k = PitcherIndex(side, slot);
    if (k < 0) return 0;
    const GameRatings &r = Area().ratings[side][k];
    const int capacity = Capacity(r), energy = int(RATINGS_Energy(r));
    // Above 85 percent he counts as rested. The division drops the fraction: with capacity 191,
    // energy 164 gives 85 and is already tired, 165 gives 86 and is not. Capacity is at least 31,
    // so it cannot divide by zero.
    if (energy * 100 / capacity > 85) return 0;
    // One level for each 64 points lost: with capacity 191, energy 100 is 91 down and gives 2,
    // energy 40 is 151 down and gives 3. An empty pitcher of capacity 255 would reach 4 and is
    // held at 3.
    const int level = (capacity - energy) / 64 + 1;
    return level < 0 ? 0 : level > 3 ? 3 : level;
}

int ROSTER_PitcherSortKey(int side, int slot, int flag) {
    // A side or slot out of range sorts as a player who is not a pitcher.
    const bool pitcher = side >= 0 && side < kLineupSides && slot >= 0 && slot < kLineupSlots &&
                         IsPitcher(side, slot);
    if (flag == 1) return pitcher ? 1 : -1;
    return pitcher ? -1 : 1;
}

// ---- who plays where ------------------------------------------------------------------------

int LINEUP_PositionScore(int side, int slot, int position) {
    if (side < 0 || side >= kLineupSides || slot < 0 || slot >= kLineupSlots) return -1;
    if (position < 0 || position > 9) return -1;
    const LineupEntry &e = Area().entries[side][slot];
    const uint32_t code = PLAYERINFO_PositionCode(e);
    const bool pitcher = code == POS_PITCHER;
    // Pitchers are rated only for pitching and other players only for the rest; a mismatch gives
    // -1.
    if (pitcher != (position == POS_PITCHER)) return -1;
    const uint32_t e1 = e.words[1], e2 = e.words[2];
    // The first player of a run with the same position code gets the bonus below, so roster order
    // counts.
    const bool first = slot == 0 || PLAYERINFO_PositionCode(Area().entries[side][slot - 1]) != code;
    if (position == POS_DH) {
        // The stock home runs, runs batted in and average, each capped and scaled to 100.
        const int team = GAME_GetSideTeam(side);
        // Zeroed, so a slot without a player scores from empty statistics.
        BattingStatRecord b{};
        if (team >= 0 && team < kTeams && ROSTER_GetSlotPlayerId(team, slot) >= 0)
            ROSTER_GetBattingStats(team, slot, &b, 1);
        static const int kStats[3] = {STAT_HOMERUNS, STAT_RBI, STAT_AVERAGE};
        static const int kCaps[3] = {52, 150, 357};
        int score = 0;
        // Each statistic gives at most 100 points, 300 in all. Home runs 26, runs batted in 75 and
        // an average value of 300 give 50 + 50 + 84 = 184.
        for (int i = 0; i < 3; i++) {
            int32_t v = 0;
            STATS_FormatStat(nullptr, kStats[i], &b, nullptr, nullptr, &v, SPLIT_ALL);
            if (v > kCaps[i]) v = kCaps[i];
            score += v * 100 / kCaps[i];
        }
        // The designated hitter must leave here: kWeights has nine rows, and position 9 would read
        // past them.
        return score;
    }
    int score = 0;
    // Swing quality, contact, power and speed count as batting, at most 112 points. A pitcher gets
    // a third of that, and nothing when a designated hitter bats for him.
    if (!(position == POS_PITCHER && gGameOptions.dhThisGame)) {
        score = 5 * int(BITS(e1, 27, 29)) + 4 * int(BITS(e2, 0, 2)) + 5 * int(BITS(e2, 3, 5)) +
                2 * int(BITS(e2, 16, 18));
        if (position == POS_PITCHER) score /= 3;
    }
    // This outweighs many rating points, which keeps players at their own position. Among pitchers
    // it makes no difference, as each of them gets it.
    if (int(code) == position) score += 70;
    if (first) score += 20;
    const int *t = kWeights[position];
    score += t[0] * int(BITS(e2, 7, 9)) + t[1] * int(BITS(e2, 10, 12)) +
             t[2] * int(BITS(e2, 13, 15)) + t[3] * int(BITS(e2, 16, 18)) +
             t[4] * int(BITS(e2, 19, 21));
    if (position == POS_PITCHER) {
        const int k = PitcherIndex(side, slot);
        // A pitcher without a ratings entry keeps the general score, with nothing for energy or
        // pitches.
        if (k < 0) return score;
        const GameRatings &r = Area().ratings[side][k];
        const uint32_t r1 = r.words[1], r2 = r.words[2];
        score += int(RATINGS_Energy(r)) / 2;
        // With a plain-pitch rating of 5 or more, only that pitch, the curveball, change-up and
        // slider count, at high weights. Otherwise sinker, split-finger and screwball count too,
        // all at lower weights. The knuckleball is added either way.
        if (BITS(r1, 15, 17) >= 5)
            score += 6 * int(BITS(r1, 15, 17)) + 6 * int(BITS(r1, 18, 20)) +
                     5 * int(BITS(r1, 21, 23)) + 6 * int(BITS(r1, 24, 26));
        else
            score += 3 * int(BITS(r1, 15, 17)) + 4 * int(BITS(r1, 18, 20)) +
                     3 * int(BITS(r1, 21, 23)) + 3 * int(BITS(r1, 24, 26)) +
                     3 * int(BITS(r1, 27, 29)) + 2 * int(BITS(r2, 0, 2)) + 2 * int(BITS(r2, 3, 5));
        score += 5 * int(BITS(r2, 6, 8));
    }
    return score;
}

// The search starts below any score, so even a player rated -1 is returned when nobody better is
// free; callers that need a real pitcher must check. On equal scores the lower slot wins. An
// injury turns 240 into 60.
int LINEUP_BestForPosition(int side, int position, const bool used[kLineupSlots]) {
    int best = -1, bestScore = INT_MIN;
    for (int slot = 0; slot < kLineupSlots; slot++) {
        if (used[slot]) continue;
        const bool injured = LINEUP_Condition(Area().entries[side][slot]) >= kInjured;
        const int score = LINEUP_PositionScore(side, slot, position) / (injured ? 4 : 1);
        if (score > bestScore) {
            bestScore = score;
            best = slot;
        }
    }
    return best;
}

void LINEUP_PrepareSides(int mode) {
    MatchLineupArea &a = Area();
    for (int side = 0; side < kLineupSides; side++) {
        if (mode != 2 && mode != side) continue;
        const int team = GAME_GetSideTeam(side);
        const int cardTeam = team < kCardTeams ? team : 34;
        const int n = ROSTER_CountPlayers(team);
        int32_t card[10];
        LINEUP_GetCardPlayers(cardTeam, card);
        bool used[kLineupSlots];
        // Slots past the roster's end start as used, so an empty entry cannot be picked.
        for (int slot = 0; slot < kLineupSlots; slot++)
            used[slot] = slot >= n;
        // Finds a player's free slot. A negative id, a player not on the roster and one already
        // placed all give -1, so a player named twice on the card fills only the first position.
        auto slotOf = [&](int32_t id) {
            for (int slot = 0; slot < n; slot++)
                if (!used[slot] && id >= 0 && ROSTER_GetSlotPlayerId(team, slot) == id) return slot;
            return -1;
        };
        auto take = [&](int position, int slot) {
            // 0xFF lies beyond any lineup count, so LINEUP_GetBattingOrder reports it as -1.
            a.positionSlots[side][position] = slot >= 0 ? uint8_t(slot) : uint8_t(0xFF);
            if (slot >= 0) used[slot] = true;
        };
        // The pitcher is left for last, as his choice has rules of its own. An injured card player
        // stays free and can still win the place on a quarter of his score.
        for (int p = 0; p <= 9; p++) {
            if (p == POS_PITCHER) continue;
            const int slot = slotOf(card[p]);
            if (slot >= 0 && LINEUP_Condition(a.entries[side][slot]) < kInjured)
                take(p, slot);
            else
                take(p, LINEUP_BestForPosition(side, p, used));
        }
        // The rotation's starter pitches when he is rested.
        auto rested = [&](int slot) {
            // The limit is one point below capacity, for stamina 5 that is 190 of 191, the value
            // LINEUP_RestPitchers stops at before the last day. A slot without a ratings entry is
            // not rested.
            const int k = slot >= 0 ? PitcherIndex(side, slot) : -1;
            return k >= 0 && int(RATINGS_Energy(a.ratings[side][k])) >=
                                 32 * int(RATINGS_Stamina(a.ratings[side][k])) + 30;
        };
        const int starter = slotOf(LINEUP_NextStarter(cardTeam));
        if (rested(starter)) {
            take(POS_PITCHER, starter);
            // Only this side's pitcher search ends here; the batting orders are filled after the
            // loop.
            continue;
        }
        // Otherwise he keeps his turn for the next game he is rested for, and a rested pitcher
        // from outside the rotation stands in: taking the next one's turn would leave that one
        // tired for his own, and so on down the rotation. Without such a pitcher, one from
        // outside the rotation; without that, the best of all.
        if (starter >= 0 && team < kCardTeams) LINEUP_PassOverStarter(team);
        int pick = -1;
        // The pitcher check is needed because the search may return a position player when each
        // free pitcher is skipped; the next pass then drops one condition.
        for (int pass = 0; pass < 3 && (pick < 0 || !IsPitcher(side, pick)); pass++) {
            bool skip[kLineupSlots];
            for (int slot = 0; slot < kLineupSlots; slot++)
                skip[slot] = used[slot] ||
                             (pass < 2 &&
                              LINEUP_IsInRotation(cardTeam, ROSTER_GetSlotPlayerId(team, slot))) ||
                             (pass < 1 && !rested(slot));
            pick = LINEUP_BestForPosition(side, POS_PITCHER, skip);
        }
        take(POS_PITCHER, pick);
    }
    // Both batting orders are refreshed, whichever side the mode chose.
    for (int side = 0; side < kLineupSides; side++)
        FillBattingOrder(side);
    // Binding comes last, because it reads the position slots chosen above.
    LEAGUE_GameServices().bindFieldPlayers();
}

void LINEUP_GetBattingOrder(int side, int32_t slots[kOrderSlots], int32_t positions[kOrderSlots]) {
    if (side < 0 || side >= kLineupSides) return;
    const MatchLineupArea &a = Area();
    auto slotOf = [&](int code) {
        const uint8_t slot = a.positionSlots[side][code];
        // Filters out the 0xFF mark and any slot past the side's lineup.
        return slot < a.lineupCount[side] && slot < kLineupSlots ? int32_t(slot) : -1;
    };
    for (int i = 0; i < 9; i++) {
        // A stored 9 in the fourth place comes out as position 1 with the pitcher's slot, while
        // the hitter himself appears only in the tenth entry.
        int code = a.battingOrder[side][i] < 10 ? a.battingOrder[side][i] : int(POS_DH);
        // The designated hitter bats in the pitcher's place.
        if (code == POS_DH) code = POS_PITCHER;
        positions[i] = code;
        slots[i] = slotOf(code);
    }
    positions[9] = POS_DH;
    slots[9] = slotOf(POS_DH);
}

void LINEUP_PutBattingOrder(int side, const int32_t slots[kOrderSlots],
                            const int32_t positions[kOrderSlots], int32_t count) {
    if (side < 0 || side >= kLineupSides) return;
    MatchLineupArea &a = Area();
    // Nine entries are read even for a smaller count, so both arrays must hold at least that many.
    count = count < 9 ? 9 : count > kOrderSlots ? kOrderSlots : count;
    for (int i = 0; i < count; i++) {
        const int32_t code = positions[i], slot = slots[i];
        // A bad position code skips the entry, keeping what the side had there. A bad slot still
        // sets the batting place but leaves the position's player unchanged.
        if (code < 0 || code >= kOrderSlots) continue;
        // The tenth entry only says who plays a position; it has no batting place.
        if (i < 9) a.battingOrder[side][i] = uint8_t(code);
        if (slot >= 0 && slot < a.lineupCount[side]) a.positionSlots[side][code] = uint8_t(slot);
    }
    a.battingOrder[side][9] = 9;
    LEAGUE_GameServices().bindFieldPlayers();
}

// ---- game set-ups ---------------------------------------------------------------------------

void LINEUP_SetupSeasonGame(int game) {
    MatchLineupArea &a = Area();
    a.gameOfDay = uint8_t(game);
    a.seasonDay = uint16_t(SEASON_CurrentGameDay());
    const int teams[2] = {GAME_GetSideTeam(0), GAME_GetSideTeam(1)};
    if (GameMode(gGameOptions.gameMode) != GameMode::AllStar)
        LINEUP_PickCardsByHand(teams[0], teams[1]);
    // The day's variation goes on the card the game is played from, after the pick.
    for (int team : teams)
        if (team >= 0 && team < kCardTeams && (team == sVaried[0] || team == sVaried[1]))
            LINEUP_VaryCard(team);
    // The boxes must be cleared before LINEUP_FillSide, which loads the teams' records into them.
    STATS_ClearBoxes();
    for (int side = 0; side < 2; side++)
        LINEUP_FillSide(side, teams[side]);
    const LeagueGameServices &services = LEAGUE_GameServices();
    for (int side = 0; side < 2; side++) {
        services.healInjuries(side);
        LINEUP_RestPitchers(side);
        // The day's changes are drawn from the game's generator, which the two machines of a
        // network game share only from the game's start: drawn here, each machine would play
        // lineups of its own, and the two games part at the first play a changed player makes.
        if (!gGameOptions.networkLink) services.changeInjuries(side);
    }
    // These words belong to pitcher entries that have just been refilled, so marks from an earlier
    // game must not remain.
    std::memset(a.condition, 0, sizeof a.condition);
    // The rotations are checked before LINEUP_PrepareSides asks them for the next starter.
    for (int team : teams)
        if (team < kCardTeams) LINEUP_CheckRotation(team);
    LINEUP_PrepareSides(2);
}

void LINEUP_VaryAtSetup(int teamA, int teamB) {
    sVaried[0] = teamA;
    sVaried[1] = teamB;
}

namespace {
void (*gDerbyTables)(const uint8_t list[22]) = nullptr;
} // namespace

void LINEUP_UseDerbyTables(void (*copy)(const uint8_t list[22])) {
    gDerbyTables = copy;
}

void LINEUP_SetupDerbyGame(const uint8_t list[22]) {
    MatchStatsArea *stats = STATS_Area();
    stats->sideTeam[0] = 0;
    // Any of teams 0 to 29, possibly team 0 again; this takes one draw from the game's generator.
    stats->sideTeam[1] = uint8_t(randomnum() % 30);
    STATS_ClearBoxes();
    LINEUP_FillSide(0, stats->sideTeam[0]);
    LINEUP_FillSide(1, stats->sideTeam[1]);
    // Positions are chosen from the teams' own players, before the entrants overwrite side 0's
    // first slots.
    LINEUP_PrepareSides(2);
    if (gDerbyTables) gDerbyTables(list);
    MatchLineupArea &a = Area();
    // Five at most, so the teams in bytes 2 to 6 do not run into the slots in bytes 7 to 11.
    const int count = list[0] < 5 ? list[0] : 5;
    for (int i = 0; i < count; i++) {
        const int team = list[2 + i], slot = list[7 + i];
        // An invalid entrant leaves team 0's player in that place, and those after him keep their
        // own index.
        if (team >= kTeams || slot >= kRosterSlots || ROSTER_GetSlotPlayerId(team, slot) < 0)
            continue;
        ROSTER_GetPlayerName(team, slot, a.names[0][i]);
        a.playerIds[0][i] = int16_t(ROSTER_GetPlayerCode(team, slot));
        ROSTER_GetPlayerInfo(team, slot, &a.entries[0][i]);
        ROSTER_GetBattingStats(team, slot, &stats->batters[0][i].rec[1],
                               gGameOptions.leagueKind == 1 ? 0 : 1);
    }
    LEAGUE_GameServices().bindFieldPlayers();
}

void LINEUP_SetupPracticeGame(int team, int kind, int slot) {
    MatchStatsArea *stats = STATS_Area();
    stats->sideTeam[0] = stats->sideTeam[1] = uint8_t(team);
    STATS_ClearBoxes();
    LINEUP_FillSide(0, team);
    LINEUP_FillSide(1, team);
    LINEUP_PrepareSides(2);
    MatchLineupArea &a = Area();
    // With a bad slot both sides keep the normal positions just prepared. Checking side 0 is
    // enough, since both hold the same team.
    if (slot < 0 || slot >= kLineupSlots || slot >= a.lineupCount[0]) return;
    int place = -1;
    int sides = kLineupSides;
    if (kind == 2 || kind == 3) {
        place = 1; // pitching practice: he is the pitcher
    } else if (kind == 5) {
        // Batting practice: he bats. The batter is the batting side's first figure; the
        // fielding side keeps its own pitcher to throw to him.
        place = 0;
        sides = 1;
    } else if (kind == 6) {
        place = INFO_Position(a.entries[0][slot]);
        if (place == 0 || place == 1 || place == 9) place = 4;
    }
    if (place < 0 || place >= kOrderSlots) return;
    // The same slot means the same player on either side.
    for (int side = 0; side < sides; ++side)
        a.positionSlots[side][place] = uint8_t(slot);
    LEAGUE_GameServices().bindFieldPlayers();
}
