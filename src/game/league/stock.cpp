// The stock-player file, the built-in stock tables and the record decoders.
#include "game/league/stock.h"

#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "game/league/league.h"
#include "game/league/stocklayout.h"
#include "lib/sys/bytes.h"
#include "lib/sys/fatal.h"
#include "lib/sys/loadfile.h"

// Turns stock player records, packed as little-endian 32-bit words, into the league's player,
// ratings and statistics structures, and supplies the built-in rosters and lineups. One image of
// the player records is current at a time, either loaded from disk and owned here or lent by a
// caller. Id lookups fetch a raw record from it, and table-driven decoders then move bit fields
// into the output words. An image must be set before records are read, while the roster and lineup
// tables are built at compile time and need no loading. Setting an image also resets the
// changeable all-star position lists from their built-in copies.
static const char kModule[] = "game/league/stock";

// ---- built-in tables, made from the roster layout rule at compile time ----------------------

static constexpr StockList MakeList(int t) {
    // Zero-initialised, so a slot the shape does not fill holds id 0, while the count below says
    // 25 whatever the shape.
    StockList list{};
    list.count = 25;
    if (t == 30 || t == 31) {
        for (int s = 0; s < 25; s++)
            list.ids[s] = int16_t(StockAllStarId(t - 30, s));
        return list;
    }
    // Batters go in first and pitchers follow directly: with 15 batters the first pitcher would
    // land in slot 15. The order fixes the roster slot numbers. The two parts together must fit in
    // ids; kLists evaluates this at compile time, so a write past the array stops the build.
    StockTeamShape shape = StockTeamShapeOf(t);
    int n = 0;
    for (int i = 0; i < shape.batters; i++)
        list.ids[n++] = int16_t(shape.firstBatter + i);
    for (int i = 0; i < shape.pitchers; i++)
        list.ids[n++] = int16_t(shape.firstPitcher + i);
    return list;
}

// Expands the index pack 0, 1, 2, ... into one MakeList call per list, so that the whole array is
// a constant expression.
template <size_t... I> static constexpr auto MakeLists(std::index_sequence<I...>) {
    return std::array<StockList, sizeof...(I)>{MakeList(int(I))...};
}
static constexpr std::array<StockList, 35> kLists = MakeLists(std::make_index_sequence<35>());
const StockList StockRosterLists[35] = {
    kLists[0],  kLists[1],  kLists[2],  kLists[3],  kLists[4],  kLists[5],  kLists[6],
    kLists[7],  kLists[8],  kLists[9],  kLists[10], kLists[11], kLists[12], kLists[13],
    kLists[14], kLists[15], kLists[16], kLists[17], kLists[18], kLists[19], kLists[20],
    kLists[21], kLists[22], kLists[23], kLists[24], kLists[25], kLists[26], kLists[27],
    kLists[28], kLists[29], kLists[30], kLists[31], kLists[32], kLists[33], kLists[34]};

// Views a StockList as plain 16-bit words: word 0 is the count and the ids start at word 1. This
// relies on count being a 16-bit first member with ids straight after it, so a change to
// StockList's layout breaks the readers of StockLists.
#define LIST(n) reinterpret_cast<const uint16_t *>(&StockRosterLists[n])
// Lists 0 to 34 begin with a count word. Lists 35 and 36 hold position codes from word 0 on, so
// they are indexed without the extra 1.
const uint16_t *const StockLists[37] = {LIST(0),
                                        LIST(1),
                                        LIST(2),
                                        LIST(3),
                                        LIST(4),
                                        LIST(5),
                                        LIST(6),
                                        LIST(7),
                                        LIST(8),
                                        LIST(9),
                                        LIST(10),
                                        LIST(11),
                                        LIST(12),
                                        LIST(13),
                                        LIST(14),
                                        LIST(15),
                                        LIST(16),
                                        LIST(17),
                                        LIST(18),
                                        LIST(19),
                                        LIST(20),
                                        LIST(21),
                                        LIST(22),
                                        LIST(23),
                                        LIST(24),
                                        LIST(25),
                                        LIST(26),
                                        LIST(27),
                                        LIST(28),
                                        LIST(29),
                                        LIST(30),
                                        LIST(31),
                                        LIST(32),
                                        LIST(33),
                                        LIST(34),
                                        kAllStarPositionList[0],
                                        kAllStarPositionList[1]};
#undef LIST

