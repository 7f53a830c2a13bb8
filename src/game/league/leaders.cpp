/*
 * Ranks the players of one league by a batting or pitching figure, and keeps the ten best home run
 * derby performances in the league data. Each list walks the league's fifteen teams, offers the
 * qualifying players to a LeaderList on the stack, then extracts ids and values best first. The
 * list is a linked chain starting at the worst entry, so a full list knows at once which one to
 * give up. The derby table is a plain array, also weakest first, that outlives the call and is
 * shifted to make room.
 */
#include "game/league/leaders.h"

#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/seasonfacts.h"
#include "game/league/stats.h"

// Columns of a list entry; kNext holds an entry index, or -1 at the best entry, where the chain
// ends.
enum { kNext = 0, kId = 1, kValue = 2 };

void LEADERS_Reset(LeaderList *list) {
    list->count = 0;
    list->head = 0;
}

// Strict both ways, so a tie is not better; this ranks the earlier of two equal values higher.
static bool better(int32_t a, int32_t b, int lowestFirst) {
    return lowestFirst ? a < b : a > b;
}

// The last entry of the chain from the head that the value beats (the head itself when it
// beats nothing further).
static int insertionpoint(const LeaderList *list, int32_t value, int lowestFirst) {
    // Needs a list with at least one entry and a value that already beats the head, as the head's
    // own value is not compared here.
    int p = list->head;
    for (;;) {
        const int next = list->entries[p][kNext];
        if (next < 0 || !better(value, list->entries[next][kValue], lowestFirst)) return p;
        p = next;
    }
}

// Offering 50, 40 and 45 with the highest best fills entries 0, 1 and 2: 40 becomes the head in
// front of 50, then 45 is linked after entry 1, so the chain reads 40, 45, 50. Entries stay in
// place and the links carry the order.
void LEADERS_Insert(LeaderList *list, int32_t id, int32_t value, int lowestFirst) {
    auto &e = list->entries;
    const int used = list->count < 10 ? list->count : 10;
    if (used == 0) {
        e[0][kNext] = -1;
        e[0][kId] = id;
        e[0][kValue] = value;
        list->head = 0;
    } else if (used < 10) {
        const int n = used;
        e[n][kId] = id;
        e[n][kValue] = value;
        // No better than the worst so far, ties included: while there is room it joins as the new
        // head.
        if (!better(value, e[list->head][kValue], lowestFirst)) {
            e[n][kNext] = list->head;
            list->head = n;
        } else {
            const int p = insertionpoint(list, value, lowestFirst);
            e[n][kNext] = e[p][kNext];
            e[p][kNext] = n;
        }
    } else if (better(value, e[list->head][kValue], lowestFirst)) {
        const int p = insertionpoint(list, value, lowestFirst);
        const int reused = list->head;
        e[reused][kId] = id;
        e[reused][kValue] = value;
        // A newcomer that passes only the old worst stays at the head with its link already right.
        // Otherwise the head must move on before this entry's link is overwritten, or the rest of
        // the chain is lost.
        if (p != reused) {
            list->head = e[reused][kNext];
            e[reused][kNext] = e[p][kNext];
            e[p][kNext] = reused;
        }
    }
    // Dropped offers count too, so this can pass 10; readers clamp it to get the entries in use.
    list->count++;
}

void LEADERS_Extract(const LeaderList *list, int32_t ids[10], int32_t values[10]) {
    const int used = list->count < 10 ? list->count : 10;
    for (int i = used; i < 10; ++i) {
        ids[i] = -1;
        values[i] = 0;
    }
    // The chain starts at the worst, so places fill from the back: with three entries 2, then 1,
    // then 0.
    int p = list->head;
    for (int pos = used - 1; pos >= 0 && p >= 0; --pos) {
        ids[pos] = list->entries[p][kId];
        values[pos] = list->entries[p][kValue];
        p = list->entries[p][kNext];
    }
}

// Stock figures unless a season is being played.
static int32_t stockflag() {
    // The roster calls take 1 for stock figures, the reverse of the seasonFlag given to the
    // top-ten lists.
    return gGameOptions.leagueKind != 1 ? 1 : 0;
}

void LEADERS_GetBattingStats(int32_t team, int32_t slot, BattingStatRecord *out) {
    ROSTER_GetBattingStats(team, slot, out, stockflag());
}
void LEADERS_GetPitchingStats(int32_t team, int32_t slot, PitchingStatRecord *out) {
    ROSTER_GetPitchingStats(team, slot, out, stockflag());
}

static int firstteam(int league) {
    return league == 0 ? 0 : 15;
}

// A return inside the callable skips just that player. Teams from 30 up lie outside both ranges
// and are not visited.
template <typename Offer> static void eachplayer(int league, Offer offer) {
    const int first = firstteam(league);
    for (int team = first; team < first + 15; ++team)
        for (int slot = 0; slot < kRosterSlots; ++slot) {
            const int32_t id = ROSTER_GetSlotPlayerId(team, slot);
            if (id < 0) break; // rosters are packed
            offer(team, slot, id);
        }
}

