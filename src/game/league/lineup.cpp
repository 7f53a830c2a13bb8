// Lineup cards and rotations.
#include "game/league/lineup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/league/league.h"
#include "game/league/roster.h"
#include "game/league/stock.h"
#include "lib/sys/fatal.h"
#include "lib/sys/fixmath.h"

static const char kModule[] = "game/league/lineup";

// Both stay null until LINEUP_SetCardSets runs, and LINEUP_PickCardsByHand changes nothing while
// either is null.
static const LineupCard *gCardsVsLeft;
static const LineupCard *gCardsVsRight;
// The two default card sets as loaded at start-up, published for league games.
static LineupCard gDefaultVsLeft[kCardTeams];
static LineupCard gDefaultVsRight[kCardTeams];

// There is no range check: team must be 0 .. 34, as the created team (35) has no card.
static LineupCard &Card(int32_t team) {
    return gLeague.cards[team];
}

// The rotation's count as stored may come from a file: read it as 0 .. 4.
static int32_t StoredCount(const LineupCard &c) {
    // A stored 9 reads as 4 and a stored -3 as 0, so loops over the rotation never run on into the
    // count and starter entries behind it.
    int32_t n = c.entries[kCardRotationCount];
    return n < 0 ? 0 : n > 4 ? 4 : n;
}

// Whether id is a pitcher of the club's built-in roster (the default cards are the clubs' own).
static bool StockPitcherOf(int32_t team, int32_t id) {
    // Ids from 341 up are not stock pitchers, so a fielder on the same club's list is turned down
    // before the search.
    if (id < 0 || id >= kStockPitchers) return false;
    const StockList &list = StockRosterLists[team];
    for (int i = 0; i < list.count && i < 25; i++)
        if (list.ids[i] == id) return true;
    return false;
}

// Stops at the first fault, team by team, the batting order before the rotation. On success why is
// emptied, so it must point to size bytes unless size is 0.
int32_t LINEUP_CheckCardTable(const LineupCard *cards, char *why, size_t size) {
    for (int32_t t = 0; t < kCardTeams; t++) {
        const LineupCard &c = cards[t];
        uint32_t seen = 0;
        for (int i = 0; i < 9; i++) {
            const int32_t code = c.entries[kCardOrder + i];
            // The range test comes first so that the shift stays inside the 32-bit mask. Code 2
            // sets seen to 4; a second code 2 finds 4 >> 2 & 1 set and is refused.
            if (code < 0 || code > 9 || (seen >> code & 1)) {
                std::snprintf(why, size, "team %d bats position code %d in place %d", int(t),
                              int(code), i + 1);
                return 0;
            }
            seen |= 1u << code;
        }
        for (int i = 0; i < StoredCount(c); i++)
            if (!StockPitcherOf(t, c.entries[kCardRotation + i])) {
                std::snprintf(why, size, "team %d starts player %d, not one of its pitchers",
                              int(t), int(c.entries[kCardRotation + i]));
                return 0;
            }
    }
    if (size) why[0] = 0;
    return 1;
}

// The cards are checked in the loaded block and copied only when all pass, so a bad file leaves
// dest as it was. The block is released either way. When the load itself fails, why is not
// written.
int32_t LINEUP_LoadCardFile(const char *path, LineupCard *dest, char *why, size_t size) {
    memblock *block = LEAGUE_LoadExact(path, kCardTableSize);
    if (!block) return 0;
    const auto *cards = static_cast<const LineupCard *>(memblockaddr(block));
    char fault[96];
    const int32_t sound = LINEUP_CheckCardTable(cards, fault, sizeof fault);
    if (sound) std::memcpy(dest, cards, kCardTableSize);
    if (why && size) std::snprintf(why, size, "%s", fault);
    purgememblock(block);
    return sound ? 1 : -1;
}

// Loads a default card file, or stops the program with a message naming the file.
static void LoadDefaultFile(const char *name, LineupCard *dest) {
    const char *path = LEAGUE_DataPath(name);
    char why[96];
    const int32_t result = LINEUP_LoadCardFile(path, dest, why, sizeof why);
    // Only the negative result has filled why, so the message for a failed load must not print it.
    if (result == 0)
        FATAL(kModule,
              "LINEUP_LoadDefaultCardsTo - CANNOT LOAD THE LINEUP CARDS\n'%s' is missing or not "
              "%u bytes\n",
              path, unsigned(kCardTableSize));
    else if (result < 0)
        FATAL(kModule, "LINEUP_LoadDefaultCardsTo - BAD LINEUP CARDS\n'%s': %s\n", path, why);
}