// As the readers below unpack it, an entry has a position code in bits 10 to 15 and the value
// handed out for the lineup in bits 0 to 9.
static constexpr auto MakeLineups() {
    std::array<std::array<uint32_t, 9>, 35> t{};
    for (int team = 0; team < 35; team++)
        for (int i = 0; i < 9; i++)
            t[team][i] = StockDefaultEntry(team, i);
    return t;
}
static constexpr auto kLineups = MakeLineups();
const uint32_t StockDefaultLineups[35][9] = {
#define ROW(n)                                                                                     \
    {                                                                                              \
        kLineups[n][0], kLineups[n][1], kLineups[n][2], kLineups[n][3], kLineups[n][4],            \
            kLineups[n][5], kLineups[n][6], kLineups[n][7], kLineups[n][8]                         \
    }
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),  ROW(8),
    ROW(9),  ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17),
    ROW(18), ROW(19), ROW(20), ROW(21), ROW(22), ROW(23), ROW(24), ROW(25), ROW(26),
    ROW(27), ROW(28), ROW(29), ROW(30), ROW(31), ROW(32), ROW(33), ROW(34)
#undef ROW
};

// ---- data files ------------------------------------------------------------------------------

static LeaguePathHook gPathHook;

// A null hook goes back to using names unchanged as paths.
void LEAGUE_SetPathHook(LeaguePathHook hook) {
    gPathHook = hook;
}

const char *LEAGUE_DataPath(const char *name) {
    return gPathHook ? gPathHook(name) : name;
}

// Returns null both for a file that cannot be loaded and for one of the wrong size, so callers
// cannot tell the two apart. A block that is returned belongs to the caller, who must purge it.
memblock *LEAGUE_LoadExact(const char *path, size_t size) {
    memblock *block = loadfiletomemblock0(path, MB_HIGH);
    if (block && size_t(memblocklength(block)) != size) {
        purgememblock(block); // a longer or shorter file is refused
        block = nullptr;
    }
    return block;
}

// ---- the stock block -------------------------------------------------------------------------

static const uint8_t *gStock;
// Set only when the image came from STOCK_Load0. For a lent image it stays null while gStock is
// set, which keeps STOCK_Free from purging memory that belongs to the caller.
static memblock *gStockOwned;

// The pitching table has room for stock pitchers 0 .. 340 only: a pitcher beyond would share
// created player 0's statistics slot.
static bool PitchersFit(const uint8_t *image) {
    // Only ids from kStockPitchers up need the check. Byte 32 is word 8 of the record, and its
    // bits 15 to 18 are the same position field that kInfoMoves copies to word 1, bits 13 to 16,
    // of PlayerInfo.
    for (int32_t id = kStockPitchers; id < kStockPlayers; id++)
        if (BITS(getle32(image + size_t(id) * kStockRecordSize + 32), 15, 18) == POS_PITCHER)
            return false;
    return true;
}

// Returns 1 on success, 0 when the file is missing or has the wrong size, and -1 when a pitcher's
// id is too high. The previous image is dropped first, so after either failure no image is loaded.
int32_t STOCK_Load0(const char *path) {
    STOCK_Free();
    memblock *block = LEAGUE_LoadExact(path, kStockFileSize);
    if (!block) return 0;
    const uint8_t *image = static_cast<const uint8_t *>(memblockaddr(block));
    if (!PitchersFit(image)) {
        purgememblock(block);
        return -1;
    }
    // The image is published only after the pitcher check, so a refused file is never visible
    // through gStock.
    gStockOwned = block;
    gStock = image;
    STOCK_CopyExtraLists();
    return 1;
}

void STOCK_Load() {
    // The path is used again in the messages below, so a string returned by the hook must stay
    // valid until the load has finished.
    const char *path = LEAGUE_DataPath(kStockFileName);
    int32_t result = STOCK_Load0(path);
    if (result == 0)
        FATAL(kModule,
              "STOCK_Load - CANNOT LOAD THE PLAYER FILE\n'%s' is missing or not %u bytes\n", path,
              unsigned(kStockFileSize));
    if (result < 0)
        FATAL(kModule, "STOCK_Load - BAD PLAYER FILE\n'%s' has a pitcher beyond id %d\n", path,
              int(kStockPitchers - 1));
}

