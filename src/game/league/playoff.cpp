/*
 * Runs an eight-seed, three-round knockout bracket kept as one flat array of packed game words,
 * from seeding to the champion. Seeding writes the first round's words; each finished game then
 * goes through PLAYOFF_AdvanceSeries, which stores the score, adds up statistics, settles the
 * award, blanks games no longer needed and opens the next round or names the champion. Most
 * helpers read the shared gPlayoffFormat, so PLAYOFF_SelectFormat has to run for the record first.
 * Bit 0 of the record's flags says the current game's statistics are already counted, and gAward
 * keeps the last decided series' award after its tables are cleared.
 */
#include "game/league/playoff.h"

#include <cstring>
#include <initializer_list>

#include "game/league/gamelineup.h"
#include "game/league/gameservices.h"
#include "game/league/league.h"
#include "game/league/lineup.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/league/stock.h"

namespace {

// The first-word indexes f1 and f2 must agree with the game counts: f1 = 4 * g0 and f2 = f1 + 2 *
// g1. For 5-7-7 that gives 20 and 34, and the final fills words 34 to 40.
constexpr PlayoffFormat MakeFormat(int g0, int g1, int g2, int f1, int f2, int w0, int w1, int w2,
                                   int h0, int h1, int h2) {
    PlayoffFormat f{};
    f.series[0] = 4;
    f.series[1] = 2;
    f.series[2] = 1;
    f.games[0] = g0;
    f.games[1] = g1;
    f.games[2] = g2;
    f.first[0] = 0;
    f.first[1] = f1;
    f.first[2] = f2;
    f.winsNeeded[0] = w0;
    f.winsNeeded[1] = w1;
    f.winsNeeded[2] = w2;
    f.halfGames[0] = h0;
    f.halfGames[1] = h1;
    f.halfGames[2] = h2;
    // Left to right: first-round series 0 twice, 1 twice, championship series 0 twice, the
    // final once, championship series 1 twice, first-round series 2 twice, 3 twice.
    const int lineRound[13] = {0, 0, 0, 0, 1, 1, 2, 1, 1, 0, 0, 0, 0};
    const int lineSeries[13] = {0, 0, 1, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 13; i++) {
        const int r = lineRound[i];
        f.lineGames[i] = f.games[r];
        f.lineFirst[i] = r == 2 ? -1 : f.first[r] + lineSeries[i] * f.games[r];
    }
    return f;
}

constexpr PlayoffFormat kFormats[4] = {
    MakeFormat(1, 1, 1, 4, 6, 1, 1, 1, 2, 1, 1),
    MakeFormat(1, 1, 3, 4, 6, 1, 1, 2, 2, 1, 3),
    MakeFormat(3, 3, 5, 12, 18, 2, 2, 3, 6, 3, 5),
    MakeFormat(5, 7, 7, 20, 34, 3, 4, 4, 10, 7, 7),
};

constexpr uint32_t kTeamFields = 0xFFFu; // both team fields -1

// The format is kept in a three-bit field that can hold up to 7, so a value past the table falls
// back to the last format, 5-7-7.
int ClampFormat(uint32_t f) {
    return f > 3 ? 3 : int(f);
}

// The words of a series and who leads it: wins of team A and of team B over its words.
struct SeriesCount {
    int first, games;
    int winsA, winsB;
};
// Counts over the words of the format in gPlayoffFormat, which must already be the record's own;
// round must be 0 to 2. Whatever team A did not win goes to B, so with playedOnly false an
// unplayed or blanked word, 0-0, counts for B.
SeriesCount CountSeries(const PlayoffRecord *r, int round, int series, bool playedOnly) {
    const PlayoffFormat &f = *gPlayoffFormat;
    SeriesCount c{f.first[round] + series * f.games[round], f.games[round], 0, 0};
    for (int i = c.first; i < c.first + c.games && i < kPlayoffWords; i++) {
        const uint32_t w = r->games[i];
        if (playedOnly && !(w & PGW_PLAYED)) continue;
        if (PGW_RunsA(w) > PGW_RunsB(w))
            c.winsA++;
        else
            c.winsB++;
    }
    return c;
}

bool Decided(const SeriesCount &c, int round) {
    const int need = gPlayoffFormat->winsNeeded[round];
    return c.winsA >= need || c.winsB >= need;
}

// The result also indexes the record's seeds and stats, which run parallel to seedTeams, so
// callers test for -1 before using it.
int SeedOf(const PlayoffRecord *r, int team) {
    for (int s = 0; s < kPlayoffSeeds; s++)
        if (r->seedTeams[s] == team) return s;
    return -1;
}

bool IsUser(const PlayoffRecord *r, int team) {
    // Unmanaged entries hold -1; the sign test keeps them from matching a blank team number.
    for (int8_t u : r->userTeams)
        if (u >= 0 && u == team) return true;
    return false;
}

// Each team takes six bits, A at bit 0 and B at bit 6, so -1 is stored as 63. The played bit and
// both scores start at zero, and the computer bit is set only when neither team is managed, which
// makes userTeams a precondition.
uint32_t NewWord(const PlayoffRecord *r, int a, int b, bool half) {
    uint32_t w = (uint32_t(a) & 0x3F) | ((uint32_t(b) & 0x3F) << 6);
    if (!IsUser(r, a) && !IsUser(r, b)) w |= PGW_COMPUTER;
    if (half) w |= PGW_HALF;
    return w;
}

// The award of a decided series (the MVP scan over two statistics tables).
struct Award {
    bool valid;
    int result, seed, which, slot, position;
};
Award gAward{};

// Finds the series of the two teams now in the game, and gives an award only if that series is
// decided and past the first round. The best player is the one with the most points in either
// team's table, so he may come from the losing side. Calling it can also add the current game to
// the tables.
Award ComputeAward(PlayoffRecord *r) {
    Award none{};
    if (GameMode(gGameOptions.gameMode) != GameMode::Playoff) return none;
    const int round = PLAYOFF_Round(r);
    if (round == 0) return none;
    // Round 3 means the final is over; it is still the final's series that gets looked up.
    const int use = round < 2 ? round : 2;
    const int home = GAME_GetSideTeam(0), visitor = GAME_GetSideTeam(1);
    PLAYOFF_SelectFormat(r);
    int found = -1;
    for (int s = 0; s < gPlayoffFormat->series[use] && found < 0; s++) {
        const int a =
            PGW_TeamA(r->games[gPlayoffFormat->first[use] + s * gPlayoffFormat->games[use]]);
        if (a == home || a == visitor) found = s;
    }
    if (found < 0) return none;
    if (!Decided(CountSeries(r, use, found, true), use)) return none;
    const int seeds[2] = {SeedOf(r, home), SeedOf(r, visitor)};
    if (seeds[0] < 0 || seeds[1] < 0) return none;
    // Does nothing if the game was counted already, as it is when PLAYOFF_AdvanceSeries calls in;
    // otherwise the last game would be left out of the totals.
    PLAYOFF_AddGameStats(r->stats[seeds[0]], r->stats[seeds[1]]);
    Award a{true, use == 1 ? 1 : 2, seeds[0], 0, 0, 0};
    int best = -1;
    for (int side = 0; side < 2; side++)
        for (int slot = 0; slot < kRosterSlots; slot++) {
            const int points = r->stats[seeds[side]][slot].points;
            // The strict comparison gives equal points to the first one met: home before visitor,
            // then the lower slot. Starting from -1 lets a player with 0 points be chosen.
            if (points > best) {
                best = points;
                a.seed = seeds[side];
                a.which = side;
                a.slot = slot;
            }
        }
    // The position comes from the lineup area, not the record, so that area must still hold this
    // game's teams.
    a.position = int(PLAYERINFO_PositionCode(LINEUP_Area()->entries[a.which][a.slot]));
    return a;
}

} // namespace

