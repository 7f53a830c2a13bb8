// The league block's rosters, players and the operations on them.
#include "game/league/roster.h"

#include <cstring>

#include "game/league/league.h"
#include "game/league/stock.h"
#include "game/league/stocklayout.h"
#include "lib/sys/fatal.h"

// Answers questions about players by (team, slot) and changes the rosters, all of it held in the
// league block. A slot holds a player id, and the id is turned into a table index: stock players
// come first in each table, created players after them. Rosters must stay packed, since many loops
// stop at the first negative id. Trades, the four-roster rewrite and the all-star rosters write
// their ids first, then settle uniform numbers against the new rosters and set the edited flag,
// which the reset to stock clears.
static const char kModule[] = "game/league/roster";

// ---- ids and indexes -------------------------------------------------------------------------

static inline bool IsStock(int32_t id) {
    return id >= 0 && id < kStockPlayers;
}
// Tests the number range only; whether the id is in use is for CreatedIndex to say.
static inline bool IsCreatedRange(int32_t id) {
    return id >= kFirstCreatedId && id < kFirstCreatedId + kMaxCreated;
}

// The created entry k of an id; -1 when it is not in the created list.
static int32_t CreatedIndex(int32_t id) {
    // The whole list is scanned instead of stopping at the first empty entry, so a player behind a
    // hole is still found.
    for (int32_t k = 0; k < kMaxCreated; k++)
        if (gLeague.createdIds[k] == id) return k;
    return -1;
}

// Should the report return (another one is showing), entry 0 keeps every table read in bounds.
static int32_t CreatedOrDie(int32_t id) {
    // Empty entries hold -1, so a negative id would match the first of them and pass as a real
    // player; it is sorted out before the search.
    int32_t k = id >= 0 ? CreatedIndex(id) : -1;
    if (k < 0) {
        FATAL(kModule, "ROSTER - UNKNOWN PLAYER ID %d\n", int(id));
        return 0;
    }
    return k;
}

static int32_t SlotId(int32_t team, int32_t slot) {
    return gLeague.teams[team].slots[slot];
}

// The same index serves the batting, uniform override and carry-over tables. An empty slot's -1 is
// no stock id, so it ends in the fatal report: callers must check for empty slots first.
static int32_t BattingIndex(int32_t id) {
    return IsStock(id) ? id : kStockPlayers + CreatedOrDie(id);
}

// The pitching index; -1 for a stock position player (the table holds only stock pitchers).
static int32_t PitchingIndex(int32_t id) {
    if (IsStock(id)) return id < kStockPitchers ? id : -1;
    // A created player has an entry here whatever his position, so only stock position players go
    // without one.
    return kStockPitchers + CreatedOrDie(id);
}

// ---- stock rosters ---------------------------------------------------------------------------

void ROSTER_FillStockRoster(int32_t t) {
    TeamRecord &r = gLeague.teams[t];
    int32_t n = STOCK_ListCount(t);
    // Slots past the end of the stock list get -1, the mark at which the roster loops stop.
    // Uniform overrides are not touched here.
    for (int32_t s = 0; s < kRosterSlots; s++)
        r.slots[s] = int16_t(s < n ? STOCK_ListEntry(t, s) : -1);
}

// ---- plain accessors -------------------------------------------------------------------------

int32_t ROSTER_GetSlotPlayerId(int32_t team, int32_t slot) {
    return SlotId(team, slot);
}

void ROSTER_CopyTeamRecord(int32_t team, TeamRecord *out) {
    std::memcpy(out, &gLeague.teams[team], sizeof *out);
}

int32_t ROSTER_CountPlayers(int32_t team) {
    int32_t n = 0;
    // Counts filled slots even behind a hole. The trade code uses this count as the roster's
    // length, which holds only while the roster is packed.
    for (int16_t id : gLeague.teams[team].slots)
        n += id >= 0;
    return n;
}

int32_t ROSTER_CountPitchers(int32_t team) {
    int32_t n = 0;
    for (int32_t s = 0; s < kRosterSlots; s++) {
        // ROSTER_GetPlayerInfo would report an empty slot as an unknown player, so it has to be
        // skipped here.
        if (SlotId(team, s) < 0) continue;
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, s, &info);
        n += INFO_Position(info) == POS_PITCHER;
    }
    return n;
}