// The image is borrowed, not copied: it must hold kStockPlayers records and stay valid until the
// next STOCK_Free, STOCK_UseImage or load. Null leaves the module unloaded, though the position
// lists are still reset.
void STOCK_UseImage(const uint8_t *image) {
    STOCK_Free();
    gStock = image;
    STOCK_CopyExtraLists();
}

// Can be called repeatedly or with nothing loaded. Pointers obtained earlier from STOCK_Image must
// not be used once an owned block has been purged here.
void STOCK_Free() {
    if (gStockOwned) purgememblock(gStockOwned);
    gStockOwned = nullptr;
    gStock = nullptr;
}

bool STOCK_IsLoaded() {
    return gStock != nullptr;
}
const uint8_t *STOCK_Image() {
    return gStock;
}

// Should a report return (another one is showing), the caller reads a blank record.
static const uint8_t *Record(int32_t id) {
    static const uint8_t kBlank[kStockRecordSize] = {};
    if (!gStock) {
        FATAL(kModule, "STOCK_GetRecord - PLAYER FILE NOT LOADED\n");
        return kBlank;
    }
    if (id < 0 || id >= kStockPlayers) {
        FATAL(kModule, "STOCK_GetRecord - BAD STOCK ID %d\n", int(id));
        return kBlank;
    }
    return gStock + size_t(id) * kStockRecordSize;
}

// Word w of a record, read as little-endian on any host. The word numbers in the tables below
// count from 0 in units of four bytes.
static inline uint32_t W(const uint8_t *r, int w) {
    return getle32(r + 4 * w);
}

// Overwrites both changeable position lists, so any edits to AllStarPositions must be made after
// the image is set.
void STOCK_CopyExtraLists() {
    std::memcpy(AllStarPositions[0], StockLists[35], sizeof AllStarPositions[0]);
    std::memcpy(AllStarPositions[1], StockLists[36], sizeof AllStarPositions[1]);
}

void STOCK_GetRecord(int32_t id, uint8_t out[200]) {
    std::memcpy(out, Record(id), 200);
}

void STOCK_GetListRecord(int32_t list, int32_t entry, uint8_t out[200]) {
    STOCK_GetRecord(STOCK_ListEntry(list, entry), out);
}

// Copies the first 32 bytes as they are and adds no terminator; the return value is the buffer
// length, not the length of the text.
int32_t STOCK_GetNameText(int32_t id, char out[32]) {
    std::memcpy(out, Record(id), 32);
    return 32;
}

void STOCK_DecodeMatchUps(const uint8_t *record, int32_t best[kStockMatchUps],
                          int32_t worst[kStockMatchUps]) {
    for (int32_t i = 0; i < kStockMatchUps; i++) {
        // Three 10-bit values share a word, leaving its top two bits unused. For i = 4 the word
        // offset is 1 and a is 10, so bits 10 to 19 are read, giving a value from 0 to 1023.
        const int a = 10 * (i % 3);
        best[i] = int32_t(BITS(W(record, kStockBestWord + i / 3), a, a + 9));
        worst[i] = int32_t(BITS(W(record, kStockWorstWord + i / 3), a, a + 9));
    }
}

// A stock id is replaced by the 16-bit number at byte 162 of its record, the upper half of word
// 40. Ids outside the stock range, negative ones included, come back unchanged and need no loaded
// image.
int32_t STOCK_MapId(int32_t id) {
    if (id >= 0 && id < kStockPlayers) return getle16(Record(id) + 162);
    return id;
}

// Skips the count word, so it suits lists 0 to 34. The cast restores the sign of ids stored as
// int16_t. Neither index is checked.
int32_t STOCK_ListEntry(int32_t list, int32_t entry) {
    return int16_t(StockLists[list][1 + entry]);
}

// Meaningful for lists 0 to 34 only, since word 0 of lists 35 and 36 is already a position code.
int32_t STOCK_ListCount(int32_t list) {
    return StockLists[list][0];
}

// ---- decoders --------------------------------------------------------------------------------

namespace {
// One field copy: bits sa to sb of source word sw go to bits da to db of destination word dw, both
// ends included. For example {0, 5, 8, 8, 24, 27} takes bits 24 to 27 of word 8 into bits 5 to 8
// of word 0. Both ranges must have the same width.
struct Move {
    uint8_t dw, da, db, sw, sa, sb;
};
// One added field: the counts starting at bit a1 of word w1 and bit a2 of word w2 are summed into
// bits da to db of word dw. The width picks how the sources are read: 8 means an 8-bit and a 7-bit
// field, 10 means two 10-bit fields.
struct Sum {
    uint8_t dw, da, db, w1, a1, w2, a2, width;
};
} // namespace