void LINEUP_LoadDefaultCardsTo(LineupCard *dest) {
    LoadDefaultFile(kCardsVsRightFile, dest);
}

void LINEUP_LoadDefaultCards() {
    // The league's table gets its own copy of the set against right-handers; later changes to it
    // do not reach the two default sets.
    LoadDefaultFile(kCardsVsRightFile, gLeague.cards);
    // Both sets stay loaded for league games, which pick a club's card by the opposing
    // starter's hand.
    LoadDefaultFile(kCardsVsRightFile, gDefaultVsRight);
    LoadDefaultFile(kCardsVsLeftFile, gDefaultVsLeft);
    LINEUP_SetCardSets(gDefaultVsLeft, gDefaultVsRight);
}

// Keeps the pointers, not copies: both tables must outlive every later LINEUP_PickCardsByHand.
void LINEUP_SetCardSets(const LineupCard *vsLeft, const LineupCard *vsRight) {
    gCardsVsLeft = vsLeft;
    gCardsVsRight = vsRight;
}

// ids is indexed by position code, not by batting place. Whatever ids[1] holds is replaced by -1,
// because the pitcher comes from the rotation.
void LINEUP_SetBattingOrder(int32_t team, const int32_t ids[10], const uint8_t codes[9]) {
    LineupCard &c = Card(team);
    for (int i = 0; i < 9; i++)
        c.entries[kCardOrder + i] = codes[i];
    for (int i = 0; i < 10; i++)
        c.entries[i] = int16_t(ids[i]);
    c.entries[POS_PITCHER] = -1;
}

void LINEUP_GetCardPlayers(int32_t team, int32_t out[10]) {
    for (int i = 0; i < 10; i++)
        out[i] = Card(team).entries[i];
    // LINEUP_VaryCard may have put a pitcher in entry 1; callers here still get -1.
    out[POS_PITCHER] = -1;
}

// Rearranges a copy, so the card keeps its own order. Only two cases move code 1: no designated
// hitter for teams 0 .. 14 and 30, or a designated hitter for teams 15 .. 29 and 31. Otherwise the
// card's order is answered as it stands, followed by code 9 in out[9].
void LINEUP_GetGameBattingOrder(int32_t team, uint8_t out[10]) {
    const LineupCard &c = Card(team);
    for (int i = 0; i < 9; i++)
        out[i] = uint8_t(c.entries[kCardOrder + i]);
    out[9] = 9;
    bool dh = gGameOptions.dhThisGame != 0;
    bool leagueOne = (team >= 0 && team <= 14) || team == kAllStarTeam0;
    bool leagueTwo = (team >= 15 && team <= 29) || team == kAllStarTeam1;
    if (!dh && leagueOne) {
        // The pitcher bats ninth.
        for (int i = 0; i < 9; i++)
            if (out[i] == POS_PITCHER) {
                // With code 1 at index 6, the codes at 7 and 8 move up to 6 and 7, and code 1
                // lands at 8.
                for (int k = i; k < 8; k++)
                    out[k] = out[k + 1];
                out[8] = POS_PITCHER;
                break;
            }
    } else if (dh && leagueTwo) {
        // The designated hitter bats fourth at the latest.
        for (int i = 4; i < 9; i++)
            if (out[i] == POS_PITCHER) {
                for (int k = i; k > 3; k--)
                    out[k] = out[k - 1];
                out[3] = POS_PITCHER;
                break;
            }
    }
}

// Only the first n ids are written; the rest of the caller's array keeps its old contents. count
// may be null.
int32_t LINEUP_GetRotation(int32_t team, int32_t ids[4], int32_t *count) {
    const LineupCard &c = Card(team);
    int32_t n = StoredCount(c);
    for (int i = 0; i < n; i++)
        ids[i] = c.entries[kCardRotation + i];
    if (count) *count = n;
    return n;
}

// The stored count is not changed, and with n below 4 the later entries keep their ids.
void LINEUP_SetRotation(int32_t team, const int32_t *ids, int32_t n) {
    if (n > 4) n = 4;
    for (int i = 0; i < n; i++)
        Card(team).entries[kCardRotation + i] = int16_t(ids[i]);
}

// Swaps entries into the order of ids without adding or dropping a pitcher. Rotation 10 20 30 40
// with ids 30 10 20 40 becomes 30 20 10 40, then 30 10 20 40. An id that is not in the rotation
// leaves its place alone. All four entries take part, whatever the count.
void LINEUP_OrderRotation(const int32_t ids[4], int32_t team) {
    int16_t *r = Card(team).entries + kCardRotation;
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 4; k++)
            if (r[k] == ids[i]) {
                int16_t t = r[i];
                r[i] = r[k];
                r[k] = t;
                break;
            }
}

