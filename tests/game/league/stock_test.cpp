/*
 * Checks how packed stock player records are unpacked into the game's own records, and whether the
 * built-in team lists and lineups agree with each other. The decoding tests build 200-byte records
 * in a zeroed image, hand that image to the stock code and set bits in it before each decode.
 * Plain fields are probed one at a time, while values that are altered, summed or copied on the
 * way have tests of their own. The table tests need no image and read only the built-in data.
 */
#include "game/league/stock.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/league/stocklayout.h"
#include "lib/sys/bytes.h"

namespace {

// Source bits sa..sb are inclusive, and the destination has the same width: {9, 0, 6, 0, 9} moves
// bits 0..6 of word 9 to bits 9..15 of word 0.
struct Field {
    int sw, sa, sb; // source word and bits in the stock record
    int dw, da;     // destination word and first bit
};

// A mask with bits a to b set, both included: Ones(8, 14) is 0x7F00. The 64-bit shift keeps the
// full range 0..31 valid, where a 32-bit shift by 32 would be undefined.
uint32_t Ones(int a, int b) {
    return uint32_t(((uint64_t(1) << (b - a + 1)) - 1) << a);
}

// One stock record in a zeroed image; the decoders see it as player `id`.
class StockDecode : public ::testing::Test {
protected:
    // The stock code reads this buffer in place, so bytes written after SetUp are seen by the next
    // decode. The vector must not be resized while it is in use, since that could move the data.
    void SetUp() override {
        image_.assign(kStockFileSize, 0);
        STOCK_UseImage(image_.data());
    }
    // Called while image_ still exists, so the stock code is finished with the buffer before the
    // vector is destroyed.
    void TearDown() override { STOCK_Free(); }
    // Records are 200 bytes long and follow each other by player id, so player 7 starts at byte
    // 1400.
    uint8_t *Rec(int id = 7) { return image_.data() + 200 * id; }
    // Changes bits a..b of one little-endian word and writes the word back, so a record can be
    // built up by several calls.
    void Set(int w, int a, int b, uint32_t v, int id = 7) {
        putle32(Rec(id) + 4 * w, SETBITS(getle32(Rec(id) + 4 * w), a, b, v));
    }
    void Clear() { std::memset(Rec(), 0, 200); }
    std::vector<uint8_t> image_;
};

// Each field alone set to all ones must show up at its destination and nowhere else.
template <typename Out, typename Decode>
void ProbeFields(StockDecode *t, uint8_t *rec, const std::vector<Field> &fields, Decode decode) {
    // The decode of an all-zero record serves as the baseline, since some decoders produce nonzero
    // bits even from zeros.
    Out base;
    std::memset(rec, 0, 200);
    decode(rec, &base);
    for (const Field &f : fields) {
        std::memset(rec, 0, 200);
        putle32(rec + 4 * f.sw, Ones(f.sa, f.sb));
        Out out;
        decode(rec, &out);
        const uint32_t *o = reinterpret_cast<const uint32_t *>(&out);
        const uint32_t *b = reinterpret_cast<const uint32_t *>(&base);
        // The XOR cancels the baseline, leaving only what the probed field changed. For {8, 24,
        // 27, 0, 5} that must be 0x1E0 in word 0, bits 5..8, and zero in every other word.
        for (size_t w = 0; w < sizeof(Out) / 4; w++) {
            uint32_t want = w == size_t(f.dw) ? Ones(f.da, f.da + f.sb - f.sa) : 0;
            EXPECT_EQ(o[w] ^ b[w], want) << "source word " << f.sw << " bits " << f.sa << ".."
                                         << f.sb << ", dest word " << w;
        }
    }
    (void)t;
}

TEST_F(StockDecode, PlayerInfoFieldsOneAtATime) {
    // Weight (word 9 bits 13..20) has its own case below.
    const std::vector<Field> fields = {
        {8, 19, 23, 0, 0},   {8, 24, 27, 0, 5},   {9, 0, 6, 0, 9},     {9, 21, 27, 0, 25},
        {8, 0, 6, 1, 3},     {8, 7, 8, 1, 10},    {8, 9, 9, 1, 12},    {8, 15, 18, 1, 13},
        {10, 0, 1, 1, 17},   {16, 10, 10, 1, 20}, {9, 7, 12, 1, 21},   {12, 2, 4, 1, 27},
        {12, 5, 7, 2, 0},    {12, 8, 10, 2, 3},   {12, 11, 11, 2, 6},  {12, 24, 26, 2, 7},
        {12, 12, 14, 2, 10}, {12, 15, 17, 2, 13}, {12, 18, 20, 2, 16}, {12, 27, 29, 2, 19},
        {48, 12, 17, 3, 6},  {8, 10, 14, 3, 14},  {10, 2, 4, 3, 19},   {10, 5, 7, 3, 22},
        {10, 8, 8, 3, 25},   {10, 12, 12, 3, 26}, {10, 16, 16, 3, 27}, {10, 20, 20, 3, 28},
        {10, 24, 24, 3, 29}, {10, 28, 28, 3, 30}, {11, 0, 0, 3, 31},   {11, 4, 4, 4, 0},
        {11, 8, 8, 4, 1},    {11, 12, 12, 4, 2},  {11, 16, 16, 4, 3},  {11, 20, 20, 4, 4},
        {11, 24, 24, 4, 5},  {11, 25, 26, 4, 6},  {11, 27, 28, 4, 8},  {11, 29, 30, 4, 10},
        {12, 0, 1, 4, 12},   {12, 21, 23, 4, 14}};
    ProbeFields<PlayerInfo>(this, Rec(), fields, STOCK_DecodeInfo);
}

TEST_F(StockDecode, WeightBelowHundredReadsAsPlusTwoFiftySix) {
    // Weight has eight bits in the stock record and nine in the result. Stored values under 100
    // stand for 256 more, so 99 reads as 355, while 100 and above are taken as they are.
    const struct {
        uint32_t stored, weight;
    } cases[] = {{99, 355}, {100, 100}, {0, 256}, {255, 255}, {180, 180}};
    for (const auto &c : cases) {
        Clear();
        Set(9, 13, 20, c.stored);
        PlayerInfo info;
        STOCK_UnpackFlags(7, &info);
        EXPECT_EQ(BITS(info.words[0], 16, 24), c.weight) << c.stored;
    }
}

TEST_F(StockDecode, RatingsFieldsOneAtATime) {
    // Word 16 bits 16..18 are missing from this list because they feed two destinations, which the
    // one-to-one probe cannot express.
    std::vector<Field> fields = {{16, 13, 15, 1, 9},  {16, 19, 21, 1, 15}, {16, 25, 27, 1, 18},
                                 {16, 28, 30, 1, 21}, {17, 0, 2, 1, 24},   {17, 3, 5, 1, 27},
                                 {17, 6, 8, 2, 0},    {17, 9, 11, 2, 3},   {17, 12, 14, 2, 6},
                                 {16, 22, 24, 2, 9},  {16, 11, 12, 2, 12}, {17, 15, 17, 2, 14},
                                 {17, 18, 20, 2, 17}, {17, 21, 23, 2, 20}, {17, 24, 26, 2, 23}};
    // The eighteen 7-bit ratings, four to a word from word 3.
    const int sevenBit[18][2] = {{21, 10}, {21, 17}, {21, 24}, {22, 0},  {22, 7},  {22, 14},
                                 {22, 21}, {23, 0},  {23, 7},  {23, 14}, {23, 21}, {24, 0},
                                 {24, 7},  {24, 14}, {24, 21}, {25, 0},  {25, 7},  {25, 14}};
    // Rating i goes to word 3 + i / 4 at bit 7 * (i % 4). For i = 5 that is word 4, bit 7, taken
    // from word 22, bits 14..20. Four ratings use 28 bits, so none crosses a word boundary.
    for (int i = 0; i < 18; i++)
        fields.push_back(
            {sevenBit[i][0], sevenBit[i][1], sevenBit[i][1] + 6, 3 + i / 4, 7 * (i % 4)});
    ProbeFields<RatingsRecord>(this, Rec(), fields, STOCK_DecodeRatings);
}

TEST_F(StockDecode, CapacityFieldGivesEnergyByteAndRating) {
    // The three bits become a byte by 32 x (bits + 1) - 1, so 5 gives 191 and 7 gives 255. The
    // same three bits are also kept unchanged as a rating in word 1.
    const struct { uint32_t bits, byte0; } cases[] = {{0, 31}, {1, 63}, {5, 191}, {7, 255}};
    for (const auto &c : cases) {
        Clear();
        Set(16, 16, 18, c.bits);
        RatingsRecord r;
        STOCK_GetRatings(7, &r);
        EXPECT_EQ(r.words[0], c.byte0);
        EXPECT_EQ(BITS(r.words[1], 12, 14), c.bits);
    }
}

TEST_F(StockDecode, BattingFieldsOneAtATime) {
    const std::vector<Field> fields = {{25, 21, 28, 0, 0},  {30, 0, 7, 0, 8},   {30, 20, 27, 0, 16},
                                       {30, 10, 17, 0, 24}, {31, 21, 29, 1, 0}, {32, 0, 6, 1, 9},
                                       {31, 0, 5, 1, 18},   {31, 10, 20, 2, 0}, {26, 0, 7, 2, 11},
                                       {32, 10, 19, 3, 15}, {32, 20, 29, 4, 0}, {29, 15, 22, 4, 10},
                                       {28, 7, 14, 4, 18},  {27, 0, 8, 5, 0},   {27, 10, 16, 5, 9},
                                       {27, 20, 24, 5, 16}, {28, 0, 6, 5, 21},  {26, 18, 27, 6, 0},
                                       {29, 8, 14, 6, 16},  {47, 10, 19, 8, 7}, {48, 0, 9, 9, 0}};
    // Even an empty stock record decodes to ones in word 7, bits 8..16. This is checked here
    // because ProbeFields would cancel it along with the rest of the baseline.
    BattingStatRecord base;
    std::memset(Rec(), 0, 200);
    STOCK_DecodeBatting(Rec(), &base);
    EXPECT_EQ(BITS(base.words[7], 8, 16), 511u); // no split copy in a stock record
    ProbeFields<BattingStatRecord>(this, Rec(), fields, STOCK_DecodeBatting);
}

TEST_F(StockDecode, BattingSumsKeepTheirWidth) {
    // Sacrifice flies and bunts add into the on-base count (6 bits); each pair of chart cells
    // adds into 9 bits, and the second group is also copied alone.
    Clear();
    // The sums are cut to the width of their field and not held at its maximum: 40 + 30 = 70
    // leaves 6 in six bits, and 300 + 300 leaves 88 in nine.
    Set(29, 0, 7, 40);   // sacrifice bunts
    Set(28, 24, 30, 30); // sacrifice flies: 70 keeps 6 bits -> 6
    Set(43, 0, 9, 300);
    Set(46, 0, 9, 300); // 600 keeps 9 bits -> 88
    // The pair 7 + 5 gives 12 in word 10, while the 5 from the second group also appears alone in
    // word 13.
    Set(41, 10, 19, 7);
    Set(44, 10, 19, 5);
    // The count paired with this one is zero, so both the sum and the separate copy are 1023 cut
    // to nine bits, 511.
    Set(45, 20, 29, 1023);
    BattingStatRecord b;
    STOCK_GetBattingStats(7, &b);
    EXPECT_EQ(BITS(b.words[6], 10, 15), 6u);
    EXPECT_EQ(BITS(b.words[9], 10, 18), 88u);
    EXPECT_EQ(BITS(b.words[10], 18, 26), 12u);
    EXPECT_EQ(BITS(b.words[12], 9, 17), 300u & 511u); // the copy of word 46's first count
    EXPECT_EQ(BITS(b.words[13], 18, 26), 5u);
    EXPECT_EQ(BITS(b.words[12], 0, 8), 1023u & 511u);
    EXPECT_EQ(BITS(b.words[15], 0, 8), 511u);
}

TEST_F(StockDecode, PitchingFieldsOneAtATime) {
    // In the last row seven source bits go to bits 16..22 of word 5.
    const std::vector<Field> fields = {{37, 16, 31, 0, 0},  {40, 0, 15, 0, 16}, {38, 0, 15, 1, 0},
                                       {34, 16, 23, 1, 16}, {35, 0, 7, 1, 24},  {34, 0, 7, 2, 0},
                                       {35, 16, 21, 2, 8},  {36, 0, 5, 2, 14},  {39, 16, 25, 2, 20},
                                       {33, 0, 7, 3, 0},    {33, 8, 15, 3, 8},  {33, 16, 23, 3, 16},
                                       {36, 16, 23, 3, 24}, {37, 0, 15, 4, 0},  {38, 16, 31, 4, 16},
                                       {39, 0, 15, 5, 0},   {28, 17, 23, 5, 16}};
    ProbeFields<PitchingStatRecord>(this, Rec(), fields, STOCK_DecodePitching);
}

TEST_F(StockDecode, PlayerCodeAndMapId) {
    // The player code is a 16-bit little-endian number at byte 162 of the record, and STOCK_MapId
    // returns it for a stock player. Ids 825 and 830 lie past the last stock player, 824, and come
    // back unchanged.
    putle16(Rec(5) + 162, 1005);
    EXPECT_EQ(STOCK_MapId(5), 1005);
    EXPECT_EQ(STOCK_MapId(830), 830);
    EXPECT_EQ(STOCK_MapId(825), 825);
    std::memcpy(Rec(9), "Test Name", 10);
    char name[32];
    // The return value is 32, the size of the name buffer, and not the length of the text. The ten
    // bytes copied above include the closing zero.
    EXPECT_EQ(STOCK_GetNameText(9, name), 32);
    EXPECT_STREQ(name, "Test Name");
}

// ---- the built-in tables ---------------------------------------------------------------------

TEST(StockTables, ListsCoverEveryStockPlayerOnceAndPitchersAreZeroTo340) {
    // Counts how often each id is listed. Lists 0..29 and 32..34 make 33 x 25 = 825 places, so one
    // appearance each leaves no player out and none doubled.
    std::vector<int> seen(kStockPlayers, 0);
    for (int t = 0; t < 35; t++) {
        EXPECT_EQ(STOCK_ListCount(t), 25) << t;
        int lastKey = -1;
        for (int s = 0; s < 25; s++) {
            int id = STOCK_ListEntry(t, s);
            ASSERT_GE(id, 0);
            ASSERT_LT(id, kStockPlayers);
            // The two all-star lists repeat players who already stand on a club's list, so
            // counting them would give those ids a second appearance.
            if (t == 30 || t == 31) continue;
            seen[id]++;
            EXPECT_EQ(StockTeamOf(id), t);
            // Each list runs in rising position order with the pitchers last. Their code is 1, so
            // it is replaced by 20 to sort after all the others.
            int key = StockPositionOf(id) == 1 ? 20 : StockPositionOf(id);
            EXPECT_GE(key, lastKey) << "team " << t << " slot " << s << " out of key order";
            lastKey = key;
        }
    }
    for (int id = 0; id < kStockPlayers; id++) {
        EXPECT_EQ(seen[id], 1) << id;
        EXPECT_EQ(StockPositionOf(id) == 1, id <= 340) << id;
    }
    // The three further rosters are the pool: ids 785..824 and 306..340.
    for (int t = 32; t <= 34; t++)
        for (int s = 0; s < 25; s++) {
            // The two ranges hold 40 and 35 ids, exactly the 75 places of these three lists.
            int id = STOCK_ListEntry(t, s);
            EXPECT_TRUE((id >= 785 && id <= 824) || (id >= 306 && id <= 340)) << id;
        }
}

TEST(StockTables, AllStarRostersTakeTheirLeaguesPlayersAtTheListedPositions) {
    for (int league = 0; league < 2; league++) {
        for (int s = 0; s < 25; s++) {
            int id = STOCK_ListEntry(30 + league, s);
            int own = StockTeamOf(id);
            // League 0 owns teams 0..14 and league 1 teams 15..29, so every all-star must come
            // from a club of his own league.
            EXPECT_GE(own, league * 15);
            EXPECT_LT(own, league * 15 + 15);
            // Lists 35 and 36 hold no player ids: entry s is the position code that the all-star
            // in slot s has to play.
            int code = StockLists[35 + league][s];
            EXPECT_EQ(StockPositionOf(id), code) << "league " << league << " slot " << s;
            // Comparing each slot with all the earlier ones shows that nobody is chosen twice.
            for (int r = 0; r < s; r++)
                EXPECT_NE(STOCK_ListEntry(30 + league, r), id);
        }
    }
}

TEST(StockTables, DefaultLineupsByPositionAndOrder) {
    for (int t = 0; t < 35; t++) {
        int32_t ids[10];
        uint8_t codes[10];
        STOCK_GetTeamLineupByPosition(t, ids);
        STOCK_GetTeamPositions(t, codes);
        // Position 1 is the pitcher's, and the default lineup names nobody there, so the id is -1
        // and the loop below passes over it.
        EXPECT_EQ(ids[1], -1);
        EXPECT_EQ(codes[9], 9);
        // Each code sets its own bit. Nine entries can give 0x1FF only if codes 0..8 all occur,
        // since a repeated code would leave another bit unset.
        unsigned seen = 0;
        for (int i = 0; i < 9; i++)
            seen |= 1u << codes[i];
        EXPECT_EQ(seen, 0x1FFu) << "team " << t << ": codes 0..8 once each";
        for (int p = 0; p < 10; p++) {
            if (p == 1) continue;
            ASSERT_GE(ids[p], 0);
            // A lineup may use only men from the team's own 25, so each id is looked for in that
            // list.
            bool onList = false;
            for (int s = 0; s < 25; s++)
                onList |= STOCK_ListEntry(t, s) == ids[p];
            EXPECT_TRUE(onList) << "team " << t << " position " << p;
        }
    }
}

} // namespace