// Changes only the destination bits named by the moves, so callers clear the structure first;
// otherwise the gaps between fields would keep old contents.
static void Apply(uint32_t *dest, const uint8_t *r, const Move *moves, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const Move &m = moves[i];
        dest[m.dw] = SETBITS(dest[m.dw], m.da, m.db, BITS(W(r, m.sw), m.sa, m.sb));
    }
}

static const Move kInfoMoves[] = {
    {0, 0, 4, 8, 19, 23},    {0, 5, 8, 8, 24, 27},    {0, 9, 15, 9, 0, 6},
    {0, 25, 31, 9, 21, 27},  {1, 3, 9, 8, 0, 6},      {1, 10, 11, 8, 7, 8},
    {1, 12, 12, 8, 9, 9},    {1, 13, 16, 8, 15, 18},  {1, 17, 18, 10, 0, 1},
    {1, 20, 20, 16, 10, 10}, {1, 21, 26, 9, 7, 12},   {1, 27, 29, 12, 2, 4},
    {2, 0, 2, 12, 5, 7},     {2, 3, 5, 12, 8, 10},    {2, 6, 6, 12, 11, 11},
    {2, 7, 9, 12, 24, 26},   {2, 10, 12, 12, 12, 14}, {2, 13, 15, 12, 15, 17},
    {2, 16, 18, 12, 18, 20}, {2, 19, 21, 12, 27, 29}, {3, 6, 11, 48, 12, 17},
    {3, 14, 18, 8, 10, 14},  {3, 19, 21, 10, 2, 4},   {3, 22, 24, 10, 5, 7},
    {3, 25, 25, 10, 8, 8},   {3, 26, 26, 10, 12, 12}, {3, 27, 27, 10, 16, 16},
    {3, 28, 28, 10, 20, 20}, {3, 29, 29, 10, 24, 24}, {3, 30, 30, 10, 28, 28},
    {3, 31, 31, 11, 0, 0},   {4, 0, 0, 11, 4, 4},     {4, 1, 1, 11, 8, 8},
    {4, 2, 2, 11, 12, 12},   {4, 3, 3, 11, 16, 16},   {4, 4, 4, 11, 20, 20},
    {4, 5, 5, 11, 24, 24},   {4, 6, 7, 11, 25, 26},   {4, 8, 9, 11, 27, 28},
    {4, 10, 11, 11, 29, 30}, {4, 12, 13, 12, 0, 1},   {4, 14, 16, 12, 21, 23},
};

void STOCK_DecodeInfo(const uint8_t *r, PlayerInfo *out) {
    std::memset(out, 0, sizeof *out);
    Apply(out->words, r, kInfoMoves, std::size(kInfoMoves));
    // Weights of 256 pounds and up are stored less 256; those below 100 come back as v + 256.
    uint32_t v = BITS(W(r, 9), 13, 20);
    // The result needs nine bits, which is why it is not a plain move. A weight of 300 is stored
    // as 44 and comes back as 44 + 256 = 300, while a stored 180 stays 180. The possible results
    // run from 100 to 355.
    out->words[0] = SETBITS(out->words[0], 16, 24, v < 100 ? v + 256 : v);
}

static const Move kRatingMoves[] = {
    {1, 9, 11, 16, 13, 15},  {1, 12, 14, 16, 16, 18}, {1, 15, 17, 16, 19, 21},
    {1, 18, 20, 16, 25, 27}, {1, 21, 23, 16, 28, 30}, {1, 24, 26, 17, 0, 2},
    {1, 27, 29, 17, 3, 5},   {2, 0, 2, 17, 6, 8},     {2, 3, 5, 17, 9, 11},
    {2, 6, 8, 17, 12, 14},   {2, 9, 11, 16, 22, 24},  {2, 12, 13, 16, 11, 12},
    {2, 14, 16, 17, 15, 17}, {2, 17, 19, 17, 18, 20}, {2, 20, 22, 17, 21, 23},
    {2, 23, 25, 17, 24, 26},
};