// A negative id answers 0, which is how LINEUP_CheckRotation finds empty entries to fill. The
// search ends at the first empty slot because rosters are packed.
int32_t LINEUP_IsOnRoster(int32_t id, int32_t team) {
    if (id < 0) return 0;
    for (int32_t s = 0; s < kRosterSlots; s++) {
        int32_t v = ROSTER_GetSlotPlayerId(team, s);
        if (v < 0) break;
        if (v == id) return 1;
    }
    return 0;
}

int32_t LINEUP_IsInRotation(int32_t team, int32_t id) {
    const LineupCard &c = Card(team);
    int32_t n = StoredCount(c);
    for (int i = 0; i < n; i++)
        if (c.entries[kCardRotation + i] == id) return 1;
    return 0;
}

int32_t LINEUP_SlotIsInRotation(int32_t team, int32_t slot) {
    return LINEUP_IsInRotation(team, ROSTER_GetSlotPlayerId(team, slot));
}

int32_t LINEUP_PickRotationPitcher(int32_t team) {
    const LineupCard &c = Card(team);
    for (int32_t s = 0; s < kRosterSlots; s++) {
        int32_t id = ROSTER_GetSlotPlayerId(team, s);
        if (id < 0) break;
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, s, &info);
        if (INFO_Position(info) != POS_PITCHER) continue;
        bool used = false;
        // Looks at all four entries, not just the counted ones, so a pitcher that
        // LINEUP_CheckRotation has just stored is not picked again.
        for (int i = 0; i < 4; i++)
            used |= c.entries[kCardRotation + i] == id;
        if (!used) return id;
    }
    // None is -1, as everywhere on the card: id 0 is a pitcher of the league, who would stand
    // in this rotation (twice, on his own club).
    return -1;
}

// Each replacement is stored before the next entry is looked at. With roster pitchers 10, 12, 15,
// 17 in that order, the entries 10 99 12 -1 become 10 15 12 17. An entry turns -1 when no pitcher
// is left over.
void LINEUP_CheckRotation(int32_t team) {
    LineupCard &c = Card(team);
    for (int i = 0; i < 4; i++)
        if (!LINEUP_IsOnRoster(c.entries[kCardRotation + i], team))
            c.entries[kCardRotation + i] = int16_t(LINEUP_PickRotationPitcher(team));
}

// The current starter's index as stored may come from a file: kept inside the rotation.
static int32_t ClampStarter(LineupCard &c) {
    int32_t n = StoredCount(c);
    int32_t cur = c.entries[kCardStarter];
    if (cur > (n > 0 ? n : 1) - 1) c.entries[kCardStarter] = int16_t((n > 0 ? n : 1) - 1);
    return c.entries[kCardStarter];
}

// The rotation is repaired before it is read, so the answer is on the team's roster or is -1. An
// unset index becomes 0 here, after which LINEUP_AdvanceRotation turns the rotation instead of
// only setting the index.
int32_t LINEUP_NextStarter(int32_t team) {
    LINEUP_CheckRotation(team);
    LineupCard &c = Card(team);
    if (c.entries[kCardStarter] < 0) c.entries[kCardStarter] = 0;
    return c.entries[kCardRotation + ClampStarter(c)];
}

void LINEUP_AdvanceRotation(int32_t team) {
    LineupCard &c = Card(team);
    if (c.entries[kCardStarter] < 0) {
        c.entries[kCardStarter] = 0;
        return;
    }
    int32_t n = StoredCount(c);
    // An empty rotation is treated as one entry, which keeps the rotate below within bounds and
    // makes it change nothing.
    if (n < 1) n = 1;
    const int32_t cur = ClampStarter(c);
    // The rotation turns so that the pitcher after the one who started comes first and the
    // starter goes last: every pitcher starts in turn, whatever index a loaded card held. From
    // index 0, as the league code keeps it, this moves the starter to the back.
    int16_t *r = c.entries + kCardRotation;
    // With four pitchers 10 20 30 40 and index 1, the result is 30 40 10 20.
    std::rotate(r, r + cur + 1, r + n);
    c.entries[kCardStarter] = 0;
}