const PlayoffFormat *gPlayoffFormat = &kFormats[3];
const char *const kPlayoffFormatNames[4] = {"1-1-1", "1-1-3", "3-3-5", "5-7-7"};

// A season carries its own bracket inside the season data; every other league kind uses the
// stand-alone record.
PlayoffRecord *PLAYOFF_GetData() {
    return LeagueKind(gGameOptions.leagueKind) == LeagueKind::Season ? &SEASON_GetData()->playoff
                                                                     : PLAYOFF_GetStandaloneData();
}

int PLAYOFF_Round(const PlayoffRecord *r) {
    return int(BITS(r->flags, 11, 12));
}
int PLAYOFF_FormatOf(const PlayoffRecord *r) {
    return ClampFormat(BITS(r->flags, 17, 19));
}

void PLAYOFF_InitRecord(PlayoffRecord *r) {
    std::memset(r, 0, sizeof *r);
    // Filling with 0xFF makes each signed byte -1, the mark of an empty seed; a zero would name
    // team 0.
    std::memset(r->seedTeams, 0xFF, sizeof r->seedTeams);
    std::memset(r->userTeams, 0xFF, sizeof r->userTeams);
    for (uint32_t &w : r->games)
        w = kTeamFields;
    // Format 3 is 5-7-7, and the 4 in bits 23-26 means 2 * 4 + 1 = 9 innings.
    r->flags = SETBITS(r->flags, 17, 19, 3);
    r->flags = SETBITS(r->flags, 23, 26, 4);
    PLAYOFF_SelectFormat(r);
    PLAYOFF_ClearSeriesStats(r);
}