// The eighteen 7-bit ratings: (word, first bit) in the stock record.
static const uint8_t kSevenBit[18][2] = {
    {21, 10}, {21, 17}, {21, 24}, {22, 0}, {22, 7},  {22, 14}, {22, 21}, {23, 0}, {23, 7},
    {23, 14}, {23, 21}, {24, 0},  {24, 7}, {24, 14}, {24, 21}, {25, 0},  {25, 7}, {25, 14}};

void STOCK_DecodeRatings(const uint8_t *r, RatingsRecord *out) {
    std::memset(out, 0, sizeof *out);
    // Widens a 3-bit code to the top of its step on a 0 to 255 scale: 0 gives 31, 3 gives 127 and
    // 7 gives 255. The same code is also copied unscaled into word 1, bits 12 to 14, by
    // kRatingMoves.
    out->words[0] = 32 * BITS(W(r, 16), 16, 18) + 31;
    Apply(out->words, r, kRatingMoves, std::size(kRatingMoves));
    for (int i = 0; i < 18; i++) {
        uint32_t v = BITS(W(r, kSevenBit[i][0]), kSevenBit[i][1], kSevenBit[i][1] + 6);
        // Packs four ratings to a word from word 3 on, leaving the top four bits of a word free.
        // Rating 6 goes to word 4, bits 14 to 20, and the last, 17, to word 7, bits 7 to 13.
        int dw = 3 + i / 4, da = 7 * (i % 4);
        out->words[dw] = SETBITS(out->words[dw], da, da + 6, v);
    }
}

static const Move kBattingMoves[] = {
    {0, 0, 7, 25, 21, 28},    {0, 8, 15, 30, 0, 7},    {0, 16, 23, 30, 20, 27},
    {0, 24, 31, 30, 10, 17},  {1, 0, 8, 31, 21, 29},   {1, 9, 15, 32, 0, 6},
    {1, 18, 23, 31, 0, 5},    {2, 0, 10, 31, 10, 20},  {2, 11, 18, 26, 0, 7},
    {3, 0, 6, 28, 24, 30},    {3, 7, 14, 29, 0, 7},    {3, 15, 24, 32, 10, 19},
    {4, 0, 9, 32, 20, 29},    {4, 10, 17, 29, 15, 22}, {4, 18, 25, 28, 7, 14},
    {5, 0, 8, 27, 0, 8},      {5, 9, 15, 27, 10, 16},  {5, 16, 20, 27, 20, 24},
    {5, 21, 27, 28, 0, 6},    {6, 0, 9, 26, 18, 27},   {6, 16, 22, 29, 8, 14},
    {8, 7, 16, 47, 10, 19},   {9, 0, 9, 48, 0, 9},     {12, 9, 17, 46, 0, 8},
    {12, 18, 26, 46, 10, 18}, {13, 0, 8, 46, 20, 28},  {13, 9, 17, 44, 0, 8},
    {13, 18, 26, 44, 10, 18}, {14, 0, 8, 44, 20, 28},  {14, 9, 17, 45, 0, 8},
    {14, 18, 26, 45, 10, 18}, {15, 0, 8, 45, 20, 28},
};

// The split counts: two 10-bit counts added, the sum kept to the destination's width.
static const Sum kBattingSums[] = {
    {6, 10, 15, 29, 0, 28, 24, 8},  {9, 10, 18, 43, 0, 46, 0, 10}, {9, 19, 27, 43, 10, 46, 10, 10},
    {10, 0, 8, 43, 20, 46, 20, 10}, {10, 9, 17, 41, 0, 44, 0, 10}, {10, 18, 26, 41, 10, 44, 10, 10},
    {11, 0, 8, 41, 20, 44, 20, 10}, {11, 9, 17, 42, 0, 45, 0, 10}, {11, 18, 26, 42, 10, 45, 10, 10},
    {12, 0, 8, 42, 20, 45, 20, 10},
};