// Counts the players now standing on the created team's roster; a created player traded to a club
// is not among them.
int32_t ROSTER_CountCreatedPlayers() {
    return ROSTER_CountPlayers(kCreatedTeam);
}
// Looks at the created list, not the roster, so the answer stays true when every created player
// has been traded away.
int32_t ROSTER_HasCreatedPlayers() {
    return gLeague.createdIds[0] >= 0;
}
TeamRecord *ROSTER_GetCreatedTeam() {
    return &gLeague.teams[kCreatedTeam];
}
// This and the next two pointers lead straight into the league block, and k is not checked.
// ROSTER_DeleteCreatedPlayer moves the later entries down, so a pointer kept across a deletion may
// show another player.
char *ROSTER_GetCreatedName(int32_t k) {
    return gLeague.createdNames[k];
}
PlayerInfo *ROSTER_GetCreatedInfo(int32_t k) {
    return &gLeague.createdInfo[k];
}
RatingsRecord *ROSTER_GetCreatedRatings(int32_t k) {
    return &gLeague.createdRatings[k];
}
void ROSTER_SetCreatedId(int32_t n, int32_t id) {
    gLeague.createdIds[n] = id;
}

// The byte lands in the pitcher energy table, and the answer is its index there. A k out of range
// writes nothing and comes back unchanged.
int32_t ROSTER_SetCreatedByte(int32_t k, uint8_t byte) {
    if (k < 0 || k >= kMaxCreated) return k;
    gLeague.pitcherEnergy[kStockPitchers + k] = byte;
    return kStockPitchers + k;
}

uint8_t ROSTER_GetCreatedPitcherEnergy(int32_t k) {
    return k >= 0 && k < kMaxCreated ? gLeague.pitcherEnergy[kStockPitchers + k] : 0;
}

// A player or slider index out of range is ignored here and reads as 0 in ROSTER_GetCreatedSkill.
void ROSTER_SetCreatedSkill(int32_t k, int32_t index, uint8_t byte) {
    if (k >= 0 && k < kMaxCreated && index >= 0 && index < 16)
        gLeague.createdSkills[k][index] = byte;
}

uint8_t ROSTER_GetCreatedSkill(int32_t k, int32_t index) {
    return k >= 0 && k < kMaxCreated && index >= 0 && index < 16 ? gLeague.createdSkills[k][index]
                                                                 : 0;
}

// ---- searches --------------------------------------------------------------------------------

static bool SearchTeams(const int32_t *teams, int32_t count, int32_t id, int32_t *team,
                        int32_t *slot, bool byCode) {
    // The first match wins, so the order of the team list decides for a player who stands on two
    // rosters.
    for (int32_t i = 0; i < count; i++) {
        int32_t t = teams[i];
        for (int32_t s = 0; s < kRosterSlots; s++) {
            int32_t v = SlotId(t, s);
            // The first empty slot ends the team's search, so a player behind a hole would not be
            // found.
            if (v < 0) break;
            if ((byCode ? ROSTER_GetPlayerCode(t, s) : v) == id) {
                *team = t;
                *slot = s;
                return true;
            }
        }
    }
    *team = 0;
    *slot = 0;
    // A miss leaves team 0, slot 0, which is also a real place: only the return value tells the
    // two apart.
    return false;
}

// All-star teams 30 and 31 are left out because their players also stand on a club's roster, and
// the search has to answer with the club.
static const int32_t kSearchOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                       12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                       24, 25, 26, 27, 28, 29, 32, 33, 34, 35};
static const int32_t kAllStarTeams[] = {30, 31};

bool ROSTER_FindPlayer(int32_t id, uint8_t *team, uint8_t *slot) {
    int32_t t, s;
    bool found = SearchTeams(kSearchOrder, 34, id, &t, &s, false);
    *team = uint8_t(t);
    *slot = uint8_t(s);
    return found;
}

bool ROSTER_FindPlayerInAllStars(int32_t id, uint8_t *team, uint8_t *slot) {
    int32_t t, s;
    bool found = SearchTeams(kAllStarTeams, 2, id, &t, &s, false);
    *team = uint8_t(t);
    *slot = uint8_t(s);
    return found;
}

// Compares player codes, not ids, and takes its output pointers before the code, unlike the two
// searches above.
bool ROSTER_FindByPlayerCode(int32_t *team, int32_t *slot, int32_t code) {
    return SearchTeams(kSearchOrder, 34, code, team, slot, true);
}