void PLAYOFF_SelectFormat(const PlayoffRecord *r) {
    gPlayoffFormat = &kFormats[PLAYOFF_FormatOf(r)];
}

// Once the round is 3 the final's tables are kept. The masks wipe just the packed counters, 29
// bits in words 0 and 1 and 7 bits in word 2, and leave the bits above them alone.
void PLAYOFF_ClearSeriesStats(PlayoffRecord *r) {
    if (PLAYOFF_Round(r) != 3)
        for (auto &seed : r->stats)
            for (PlayoffStats &e : seed) {
                e.points = 0;
                e.words[0] &= ~0x1FFFFFFFu;
                e.words[1] &= ~0x1FFFFFFFu;
                e.words[2] &= ~0x7Fu;
            }
    // Marks the current game as counted, so it cannot leak into the fresh tables; the bit has to
    // be cleared before a new game can be added.
    r->flags |= 1;
}

// Searches from the last round back, since the first start index not above the word names its
// round. In 5-7-7, word 29 is past 20 but below 34, so it is game (29 - 20) % 7 = 2, counted from
// 0. A negative format is taken as 5-7-7.
int PLAYOFF_GameNumber(int format, int index) {
    const PlayoffFormat &f = kFormats[ClampFormat(uint32_t(format < 0 ? 3 : format))];
    for (int round = 2; round >= 0; round--)
        if (index >= f.first[round]) return (index - f.first[round]) % f.games[round];
    return 0;
}

// Answers 1 when team B is at home. Seven games go A A B B B A A, five go A A B B A, three go A B
// A, and a single game is at A's park, as is anything out of range.
int PLAYOFF_HomePattern(int round, int gameNumber) {
    static const int k3[3] = {0, 1, 0};
    static const int k5[5] = {0, 0, 1, 1, 0};
    static const int k7[7] = {0, 0, 1, 1, 1, 0, 0};
    if (round < 0 || round > 2 || gameNumber < 0) return 0;
    switch (gPlayoffFormat->games[round]) {
    case 3: return gameNumber < 3 ? k3[gameNumber] : 0;
    case 5: return gameNumber < 5 ? k5[gameNumber] : 0;
    case 7: return gameNumber < 7 ? k7[gameNumber] : 0;
    default: return 0;
    }
}