void LEADERS_BattingTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag,
                           int stat) {
    LeaderList list;
    LEADERS_Reset(&list);
    eachplayer(league, [&](int team, int slot, int32_t id) {
        BattingStatRecord r;
        ROSTER_GetBattingStats(team, slot, &r, seasonFlag ? 0 : 1);
        const int32_t v = int32_t(STATS_BattingField(r, stat));
        // Zeros are not offered, so a list with fewer than ten other values ends in id -1.
        if (v != 0) LEADERS_Insert(&list, id, v, 0);
    });
    LEADERS_Extract(&list, ids, values);
}
void LEADERS_HomeRunTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    LEADERS_BattingTopTen(ids, values, league, seasonFlag, BAT_HOMERUNS);
}
void LEADERS_StolenBaseTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    LEADERS_BattingTopTen(ids, values, league, seasonFlag, BAT_STOLENBASES);
}
void LEADERS_RbiTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    LEADERS_BattingTopTen(ids, values, league, seasonFlag, BAT_RBI);
}

// The at-bats a batter needs for the rate lists: the team's games scaled by the innings of a
// game in a season, 486 on stock figures.
static int32_t atbatminimum(int team, int seasonFlag) {
    // Three at-bats for each of 162 games, the same rate as a nine-inning season below.
    if (!seasonFlag) return 486;
    const int32_t g = SEASONFACT_GamesPlayed(team);
    // For 10 games this gives 15 at-bats at one or three innings, 20 at five, 25 at seven and 30
    // at nine. Halves round down: 5 games of three innings give 7.
    switch (SEASONFACT_InningsPerGame()) {
    case 1:
    case 3: return 3 * g / 2;
    case 5: return 2 * g;
    case 7: return 5 * g / 2;
    case 9: return 3 * g;
    default: return g;
    }
}

static void ratetopten(int32_t ids[10], int32_t values[10], int league, int seasonFlag,
                       bool slugging) {
    LeaderList list;
    LEADERS_Reset(&list);
    eachplayer(league, [&](int team, int slot, int32_t id) {
        const int32_t minimum = atbatminimum(team, seasonFlag);
        // A zero minimum means the team has no season games yet. Leaving here also keeps the
        // at-bats passed to the percentage calls above zero.
        if (minimum == 0) return;
        BattingStatRecord r;
        ROSTER_GetBattingStats(team, slot, &r, seasonFlag ? 0 : 1);
        const int32_t atBats = int32_t(STATS_BattingField(r, BAT_ATBATS));
        if (atBats <= minimum) return;
        const int32_t s = int32_t(STATS_BattingField(r, BAT_SINGLES));
        const int32_t d = int32_t(STATS_BattingField(r, BAT_DOUBLES));
        const int32_t t = int32_t(STATS_BattingField(r, BAT_TRIPLES));
        const int32_t h = int32_t(STATS_BattingField(r, BAT_HOMERUNS));
        const int32_t v =
            slugging ? STATS_SluggingPct(s, d, t, h, atBats) : STATS_OnBasePct(s, d, t, h, atBats);
        if (v != 0) LEADERS_Insert(&list, id, v, 0);
    });
    LEADERS_Extract(&list, ids, values);
}

void LEADERS_AverageTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    ratetopten(ids, values, league, seasonFlag, false);
}
void LEADERS_SluggingTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    ratetopten(ids, values, league, seasonFlag, true);
}

static int32_t pitchergames(int team, int seasonFlag) {
    return seasonFlag ? SEASONFACT_GamesPlayed(team) : 162;
}

// Goes by the position in the player's record, so outs recorded by a fielder do not put him on the
// pitching lists.
static bool ispitcher(int team, int slot) {
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    return INFO_Position(info) == POS_PITCHER;
}

void LEADERS_EarnedRunTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    LeaderList list;
    LEADERS_Reset(&list);
    eachplayer(league, [&](int team, int slot, int32_t id) {
        const int32_t g = pitchergames(team, seasonFlag);
        // With no games the minimum below would be 0 outs, and a pitcher without an out would
        // reach a division by zero.
        if (g == 0 || !ispitcher(team, slot)) return;
        PitchingStatRecord r;
        ROSTER_GetPitchingStats(team, slot, &r, seasonFlag ? 0 : 1);
        const int32_t outs = int32_t(STATS_PitchingField(r, PIT_OUTS));
        // Three outs, or one inning, per team game: 486 outs on stock figures.
        if (outs < 3 * g) return;
        // Runs per nine innings in hundredths: 27 outs times 100 is 2700, so 70 runs in 600 outs
        // give 315, read as 3.15. The product is taken in 64 bits so that it cannot overflow
        // before the division. Zero is offered here because it is the best value.
        LEADERS_Insert(&list, id, int32_t(int64_t(2700) * STATS_PitchingField(r, PIT_RUNS) / outs),
                       1);
    });
    LEADERS_Extract(&list, ids, values);
}