// ---- player records --------------------------------------------------------------------------

int32_t ROSTER_GetPlayerCode(int32_t team, int32_t slot) {
    // A created player's id is his own code, and an empty slot gives its negative id back.
    int32_t id = SlotId(team, slot);
    return IsStock(id) ? STOCK_MapId(id) : id;
}

int32_t ROSTER_GetPictureKind(int32_t team, int32_t slot) {
    int32_t id = SlotId(team, slot);
    if (IsStock(id)) return STOCK_AlwaysZero();
    // The special list ends at its first negative entry, so an empty slot's -1 never matches and
    // gets 0.
    for (const int16_t *p = kSpecialCreatedIds; *p >= 0; p++)
        if (*p == id) return 2;
    return 0;
}

// Bits 6 to 13 of word 3, the field INFO_Team reads.
static void SetTeamField(PlayerInfo *p, uint32_t team) {
    p->words[3] = SETBITS(p->words[3], 6, 13, team);
}

// Bits 3 to 9 of word 1, the field INFO_Uniform reads: seven bits, enough for 0 to 99.
static void SetUniformField(PlayerInfo *p, uint32_t number) {
    p->words[1] = SETBITS(p->words[1], 3, 9, number);
}

void ROSTER_GetPlayerInfo(int32_t team, int32_t slot, PlayerInfo *out) {
    int32_t id = SlotId(team, slot);
    uint8_t ownTeam, ownSlot;
    int32_t batting;
    if (IsStock(id)) {
        STOCK_UnpackFlags(id, out);
        uint32_t t = uint32_t(team);
        // On an all-star roster the team field must name the player's own club, not 30 or 31. A
        // player found on no club gets team 0, the search's answer for a miss.
        if (team == kAllStarTeam0 || team == kAllStarTeam1) {
            ROSTER_FindPlayer(id, &ownTeam, &ownSlot);
            t = ownTeam;
        }
        SetTeamField(out, t);
        batting = id;
    } else {
        int32_t k = CreatedOrDie(id);
        *out = gLeague.createdInfo[k];
        // A created player's club is looked up too, so the team stored in his record does not
        // matter.
        ROSTER_FindPlayer(id, &ownTeam, &ownSlot);
        SetTeamField(out, ownTeam);
        batting = kStockPlayers + k;
    }
    uint8_t override = gLeague.uniformOverride[batting];
    // Override bytes from 0x80 up mean that the player wears his own number. This step and the
    // next change the record filled in above, so they must come after it.
    if (override < 0x80) SetUniformField(out, override);
    if (team == kAllStarTeam0 || team == kAllStarTeam1) STOCK_ApplyListField(team, slot, out);
}

void ROSTER_GetPlayerName(int32_t team, int32_t slot, char out[32]) {
    int32_t id = SlotId(team, slot);
    if (IsStock(id)) {
        STOCK_GetNameText(id, out);
        if (!std::memchr(out, 0, 32)) out[31] = 0; // a damaged record: keep the text terminated
        return;
    }
    const char *name = gLeague.createdNames[CreatedOrDie(id)];
    // At most 31 bytes are taken and the terminator is added here, so a stored name that fills its
    // whole field still ends inside the buffer.
    size_t n = strnlen(name, 31);
    std::memcpy(out, name, n);
    out[n] = 0;
}

void ROSTER_GetPlayerRatings(int32_t team, int32_t slot, RatingsRecord *out) {
    int32_t id = SlotId(team, slot);
    if (IsStock(id))
        STOCK_GetRatings(id, out);
    else
        *out = gLeague.createdRatings[CreatedOrDie(id)];
}

// With stock set the caller wants the built-in figures, and created players have none, so they
// read as zeros. With stock 0 the league's own table answers for both kinds.
void ROSTER_GetBattingStats(int32_t team, int32_t slot, BattingStatRecord *out, int32_t stock) {
    int32_t id = SlotId(team, slot);
    if (!stock)
        *out = gLeague.batting[BattingIndex(id)];
    else if (IsStock(id))
        STOCK_GetBattingStats(id, out);
    else
        std::memset(out, 0, sizeof *out);
}

// Writes the league's table, the one ROSTER_GetBattingStats reads with stock 0.
void ROSTER_PutBattingStats(int32_t team, int32_t slot, const BattingStatRecord *record) {
    gLeague.batting[BattingIndex(SlotId(team, slot))] = *record;
}