int PLAYOFF_IsTeamBHome(int round, int gameIndex) {
    // The format number is recovered from the pointer's place in kFormats, so gPlayoffFormat may
    // never point outside that table.
    const int format = int(gPlayoffFormat - kFormats);
    return PLAYOFF_HomePattern(round, PLAYOFF_GameNumber(format, gameIndex));
}

// Turns the current word into a calendar day and a game number within its series, both stored in
// flags. r->current and the round must be set beforehand.
void PLAYOFF_ComputeDay(PlayoffRecord *r) {
    PLAYOFF_SelectFormat(r);
    const PlayoffFormat &f = *gPlayoffFormat;
    const int round = PLAYOFF_Round(r);
    // The first round opens on day 73. Each finished round adds its full length, its off days and
    // one day between rounds, so in 5-7-7 round 1 opens on 73 + 5 + 1 + 1 = 80 and the final on 80
    // + 7 + 1 + 2 = 90.
    int day = 73;
    for (int done = 0; done < round && done < 3; done++)
        day += f.games[done] + 1 + (f.games[done] == 5 ? 1 : f.games[done] == 7 ? 2 : 0);
    const int g = PLAYOFF_GameNumber(PLAYOFF_FormatOf(r), r->current);
    const int length = f.games[round < 3 ? round : 2];
    day += g;
    // A five-game series rests one day before game 2, a seven-game series before games 2 and 5,
    // counted from 0. Game 5 of a 5-7-7 final falls on 90 + 5 + 2 = 97.
    if (length == 5 && g >= 2) day += 1;
    if (length == 7) day += g >= 5 ? 2 : g >= 2 ? 1 : 0;
    r->flags = SETBITS(r->flags, 3, 10, uint32_t(day));
    r->flags = SETBITS(r->flags, 13, 16, uint32_t(g));
}

// Adds the game in the statistics area to two teams' tables, tableA for the home side and tableB
// for the visitors. The counted bit is taken from PLAYOFF_GetData(), so the tables must belong to
// that record.
void PLAYOFF_AddGameStats(PlayoffStats *tableA, PlayoffStats *tableB) {
    PlayoffRecord *record = PLAYOFF_GetData();
    if (record->flags & 1) return;
    record->flags |= 1;
    const MatchStatsArea *area = STATS_Area();
    const MatchLineupArea *lineups = LINEUP_Area();
    PlayoffStats *tables[2] = {tableA, tableB};
    // Reads a counter out of its packed word, adds to it and puts it back without touching the
    // neighbouring counters. The shifts and widths here must match the masks in
    // PLAYOFF_ClearSeriesStats.
    auto add = [](uint32_t &w, int shift, int bits, uint32_t v) {
        w = SETBITS(w, shift, shift + bits - 1, BITS(w, shift, shift + bits - 1) + v);
    };
    for (int side = 0; side < 2; side++)
        for (int slot = 0; slot < kRosterSlots; slot++) {
            PlayoffStats &e = tables[side][slot];
            const BattingStatRecord &b = area->batters[side][slot].rec[0];
            const uint32_t singles = STATS_BattingField(b, BAT_SINGLES);
            const uint32_t doubles = STATS_BattingField(b, BAT_DOUBLES);
            const uint32_t triples = STATS_BattingField(b, BAT_TRIPLES);
            const uint32_t homeRuns = STATS_BattingField(b, BAT_HOMERUNS);
            const uint32_t rbi = STATS_BattingField(b, BAT_RBI);
            const uint32_t runs = STATS_BattingField(b, BAT_RUNS);
            const uint32_t steals = STATS_BattingField(b, BAT_STOLENBASES);
            add(e.words[0], 0, 8, STATS_BattingField(b, BAT_ATBATS));
            add(e.words[0], 8, 7, singles + doubles + triples + homeRuns);
            add(e.words[0], 15, 6, homeRuns);
            add(e.words[0], 21, 8, rbi);
            add(e.words[1], 0, 6, steals);
            // Two singles, a home run, 3 runs batted in and 1 run score 4 + 8 + 6 + 1 = 19 points.
            uint32_t points =
                2 * singles + 3 * doubles + 4 * triples + 8 * homeRuns + 2 * rbi + runs + steals;
            const uint8_t index = area->pitcherIndex[side][slot];
            // The position test keeps fielders out, and the bound must hold before index may
            // subscript the pitchers' array.
            if (PLAYERINFO_PositionCode(lineups->entries[side][slot]) == POS_PITCHER &&
                index < kBoxPitchers) {
                const PitchingStatRecord &p = area->pitchers[side][index].rec[0];
                const uint32_t win = STATS_PitchingField(p, PIT_WINS) ? 1 : 0;
                const uint32_t loss = STATS_PitchingField(p, PIT_LOSSES) ? 1 : 0;
                const uint32_t save = STATS_PitchingField(p, PIT_SAVES) ? 1 : 0;
                const uint32_t strikeouts = STATS_PitchingField(p, PIT_STRIKEOUTS);
                add(e.words[1], 6, 7, STATS_PitchingField(p, PIT_OUTS));
                add(e.words[1], 13, 3, win);
                add(e.words[1], 16, 3, loss);
                add(e.words[1], 19, 3, save);
                add(e.words[1], 22, 7, strikeouts);
                add(e.words[2], 0, 7, STATS_PitchingField(p, PIT_RUNS));
                // A win with 8 strikeouts adds 1 + 16 = 17 points; a loss is recorded but costs
                // nothing.
                points += win + 5 * save + 2 * strikeouts;
            }
            e.points = uint16_t(e.points + points);
        }
}