void LINEUP_PassOverStarter(int32_t team) {
    LineupCard &c = Card(team);
    const int32_t n = StoredCount(c);
    if (n < 1) return;
    // Must come before ClampStarter, which lets a negative index through; the rotate would then
    // start in front of the rotation.
    if (c.entries[kCardStarter] < 0) c.entries[kCardStarter] = 0;
    int16_t *r = c.entries + kCardRotation;
    // 10 20 30 40 with index 1 becomes 20 30 40 10: the current starter leads instead of going
    // last.
    std::rotate(r, r + ClampStarter(c), r + n);
    c.entries[kCardStarter] = -1;
}

// Gives each side the default card that suits the throwing hand of the other side's first rotation
// pitcher. A pair with a team outside 0 .. 34 is left alone.
void LINEUP_PickCardsByHand(int32_t teamA, int32_t teamB) {
    if (!gCardsVsLeft || !gCardsVsRight) return;
    const int32_t teams[2] = {teamA, teamB};
    for (int side = 0; side < 2; side++) {
        int32_t team = teams[side], other = teams[1 - side];
        if (team < 0 || team >= kCardTeams || other < 0 || other >= kCardTeams) continue;
        bool left = false;
        uint8_t t, s;
        // When the pitcher is not found, left stays false and the set against right-handers is
        // used.
        if (ROSTER_FindPlayer(Card(other).entries[kCardRotation], &t, &s)) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, s, &info);
            left = INFO_ThrowsLeft(info);
        }
        const LineupCard &from = (left ? gCardsVsLeft : gCardsVsRight)[team];
        // Copies only entries 0 .. 19, the positions and batting order. The rotation, its count
        // and the starter carry over from game to game, and the second pass still has to read the
        // first team's pitcher.
        std::memcpy(Card(team).entries, from.entries, 20 * sizeof(int16_t));
    }
    for (int32_t team : teams)
        if ((team >= 0 && team <= 14) || team == kAllStarTeam0)
            Card(team).entries[POS_DH] = Card(team).entries[POS_PITCHER];
}

// First notes each player's position and whether the card already names him, then goes through
// position codes 0 .. 8 and may replace one player at each. The designated hitter's entry is never
// varied.
void LINEUP_VaryCard(int32_t team) {
    LineupCard &c = Card(team);
    int32_t n = ROSTER_CountPlayers(team);
    bool used[kRosterSlots] = {};
    int32_t code[kRosterSlots];
    for (int32_t s = 0; s < kRosterSlots; s++) {
        int32_t id = ROSTER_GetSlotPlayerId(team, s);
        // Code -1 matches no position, so slots without a player never become candidates.
        code[s] = -1;
        if (s >= n || id < 0) continue;
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, s, &info);
        code[s] = INFO_Position(info);
        for (int e = 0; e < 10; e++)
            used[s] |= c.entries[e] == id;
        for (int e = 0; e < StoredCount(c); e++)
            used[s] |= c.entries[kCardRotation + e] == id;
    }
    for (int32_t p = 0; p <= 8; p++) {
        // A player already named elsewhere on the card is no candidate: he cannot play two
        // positions.
        int32_t candidates[kRosterSlots], count = 0;
        for (int32_t s = 0; s < n; s++) {
            int32_t id = ROSTER_GetSlotPlayerId(team, s);
            if (code[s] != p || used[s] || id == c.entries[p]) continue;
            if (p == POS_PITCHER) {
                RatingsRecord r;
                ROSTER_GetPlayerRatings(team, s, &r);
                uint32_t kind = BITS(r.words[1], 12, 13);
                if (LINEUP_IsInRotation(team, id) || (kind != 1 && kind != 2)) continue;
            }
            candidates[count++] = s;
        }
        // One chance in three for the pitcher, one in five elsewhere. The number is drawn even
        // when there is no candidate, so moving this below the count test would change the random
        // sequence.
        if (randomnum() % (p == POS_PITCHER ? 3u : 5u) != 0) continue;
        if (count == 0 && p >= 2) {
            // Infielders (2 .. 5) stand in for each other, as do outfielders and designated
            // hitters (6 .. 9). With no spare second baseman, an unused shortstop can serve.
            // Catcher and pitcher have no such substitutes.
            int32_t lo = p <= 5 ? 2 : 6, hi = p <= 5 ? 5 : 9;
            for (int32_t s = 0; s < n; s++)
                if (!used[s] && code[s] >= lo && code[s] <= hi) candidates[count++] = s;
        }
        if (count == 0) continue;
        int32_t pick = candidates[randomnum() % uint32_t(count)];
        c.entries[p] = int16_t(ROSTER_GetSlotPlayerId(team, pick));
        // Keeps him from being chosen again for a later position in this pass.
        used[pick] = true;
    }
}