void ROSTER_GetPitchingStats(int32_t team, int32_t slot, PitchingStatRecord *out, int32_t stock) {
    int32_t id = SlotId(team, slot);
    // The index is worked out before stock is looked at, so an unknown id is reported in either
    // case. A stock position player gives -1 and reads as zeros from the league's table.
    int32_t p = PitchingIndex(id);
    if (stock && IsStock(id))
        STOCK_GetPitchingStats(id, out);
    else if (stock || p < 0)
        std::memset(out, 0, sizeof *out);
    else
        *out = gLeague.pitching[p];
}

void ROSTER_PutPitchingStats(int32_t team, int32_t slot, const PitchingStatRecord *record) {
    int32_t p = PitchingIndex(SlotId(team, slot));
    // A stock position player has no entry, so his record is dropped without a report.
    if (p >= 0) gLeague.pitching[p] = *record;
}

// Callers use the two for stock players; an id past a table reads as zeros.
void ROSTER_GetBattingStatsById(int32_t team, int32_t slot, BattingStatRecord *out, int32_t stock) {
    // The id itself is the table index here. With stock 0 an empty slot therefore reads as zeros,
    // where ROSTER_GetBattingStats would report an unknown player.
    int32_t id = SlotId(team, slot);
    if (stock) {
        ROSTER_GetBattingStats(team, slot, out, stock);
    } else if (id >= 0 && id < kBattingEntries) {
        *out = gLeague.batting[id];
    } else {
        std::memset(out, 0, sizeof *out);
    }
}

void ROSTER_GetPitchingStatsById(int32_t team, int32_t slot, PitchingStatRecord *out,
                                 int32_t stock) {
    int32_t id = SlotId(team, slot);
    if (stock) {
        ROSTER_GetPitchingStats(team, slot, out, stock);
    } else if (id >= 0 && id < kPitchingEntries) {
        *out = gLeague.pitching[id];
    } else {
        std::memset(out, 0, sizeof *out);
    }
}

// Fills in just two fields, nine bits in word 2 and six in word 3, and leaves the rest of the
// record as it was. ROSTER_PutCarryOver is the exact reverse, so the bit ranges of the two must
// stay the same.
void ROSTER_GetCarryOver(int32_t team, int32_t slot, PlayerInfo *info) {
    int32_t b = BattingIndex(SlotId(team, slot));
    info->words[2] = SETBITS(info->words[2], 22, 30, gLeague.carryA[b] & 0x1FF);
    info->words[3] = SETBITS(info->words[3], 0, 5, gLeague.carryB[b] & 0x3F);
}

void ROSTER_PutCarryOver(int32_t team, int32_t slot, const PlayerInfo *info) {
    int32_t b = BattingIndex(SlotId(team, slot));
    gLeague.carryA[b] = uint16_t(BITS(info->words[2], 22, 30));
    gLeague.carryB[b] = uint8_t(BITS(info->words[3], 0, 5));
}

// A stock position player reads as 0, and ROSTER_PutPitcherEnergy ignores him.
uint8_t ROSTER_GetPitcherEnergy(int32_t team, int32_t slot) {
    int32_t p = PitchingIndex(SlotId(team, slot));
    return p >= 0 ? gLeague.pitcherEnergy[p] : 0;
}

void ROSTER_PutPitcherEnergy(int32_t team, int32_t slot, uint8_t energy) {
    int32_t p = PitchingIndex(SlotId(team, slot));
    if (p >= 0) gLeague.pitcherEnergy[p] = energy;
}

// ---- ordering and uniforms -------------------------------------------------------------------

int32_t ROSTER_SortKey(int32_t team, int32_t slot) {
    PlayerInfo info;
    ROSTER_GetPlayerInfo(team, slot, &info);
    int32_t code = INFO_Position(info);
    // A position code has four bits and is at most 15, so 20 places pitchers behind everyone else.
    return code == POS_PITCHER ? 20 : code;
}

// Reads the number from the player's own record and leaves out the override, so that
// ROSTER_AssignUniform starts from his own number and not from one given at an earlier club.
int32_t ROSTER_GetBaseUniform(int32_t team, int32_t slot) {
    int32_t id = SlotId(team, slot);
    if (IsStock(id)) {
        PlayerInfo info;
        STOCK_UnpackFlags(id, &info);
        return INFO_Uniform(info);
    }
    return INFO_Uniform(gLeague.createdInfo[CreatedOrDie(id)]);
}