void LEADERS_WinPctTopTen(int32_t ids[10], int32_t values[10], int league, int seasonFlag) {
    LeaderList list;
    LEADERS_Reset(&list);
    eachplayer(league, [&](int team, int slot, int32_t id) {
        if (!ispitcher(team, slot)) return;
        const int32_t g = pitchergames(team, seasonFlag);
        PitchingStatRecord r;
        ROSTER_GetPitchingStats(team, slot, &r, seasonFlag ? 0 : 1);
        const int32_t outs = int32_t(STATS_PitchingField(r, PIT_OUTS));
        const int32_t w = int32_t(STATS_PitchingField(r, PIT_WINS));
        // Asking for a win also keeps the divisor below above zero.
        if (outs < 3 * g || w < 1) return;
        // In thousandths, rounded down: 15 wins and 5 losses give 750.
        LEADERS_Insert(&list, id, w * 1000 / (w + int32_t(STATS_PitchingField(r, PIT_LOSSES))), 0);
    });
    LEADERS_Extract(&list, ids, values);
}

// ---------------------------------------------------------------------------------------------
// Derby records: ascending, entry 0 the weakest.

enum { kDerbyId = 0, kDerbyTie = 1, kDerbyScore = 2, kDerbyValue1 = 3, kDerbyValue2 = 4 };
static constexpr uint16_t kDerbyEmpty = 0xFFFF;

// Results are placed one at a time, so entrants of the same derby compete with each other too. On
// a blank table the first goes to entry 9, and unused entries stay at the low end.
void DERBY_RecordResults(const DerbyResult *results, const uint8_t entrants[kDerbyEntryListSize]) {
    DerbyRecord *table = LEAGUE_GetData()->derby;
    // Capped so that the team and slot reads stay within the five places each has in the block.
    const int count = entrants[0] < kDerbyEntrants ? entrants[0] : kDerbyEntrants;
    for (int i = 0; i < count; ++i) {
        const int team = entrants[kDerbyListTeams + i], slot = entrants[kDerbyListSlots + i];
        if (team >= kTeams || slot >= kRosterSlots) continue;
        const uint16_t s = results[i].score, t = results[i].tieBreak;
        const DerbyRecord &weakest = table[0];
        // An unused weakest entry takes any result, even a score of 0. Once the table is full, a
        // tied score needs a longer home run, and 0 cannot replace 0.
        const bool qualifies =
            weakest.fields[kDerbyId] == kDerbyEmpty || s > weakest.fields[kDerbyScore] ||
            (s > 0 && s == weakest.fields[kDerbyScore] && t > weakest.fields[kDerbyTie]);
        if (!qualifies) continue;
        int k = 1;
        // Finds the first entry at least as good as the newcomer, which goes just below it. If
        // nothing stops the search, k ends at 10 and the place is 9.
        for (; k <= 9; ++k) {
            const DerbyRecord &e = table[k];
            if (e.fields[kDerbyId] == kDerbyEmpty) continue;
            if (e.fields[kDerbyScore] > s ||
                (e.fields[kDerbyScore] == s && e.fields[kDerbyTie] >= t))
                break;
        }
        const int place = k - 1;
        // Moving entries 1 to place down by one drops the weakest and frees the place.
        for (int j = 0; j < place; ++j)
            table[j] = table[j + 1];
        DerbyRecord &r = table[place];
        r.fields[kDerbyId] = uint16_t(ROSTER_GetSlotPlayerId(team, slot));
        r.fields[kDerbyTie] = t;
        r.fields[kDerbyScore] = s;
        r.fields[kDerbyValue1] = results[i].value1;
        r.fields[kDerbyValue2] = results[i].value2;
    }
}

void DERBY_GetRecord(int n, DerbyRecordOut *out) {
    // Ranks outside 0 to 9 are pulled to the nearest end, so 12 reads entry 0.
    const int index = 9 - (n < 0 ? 0 : n > 9 ? 9 : n);
    const DerbyRecord &r = LEAGUE_GetData()->derby[index];
    out->longest = r.fields[kDerbyTie];
    out->homeRuns = r.fields[kDerbyScore];
    out->bestRun = r.fields[kDerbyValue1];
    out->distance = r.fields[kDerbyValue2];
    out->team = out->slot = 255;
    // The table keeps the player's id, so team and slot are looked up afresh. If the lookup fails
    // both stay 255, while the figures are still given.
    if (r.fields[kDerbyId] != kDerbyEmpty) {
        uint8_t team, slot;
        if (ROSTER_FindPlayer(int16_t(r.fields[kDerbyId]), &team, &slot)) {
            out->team = team;
            out->slot = slot;
        }
    }
}

int DERBY_HasRecords() {
    // Entry 9 is enough to test, as the table fills from that end.
    return LEAGUE_GetData()->derby[9].fields[kDerbyId] != kDerbyEmpty;
}