// Returns 0 for no award, 1 for a championship series and 2 for the final. Null outputs are
// skipped, and on 0 none of them is written.
int PLAYOFF_SeriesMvp(int *outSeed, int *outWhich, int *outSlot, int *outPosition) {
    // An award recorded when the series was decided, before the next round cleared the tables.
    Award a = gAward.valid ? gAward : ComputeAward(PLAYOFF_GetData());
    if (!a.valid) return 0;
    if (outSeed) *outSeed = a.seed;
    if (outWhich) *outWhich = a.which;
    if (outSlot) *outSlot = a.slot;
    if (outPosition) *outPosition = a.position;
    return a.result;
}

void PLAYOFF_MarkSeededTeams(const PlayoffRecord *r, int32_t flags[kLeagueTeams]) {
    for (int t = 0; t < kLeagueTeams; t++)
        flags[t] = 0;
    for (int8_t t : r->seedTeams)
        if (t >= 0 && t < kLeagueTeams) flags[t] = -1;
}

// Tells whether one league's four seeds make a legal draw. One division may appear twice, through
// its runner-up, but not within a first-round pair: divisions 0,1,0,2 pass and 0,0,1,2 fail. Three
// seeds from one division always fail, as two of them must share a pair.
int PLAYOFF_CheckLeagueSeeds(const int8_t seeds[kPlayoffSeeds], int league) {
    int division[4], count[3] = {};
    for (int i = 0; i < 4; i++) {
        const int team = seeds[4 * league + i];
        // Divisions are blocks of five teams, three to a league, so team 17 gives 17 / 5 = 3 and 3
        // % 3 = 0.
        division[i] = team >= 0 ? (team / 5) % 3 : -1 - i; // empty seeds never collide
        if (team >= 0) count[division[i]]++;
    }
    int doubled = 0;
    for (int c : count)
        doubled += c >= 2;
    if (doubled == 0) return 1;
    if (doubled > 1) return 0;
    return division[0] == division[1] || division[2] == division[3] ? 0 : 1;
}

// ---- moving the bracket on ------------------------------------------------------------------