// Finds the first free number from the player's own upwards, going from 99 to 0. If he owns 12 and
// teammates wear 12 and 13, v moves to 13, then to 14, and 14 is stored.
void ROSTER_AssignUniform(int32_t team, int32_t slot) {
    int32_t own = ROSTER_GetBaseUniform(team, slot);
    int32_t v = own;
    // 25 players cannot fill 100 numbers, so the scan always ends.
    for (int32_t s = 0; s < kRosterSlots;) {
        if (s != slot && SlotId(team, s) >= 0) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(team, s, &info);
            if (INFO_Uniform(info) == v) {
                v = v >= 99 ? 0 : v + 1;
                // Slots already passed were compared with the old number, so the scan starts again
                // for the new one.
                s = 0;
                continue;
            }
        }
        s++;
    }
    // 0xFF stands for the player's own number and also wipes out an earlier override. The byte
    // belongs to the player, not to the roster slot, so it goes with him.
    gLeague.uniformOverride[BattingIndex(SlotId(team, slot))] = v == own ? 0xFF : uint8_t(v);
}

// ---- trades ----------------------------------------------------------------------------------

// Takes the player in slot out of a packed roster of n and puts id in by the ordering key;
// answers the newcomer's slot.
static int32_t ReplaceByKey(int32_t team, int32_t slot, int32_t n, int32_t id, int32_t key) {
    // One player leaves and one enters, so n stays the same. The roster must already be in key
    // order for the newcomer's place to be right.
    int16_t *slots = gLeague.teams[team].slots;
    for (int32_t s = slot; s < n - 1; s++)
        slots[s] = slots[s + 1];
    slots[n - 1] = -1;
    int32_t i = 0;
    // The newcomer goes behind players with an equal key: with keys 2, 3, 3, 5 left and a new key
    // of 3, he gets slot 3.
    while (i < n - 1 && ROSTER_SortKey(team, i) <= key)
        i++;
    // Runs from the end down, so that each id is moved before its slot is overwritten.
    for (int32_t s = n - 1; s > i; s--)
        slots[s] = slots[s - 1];
    slots[i] = int16_t(id);
    return i;
}

void ROSTER_MovePlayer(int32_t teamA, int32_t slotA, int32_t teamB, int32_t slotB) {
    int32_t idA = SlotId(teamA, slotA), idB = SlotId(teamB, slotB);
    // Both players staying on one team is no trade; an empty side is none either.
    if (teamA == teamB || idA < 0 || idB < 0) return;
    // Keys and counts are taken before either roster changes; afterwards the same slots may hold
    // other players.
    int32_t keyA = ROSTER_SortKey(teamA, slotA), keyB = ROSTER_SortKey(teamB, slotB);
    int32_t na = ROSTER_CountPlayers(teamA), nb = ROSTER_CountPlayers(teamB);
    int32_t i = ReplaceByKey(teamA, slotA, na, idB, keyB);
    int32_t j = ReplaceByKey(teamB, slotB, nb, idA, keyA);
    // Numbers are settled once both rosters are final, so that each newcomer is compared with his
    // real teammates.
    ROSTER_AssignUniform(teamA, i);
    ROSTER_AssignUniform(teamB, j);
    gGameOptions.rostersEdited = 1;
}

static void CountPositions(int32_t team, int32_t counts[10]) {
    // Teams from 33 up get ten of every position, which always passes CountsValid: they need not
    // be able to field a side.
    for (int32_t c = 0; c < 10; c++)
        counts[c] = team >= 33 ? 10 : 0;
    if (team >= 33) return;
    for (int32_t s = 0; s < kRosterSlots && SlotId(team, s) >= 0; s++) {
        PlayerInfo info;
        ROSTER_GetPlayerInfo(team, s, &info);
        int32_t code = INFO_Position(info);
        if (code < 10) counts[code]++;
    }
}

static bool CountsValid(const int32_t counts[10]) {
    // A club needs four pitchers and at least one player of each code from 0 to 8. Code 9 is not
    // required.
    if (counts[POS_PITCHER] < 4) return false;
    for (int32_t c = 0; c <= 8; c++)
        if (counts[c] < 1) return false;
    return true;
}