// Plain fields are moved first, then the sums are added. The second addend of each sum is also
// moved on its own by kBattingMoves, so the output holds both the combined count and one of its
// parts.
void STOCK_DecodeBatting(const uint8_t *r, BattingStatRecord *out) {
    std::memset(out, 0, sizeof *out);
    Apply(out->words, r, kBattingMoves, std::size(kBattingMoves));
    for (const Sum &s : kBattingSums) {
        // The first sum adds an 8-bit and a 7-bit field; the split sums two 10-bit counts.
        uint32_t a =
            s.width == 8 ? BITS(W(r, s.w1), s.a1, s.a1 + 7) : BITS(W(r, s.w1), s.a1, s.a1 + 9);
        uint32_t b =
            s.width == 8 ? BITS(W(r, s.w2), s.a2, s.a2 + 6) : BITS(W(r, s.w2), s.a2, s.a2 + 9);
        // The sum can be wider than its field: two 10-bit counts of 300 make 600, and a 9-bit
        // destination keeps 600 - 512 = 88.
        out->words[s.dw] = SETBITS(out->words[s.dw], s.da, s.db, a + b);
    }
    // No move or sum writes word 7, so this nine-bit field, with all its bits set, is the only
    // nonzero part of that word.
    out->words[7] = SETBITS(out->words[7], 8, 16, 511);
}

static const Move kPitchingMoves[] = {
    {0, 0, 15, 37, 16, 31},  {0, 16, 31, 40, 0, 15},  {1, 0, 15, 38, 0, 15},
    {1, 16, 23, 34, 16, 23}, {1, 24, 31, 35, 0, 7},   {2, 0, 7, 34, 0, 7},
    {2, 8, 13, 35, 16, 21},  {2, 14, 19, 36, 0, 5},   {2, 20, 29, 39, 16, 25},
    {3, 0, 7, 33, 0, 7},     {3, 8, 15, 33, 8, 15},   {3, 16, 23, 33, 16, 23},
    {3, 24, 31, 36, 16, 23}, {4, 0, 15, 37, 0, 15},   {4, 16, 31, 38, 16, 31},
    {5, 0, 15, 39, 0, 15},   {5, 16, 22, 28, 17, 23},
};

void STOCK_DecodePitching(const uint8_t *r, PitchingStatRecord *out) {
    std::memset(out, 0, sizeof *out);
    Apply(out->words, r, kPitchingMoves, std::size(kPitchingMoves));
}

// This and the three getters below pair the id lookup with a decoder. If the lookup reports an
// error and returns, the blank record is decoded: mostly zeros, but with a weight of 256 here, 31
// in ratings word 0 and the 511 field in the batting record.
void STOCK_UnpackFlags(int32_t id, PlayerInfo *out) {
    STOCK_DecodeInfo(Record(id), out);
}
void STOCK_GetRatings(int32_t id, RatingsRecord *out) {
    STOCK_DecodeRatings(Record(id), out);
}
void STOCK_GetBattingStats(int32_t id, BattingStatRecord *out) {
    STOCK_DecodeBatting(Record(id), out);
}
void STOCK_GetPitchingStats(int32_t id, PitchingStatRecord *out) {
    STOCK_DecodePitching(Record(id), out);
}

// Only for teams 30 and 31: team - 30 picks the changeable list, and team + 5 picks built-in list
// 35 or 36. The code replaces the position in bits 13 to 16, so this must run after
// STOCK_DecodeInfo, which clears and refills the structure.
void STOCK_ApplyListField(int32_t team, int32_t slot, PlayerInfo *info) {
    uint32_t code = gGameOptions.leagueKind == 1 ? AllStarPositions[team - 30][slot]
                                                 : StockLists[team + 5][slot];
    info->words[1] = SETBITS(info->words[1], 13, 16, code);
}

// Gives the nine position codes in lineup order, with a tenth element fixed at 9. The team must be
// 0 to 34.
void STOCK_GetTeamPositions(int32_t team, uint8_t out[10]) {
    for (int i = 0; i < 9; i++)
        out[i] = uint8_t(BITS(StockDefaultLineups[team][i], 10, 15));
    out[9] = 9;
}

// The inverse view of the lineup, indexed by position. Element 1 stays -1, as does any position
// that no lineup entry has.
void STOCK_GetTeamLineupByPosition(int32_t team, int32_t out[10]) {
    for (int p = 0; p < 10; p++) {
        out[p] = -1;
        if (p == 1) continue; // the pitcher comes from the rotation
        // Code 1 in a lineup entry is reported at index 9. Other indexes look for their own
        // number, and the first matching entry wins.
        uint32_t want = p == 9 ? 1 : uint32_t(p);
        for (int i = 0; i < 9; i++) {
            uint32_t e = StockDefaultLineups[team][i];
            if (BITS(e, 10, 15) == want) {
                out[p] = int32_t(BITS(e, 0, 9));
                break;
            }
        }
    }
}

int32_t STOCK_AlwaysZero() {
    return 0;
}