void PLAYOFF_AdvanceSeries(PlayoffRecord *r) {
    // Dropped first, so that a game which decides nothing does not leave an earlier series' award
    // standing.
    gAward.valid = false;
    PLAYOFF_SelectFormat(r);
    const int index = r->current >= 0 && r->current < kPlayoffWords ? r->current : 0;
    uint32_t &w = r->games[index];
    const int a = PGW_TeamA(w), b = PGW_TeamB(w);
    for (int team : {a, b})
        if (team >= 0 && team < kCardTeams) LINEUP_AdvanceRotation(team);
    const int round = PLAYOFF_Round(r) < 3 ? PLAYOFF_Round(r) : 2;
    const bool bHome = PLAYOFF_IsTeamBHome(round, index) != 0;
    GameResult result;
    LEAGUE_GameServices().gameResult(&result);
    // The result lists the home side first, while the word lists team A first; when B is at home
    // the two are swapped. The mask keeps each score within its seven-bit field.
    const int runsA = result.runs[bHome ? 1 : 0] & 0x7F, runsB = result.runs[bHome ? 0 : 1] & 0x7F;
    // Both old scores are cleared before the new ones are merged in, because OR alone would mix
    // their bits.
    w = (w & ~((0x7Fu << 15) | (0x7Fu << 22))) | PGW_PLAYED | uint32_t(runsA) << 15 |
        uint32_t(runsB) << 22;

    const int home = bHome ? b : a, visitor = bHome ? a : b;
    const int homeSeed = SeedOf(r, home), visitorSeed = SeedOf(r, visitor);
    if (homeSeed >= 0 && visitorSeed >= 0)
        PLAYOFF_AddGameStats(r->stats[homeSeed], r->stats[visitorSeed]);
    const int seedsBy[2] = {SeedOf(r, a), SeedOf(r, b)};
    const int runs[2] = {runsA, runsB};
    for (int i = 0; i < 2; i++) {
        if (seedsBy[i] < 0) continue;
        PlayoffSeed &seed = r->seeds[seedsBy[i]];
        seed.runsScored = uint16_t(seed.runsScored + runs[i]);
        seed.runsAllowed = uint16_t(seed.runsAllowed + runs[1 - i]);
        if (runs[i] > runs[1 - i]) seed.wins++;
        if (runs[i] < runs[1 - i]) seed.losses++;
        seed.games++;
    }
    // The award of a series this game decided is taken now: the next round clears the tables.
    gAward = ComputeAward(r);
    // Must come before the pending test: leftover games of a decided series would otherwise hold
    // up the next round.
    PLAYOFF_CancelDecidedGames(r);
    if (!PLAYOFF_HasPendingGame(r)) {
        const int now = PLAYOFF_Round(r);
        if (now == 0 || now == 1)
            PLAYOFF_SetupNextRound(r);
        else if (now == 2)
            PLAYOFF_FinishFinal(r);
    }
    OPTIONS_Backup();
}

void PLAYOFF_CancelDecidedGames(PlayoffRecord *r) {
    PLAYOFF_SelectFormat(r);
    const int round = PLAYOFF_Round(r);
    // Round 3 has no series, and the format arrays stop at index 2.
    if (round > 2) return;
    for (int s = 0; s < gPlayoffFormat->series[round]; s++) {
        const SeriesCount c = CountSeries(r, round, s, true);
        if (!Decided(c, round)) continue;
        // A seven-game series won in five has its last two words blanked to team -1, which the
        // pending tests skip.
        for (int i = c.first; i < c.first + c.games; i++)
            if (!(r->games[i] & PGW_PLAYED)) r->games[i] = kTeamFields;
    }
}

int PLAYOFF_HasPendingGame(const PlayoffRecord *r) {
    for (uint32_t w : r->games)
        if (PGW_TeamA(w) >= 0 && !(w & PGW_PLAYED)) return 1;
    return 0;
}