int32_t ROSTER_TradeKeepsTeamsValid(int32_t teamA, int32_t slotA, int32_t teamB, int32_t slotB) {
    int32_t a[10], b[10];
    // The trade is tried on the counts alone and the rosters stay as they are. A club with four
    // pitchers that gives one for a fielder drops to three, and the answer is 0. Within one team
    // nothing is moved, so the answer tells whether the team is valid now.
    CountPositions(teamA, a);
    CountPositions(teamB, b);
    if (teamA != teamB) {
        PlayerInfo pa, pb;
        ROSTER_GetPlayerInfo(teamA, slotA, &pa);
        ROSTER_GetPlayerInfo(teamB, slotB, &pb);
        int32_t ca = INFO_Position(pa), cb = INFO_Position(pb);
        if (teamA < 33) {
            // Codes of 10 and more are booked under 9, which keeps the index inside the array and
            // cannot change the result, as code 9 is not checked.
            a[ca < 10 ? ca : 9]--;
            a[cb < 10 ? cb : 9]++;
        }
        if (teamB < 33) {
            b[cb < 10 ? cb : 9]--;
            b[ca < 10 ? ca : 9]++;
        }
    }
    return CountsValid(a) && CountsValid(b) ? 1 : 0;
}

void ROSTER_ResetToStock() {
    STOCK_CopyExtraLists();
    // Every byte becomes 0xFF, so all players wear their own numbers again.
    std::memset(gLeague.uniformOverride, 0xFF, sizeof gLeague.uniformOverride);
    for (int32_t t = 0; t < kCardTeams; t++)
        ROSTER_FillStockRoster(t);
    // The created team is rebuilt from the whole created list: a created player who had been
    // traded away would otherwise stand on no roster once the stock rosters are back.
    TeamRecord &created = gLeague.teams[kCreatedTeam];
    for (int32_t s = 0; s < kRosterSlots; s++)
        created.slots[s] = int16_t(gLeague.createdIds[s] >= 0 ? gLeague.createdIds[s] : -1);
    gGameOptions.rostersEdited = 0;
}

void ROSTER_ClearSeasonTables() {
    std::memset(gLeague.batting, 0, sizeof gLeague.batting);
    std::memset(gLeague.pitching, 0, sizeof gLeague.pitching);
    std::memset(gLeague.carryA, 0, sizeof gLeague.carryA);
    std::memset(gLeague.carryB, 0, sizeof gLeague.carryB);
    // The energy table is not zeroed: each pitcher on a roster starts from his ratings instead,
    // and the entry of a player on no roster keeps its value.
    for (int32_t t = 0; t < kTeams; t++) {
        for (int32_t s = 0; s < kRosterSlots && SlotId(t, s) >= 0; s++) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(t, s, &info);
            if (INFO_Position(info) != POS_PITCHER) continue;
            int32_t p = PitchingIndex(SlotId(t, s));
            // A stock player listed as a pitcher but numbered past the stock pitchers has no entry
            // to fill.
            if (p < 0) continue;
            RatingsRecord r;
            ROSTER_GetPlayerRatings(t, s, &r);
            // The starting energy is the low byte of the first ratings word.
            gLeague.pitcherEnergy[p] = uint8_t(r.words[0]);
        }
    }
}

// ---- created players -------------------------------------------------------------------------

void ROSTER_SortCreatedTeam() {
    int16_t *slots = gLeague.teams[kCreatedTeam].slots;
    int32_t n = ROSTER_CountCreatedPlayers();
    for (int32_t pass = 0; pass < n - 1; pass++)
        for (int32_t s = 0; s < n - 1; s++) {
            int32_t x = slots[s], y = slots[s + 1];
            // Only neighbours that both lie in 826 to 851 change places, so 830, 827 becomes 827,
            // 830. Any other id keeps its slot, and the ids on its two sides are not sorted across
            // it.
            if (x >= 826 && x <= 851 && y >= 826 && y <= 851 && y < x) {
                slots[s] = int16_t(y);
                slots[s + 1] = int16_t(x);
            }
        }
}

// Renumbers a stored id after created player `gone` left: his id becomes `none`, the later
// created ids drop by one.
static int32_t Renumber(int32_t id, int32_t gone, int32_t none) {
    // With created player 828 gone, 828 becomes none, 829 becomes 828, and 827 and all stock ids
    // stay. An empty -1 also passes through unchanged.
    if (id == gone) return none;
    if (IsCreatedRange(id) && id > gone) return id - 1;
    return id;
}