int PLAYOFF_HasPendingUserGame(const PlayoffRecord *r) {
    for (uint32_t w : r->games)
        if (PGW_TeamA(w) >= 0 && !(w & PGW_PLAYED) && !(w & PGW_COMPUTER)) return 1;
    return 0;
}

void PLAYOFF_FinishFinal(PlayoffRecord *r) {
    PLAYOFF_SelectFormat(r);
    // Counting blanked games for B does no harm: a winning A has a majority of all the games, so a
    // 4-0 sweep counts as 4 to 3 and A still leads.
    const SeriesCount c = CountSeries(r, 2, 0, false);
    const uint32_t w = r->games[c.first];
    r->champion = int8_t(c.winsA > c.winsB ? PGW_TeamA(w) : PGW_TeamB(w));
    // Moves the round from 2 to 3, which marks the bracket as finished.
    r->flags = SETBITS(r->flags, 11, 12, uint32_t((PLAYOFF_Round(r) + 1) % 4));
}

// Pairs the winners of neighbouring series, 0 with 1 and 2 with 3, and writes all games of the new
// round. Every series of the current round must be decided, since a winner is read from each one.
void PLAYOFF_SetupNextRound(PlayoffRecord *r) {
    PLAYOFF_SelectFormat(r);
    const PlayoffFormat &f = *gPlayoffFormat;
    const int round = PLAYOFF_Round(r);
    if (round > 1) return;
    int winners[4];
    for (int s = 0; s < f.series[round]; s++) {
        const SeriesCount c = CountSeries(r, round, s, false);
        const uint32_t w = r->games[c.first];
        winners[s] = c.winsA > c.winsB ? PGW_TeamA(w) : PGW_TeamB(w);
    }
    const int next = round + 1;
    for (int t = 0; t < f.series[next]; t++)
        for (int g = 0; g < f.games[next]; g++)
            r->games[f.first[next] + t * f.games[next] + g] =
                NewWord(r, winners[2 * t], winners[2 * t + 1], (t & 1) != 0);
    r->flags = SETBITS(r->flags, 11, 12, uint32_t(next));
    // Comes after the teams and the round are stored; the tables then start from zero for the new
    // series.
    PLAYOFF_ClearSeriesStats(r);
}

int PLAYOFF_IsUserTeam(int team) {
    return IsUser(PLAYOFF_GetData(), team) ? 1 : 0;
}

// Plays computer games in word order until a managed team is due. Later rounds lie at higher
// indexes, so a round opened during the loop is reached by the same scan. Returns 1 when no user
// game is left, and 0 when one is due or a game was abandoned.
int PLAYOFF_PlayComputerGames(PlayoffRecord *r, void (*afterGame)()) {
    gGameOptions.gameMode = uint8_t(GameMode::Playoff);
    // Translates the record's injury setting into the game's argument: 0 passes 4, 1 passes 0, 2
    // passes 3. Settings above 4 are read as 0.
    static const int kInjuries[5] = {4, 0, 3, 2, 1};
    for (int i = 0; i < kPlayoffWords; i++) {
        const uint32_t w = r->games[i];
        if (PGW_TeamA(w) < 0 || (w & PGW_PLAYED)) continue;
        if (!(w & PGW_COMPUTER)) return 0; // a user game is due
        // PLAYOFF_ComputeDay and PLAYOFF_AdvanceSeries both find the game through current, so it
        // is stored before either runs.
        r->current = int8_t(i);
        PLAYOFF_ComputeDay(r);
        const int round = PLAYOFF_Round(r) < 3 ? PLAYOFF_Round(r) : 2;
        const bool bHome = PLAYOFF_IsTeamBHome(round, i) != 0;
        const int a = PGW_TeamA(w), b = PGW_TeamB(w);
        const uint32_t injuries = BITS(r->flags, 20, 22), innings = BITS(r->flags, 23, 26);
        const uint32_t dh = BITS(r->flags, 27, 29);
        const LeagueGameServices &services = LEAGUE_GameServices();
        services.gameSetup(bHome ? b : a, bHome ? a : b, -1, dh == 2 ? -1 : int(dh & 1),
                           int(2 * innings + 1), kInjuries[injuries < 5 ? injuries : 0], -1);
        for (int pad = 0; pad < 8; pad++)
            GAME_SetPadSide(pad, 2);
        if (services.simulateGame() == 4) return 0; // abandoned: not recorded
        // Opens the tables for the game just simulated; with the bit still set its statistics
        // would be skipped.
        r->flags &= ~1u;
        PLAYOFF_AdvanceSeries(r);
        if (afterGame) afterGame();
    }
    return PLAYOFF_HasPendingUserGame(r) ? 0 : 1;
}