void ROSTER_DeleteCreatedPlayer(int32_t id) {
    ROSTER_SortCreatedTeam();
    int32_t k = CreatedIndex(id);
    // An id outside the created range is refused even when it is in the list. The created team has
    // been sorted by then all the same.
    if (k < 0 || !IsCreatedRange(id)) return;
    int32_t n = 0;
    while (n < kMaxCreated && gLeague.createdIds[n] >= 0)
        n++;
    // A saved list with a hole before the entry still reaches it: the last entry cleared is
    // never below the deleted one (nor below the created tables).
    if (n <= k) n = k + 1;
    LeagueData &L = gLeague;
    // Closes the gap in every table that runs parallel to the created list. A new table with an
    // entry per created player has to be moved here and cleared below as well.
    for (int32_t j = k; j < n - 1; j++) {
        L.batting[kStockPlayers + j] = L.batting[kStockPlayers + j + 1];
        L.pitching[kStockPitchers + j] = L.pitching[kStockPitchers + j + 1];
        L.pitcherEnergy[kStockPitchers + j] = L.pitcherEnergy[kStockPitchers + j + 1];
        L.uniformOverride[kStockPlayers + j] = L.uniformOverride[kStockPlayers + j + 1];
        L.carryA[kStockPlayers + j] = L.carryA[kStockPlayers + j + 1];
        L.carryB[kStockPlayers + j] = L.carryB[kStockPlayers + j + 1];
        std::memcpy(L.createdSkills[j], L.createdSkills[j + 1], 16);
        std::memcpy(L.createdNames[j], L.createdNames[j + 1], 32);
        L.createdInfo[j] = L.createdInfo[j + 1];
        L.createdRatings[j] = L.createdRatings[j + 1];
        // Ids drop by one along with their entries: from 826, 827, 828, deleting 827 leaves 826,
        // 827. Renumber must do the same to the rosters, or their ids would no longer be found in
        // this list.
        L.createdIds[j] = L.createdIds[j + 1] - 1;
    }
    int32_t last = n - 1;
    std::memset(&L.batting[kStockPlayers + last], 0, sizeof(BattingStatRecord));
    std::memset(&L.pitching[kStockPitchers + last], 0, sizeof(PitchingStatRecord));
    L.pitcherEnergy[kStockPitchers + last] = 0;
    // 0 would be a real uniform number, so the empty value here is 0xFF.
    L.uniformOverride[kStockPlayers + last] = 0xFF;
    L.carryA[kStockPlayers + last] = 0;
    L.carryB[kStockPlayers + last] = 0;
    std::memset(L.createdSkills[last], 0, 16);
    std::memset(L.createdNames[last], 0, 32);
    std::memset(&L.createdInfo[last], 0, sizeof(PlayerInfo));
    std::memset(&L.createdRatings[last], 0, sizeof(RatingsRecord));
    L.createdIds[last] = -1;
    L.createdIds[kMaxCreated - 1] = -1;
    // Every roster (all-star teams too) loses the deleted id and stays packed; later created
    // ids drop by one wherever they stand. The all-star teams' positions move with their players.
    for (int32_t t = 0; t < kTeams; t++) {
        int16_t *slots = L.teams[t].slots;
        uint16_t *positions = t == kAllStarTeam0 || t == kAllStarTeam1
                                  ? AllStarPositions[t - kAllStarTeam0]
                                  : nullptr;
        int32_t w = 0;
        for (int32_t s = 0; s < kRosterSlots; s++) {
            // Empty slots and the deleted player both give -1 and are skipped, so an older hole in
            // the roster is closed too.
            int32_t v = slots[s] >= 0 ? Renumber(slots[s], id, -1) : -1;
            if (v < 0) continue;
            if (positions) positions[w] = positions[s];
            // w never passes s, so packing in place does not overwrite an id that is still to be
            // read.
            slots[w++] = int16_t(v);
        }
        while (w < kRosterSlots)
            slots[w++] = -1;
    }
    // The lineup cards name players too: their ids follow the same renumbering.
    for (LineupCard &card : L.cards) {
        // The deleted player's place on the card becomes -1 and the others keep theirs; cards are
        // not packed as rosters are.
        for (int32_t e = 0; e < 10; e++)
            card.entries[e] = int16_t(Renumber(card.entries[e], id, -1));
        for (int32_t e = kCardRotation; e < kCardRotation + 4; e++)
            card.entries[e] = int16_t(Renumber(card.entries[e], id, -1));
    }
}