void PLAYOFF_SetupFromSeason() {
    SeasonData &season = *SEASON_GetData();
    PlayoffRecord *r = &season.playoff;
    PLAYOFF_InitRecord(r);
    int rate[kLeagueTeams], scored[kLeagueTeams];
    for (int t = 0; t < kLeagueTeams; t++) {
        const StandingsEntry &e = season.standings[t];
        const int decisions = int(e.wins) + int(e.losses);
        // The rate is kept in ten-thousandths to stay in integers: 90 wins and 72 losses give
        // 900000 / 162 = 5555. A team without decisions gets 0 and avoids the division by zero.
        rate[t] = decisions ? int(e.wins) * 10000 / decisions : 0;
        scored[t] = decisions ? int(e.runsScored) : 0;
    }
    for (int league = 0; league < 2; league++) {
        // Each division's five teams by winning rate, more runs scored first on equal rates.
        int order[3][5];
        for (int d = 0; d < 3; d++) {
            int *o = order[d];
            for (int i = 0; i < 5; i++)
                o[i] = 15 * league + 5 * d + i;
            for (int i = 0; i < 4; i++)
                for (int j = i + 1; j < 5; j++)
                    if (rate[o[j]] > rate[o[i]] ||
                        (rate[o[j]] == rate[o[i]] && scored[o[j]] > scored[o[i]])) {
                        const int t = o[i];
                        o[i] = o[j];
                        o[j] = t;
                    }
        }
        int wild = 0;
        for (int d = 1; d < 3; d++)
            if (rate[order[d][1]] > rate[order[wild][1]]) wild = d;
        int best = -1;
        for (int d = 0; d < 3; d++)
            if (d != wild && (best < 0 || rate[order[d][0]] > rate[order[best][0]])) best = d;
        int8_t *seeds = r->seedTeams + 4 * league;
        seeds[0] = int8_t(order[wild][1]);
        seeds[1] = int8_t(order[best][0]);
        int at = 2;
        for (int d = 0; d < 3; d++)
            if (d != best) seeds[at++] = int8_t(order[d][0]);
    }
    // Has to precede PLAYOFF_WriteFirstRound, which marks a game as computer-played by looking at
    // userTeams.
    for (int s = 0; s < kPlayoffSeeds; s++)
        for (int8_t m : season.managed)
            if (m >= 0 && m == r->seedTeams[s]) r->userTeams[s] = m;
    PLAYOFF_WriteFirstRound(r);
}

// Series s is between seeds 2s and 2s + 1, so seedTeams and userTeams must be filled in first. In
// 5-7-7, game 2 of series 1 is word 5 + 2 = 7, seeds 2 and 3.
void PLAYOFF_WriteFirstRound(PlayoffRecord *r) {
    PLAYOFF_SelectFormat(r);
    const PlayoffFormat &f = *gPlayoffFormat;
    for (int s = 0; s < 4; s++)
        for (int g = 0; g < f.games[0]; g++)
            r->games[f.first[0] + s * f.games[0] + g] =
                NewWord(r, r->seedTeams[2 * s], r->seedTeams[2 * s + 1], s < 2);
}