// ---- the four-roster rewrite and all-star rosters --------------------------------------------

void ROSTER_ListByPosition(PairList *list) {
    // The list is grouped by these codes in this order, then by team in pool order, then by slot,
    // so code 1 comes last. Four rosters of 25 fill the 100 places at most.
    static const int32_t kCodes[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 1};
    static const int32_t kPool[] = {4, 19, 33, 34};
    list->count = 0;
    for (int32_t code : kCodes)
        for (int32_t t : kPool)
            for (int32_t s = 0; s < kRosterSlots && SlotId(t, s) >= 0; s++) {
                PlayerInfo info;
                ROSTER_GetPlayerInfo(t, s, &info);
                if (INFO_Position(info) == code && list->count < 100) {
                    list->teams[list->count] = t;
                    list->slots[list->count] = s;
                    list->count++;
                }
            }
}

// An n outside the list is ignored. The entries behind it move up, so the order by position is
// kept.
void ROSTER_PairListRemove(PairList *list, int32_t n) {
    if (n < 0 || n >= list->count) return;
    for (int32_t i = n; i < list->count - 1; i++) {
        list->teams[i] = list->teams[i + 1];
        list->slots[i] = list->slots[i + 1];
    }
    list->count--;
}

void TRADE_RewriteFourRosters(const int32_t team4Teams[25], const int32_t team4Slots[25],
                              const int32_t team19Teams[25], const int32_t team19Slots[25],
                              const PairList *pool) {
    // All ids are collected before anything is written, because the sources are places in the
    // rosters and may be in the very four being replaced.
    int16_t ids[4][25];
    for (int32_t s = 0; s < 25; s++) {
        ids[0][s] = int16_t(SlotId(team4Teams[s], team4Slots[s]));
        ids[1][s] = int16_t(SlotId(team19Teams[s], team19Slots[s]));
        // A pool of fewer than 50 leaves the last slots of team 34 (or 33) empty: entries
        // past the count are not players.
        ids[2][s] = int16_t(s < pool->count ? SlotId(pool->teams[s], pool->slots[s]) : -1);
        ids[3][s] =
            int16_t(25 + s < pool->count ? SlotId(pool->teams[25 + s], pool->slots[25 + s]) : -1);
    }
    // Must match the rows of ids: pool entries 0 to 24 go to team 33, 25 to 49 to team 34. A pool
    // of 49 leaves only the last slot of team 34 empty.
    static const int32_t kTeamsOut[4] = {4, 19, 33, 34};
    for (int32_t i = 0; i < 4; i++)
        std::memcpy(gLeague.teams[kTeamsOut[i]].slots, ids[i], sizeof ids[i]);
    // Waits until all four rosters are stored, since a number is free only in relation to the
    // final teammates.
    for (int32_t s = 0; s < 25; s++)
        for (int32_t t : kTeamsOut)
            if (SlotId(t, s) >= 0) ROSTER_AssignUniform(t, s);
    gGameOptions.rostersEdited = 1;
}

void ROSTER_SetAllStarTeam(const int32_t ids[25], int32_t team) {
    if (team != kAllStarTeam0 && team != kAllStarTeam1) return;
    for (int32_t s = 0; s < 25; s++)
        gLeague.teams[team].slots[s] = int16_t(ids[s]);
    for (int32_t s = 0; s < 25; s++) {
        uint8_t ownTeam, ownSlot;
        // The position is read at the player's own club, because the search passes over the
        // all-star teams. An empty id, or a player on no club, leaves the earlier position entry
        // as it was.
        if (ids[s] >= 0 && ROSTER_FindPlayer(ids[s], &ownTeam, &ownSlot)) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(ownTeam, ownSlot, &info);
            AllStarPositions[team - 30][s] = uint16_t(INFO_Position(info));
        }
    }
    // Runs after the whole roster is in place, so each number is compared with all the new
    // teammates; empty slots have no player to give one to.
    for (int32_t s = 0; s < 25; s++)
        if (SlotId(team, s) >= 0) ROSTER_AssignUniform(team, s);
    gGameOptions.rostersEdited = 1;
}
