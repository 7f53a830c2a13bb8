/*
 * Checks the game options record against fixed byte offsets, then the calls that back it up,
 * decode its designated-hitter bytes and clamp a volume. The tests write the one global
 * gGameOptions and no fixture resets it, so each sets the bytes it depends on before checking
 * them. The backup test also reads gLeague, where the copy lands.
 */
#include "game/league/options.h"

#include <cstring>

#include <gtest/gtest.h>

#include "game/league/league.h"

namespace {

// The lowest byte comes first: bytes 00 90 00 00 read as 0x9000. Going byte by byte also means the
// offset needs no alignment.
uint32_t Word(const uint8_t *b, int off) {
    return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
           uint32_t(b[off + 3]) << 24;
}

// The defaults as a byte image: every byte the table gives, and the untouched bytes kept.
TEST(Options, DefaultsImageByteForByte) {
    // No expected default is 0xAB, so a byte the defaults skip still shows the fill, and one they
    // must store cannot pass by already being 0.
    std::memset(&gGameOptions, 0xAB, sizeof gGameOptions);
    OPTIONS_SetDefaults();
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&gGameOptions);
    struct Byte {
        int off;
        uint8_t value;
    };
    const Byte bytes[] = {{0, 0},   {1, 4},   {2, 4},   {3, 0},  {4, 5},  {5, 1},  {24, 4},
                          {25, 13}, {26, 25}, {27, 0},  {28, 1}, {29, 1}, {30, 0}, {31, 1},
                          {32, 1},  {33, 1},  {34, 1},  {35, 0}, {36, 1}, {37, 0}, {39, 0},
                          {41, 0},  {42, 0},  {43, 0},  {45, 1}, {46, 2}, {47, 2}, {48, 2},
                          {50, 0},  {56, 0},  {57, 0},  {58, 0}, {59, 0}, {60, 0}, {88, 0},
                          {89, 0},  {90, 0},  {91, 10}, {92, 0}, {93, 0}, {95, 0}, {96, 0}};
    for (const Byte &x : bytes)
        EXPECT_EQ(b[x.off], x.value) << "offset " << x.off;
    const struct {
        int off;
        uint32_t value;
    } words[] = {{8, 0x9000}, {12, 0x9000}, {16, 0x9000}, {20, 0x9000}, {112, 0},
                 {116, 0},    {120, 0},     {124, 1},     {128, 1},     {132, 0}};
    for (const auto &x : words)
        EXPECT_EQ(Word(b, x.off), x.value) << "offset " << x.off;
    // Not stored by the defaults: 6, 7, 38, 40, 44, 49, 51-55, 61-87, 94, 97-111.
    const int untouched[] = {6, 7, 38, 40, 44, 49, 51, 55, 61, 63, 64, 87, 94, 97, 99, 100, 111};
    for (int off : untouched)
        EXPECT_EQ(b[off], 0xAB) << "offset " << off;
}

TEST(Options, BackupAndRestoreCopyAll136Bytes) {
    // The step 7 is odd, so the 136 values all differ modulo 256 and a copy shifted by even one
    // byte fails the compare.
    for (size_t i = 0; i < sizeof gGameOptions; i++)
        reinterpret_cast<uint8_t *>(&gGameOptions)[i] = uint8_t(i * 7 + 1);
    EXPECT_EQ(OPTIONS_Backup(), 136);
    // The raw offset pins where the backup stands in the league block as well as what it holds.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t *>(&gLeague) + 20, &gGameOptions, 136), 0);
    GameOptions saved = gGameOptions;
    // Wiped so that the match below can only come from the backup.
    std::memset(&gGameOptions, 0, sizeof gGameOptions);
    OPTIONS_Restore();
    EXPECT_EQ(std::memcmp(&saved, &gGameOptions, 136), 0);
    EXPECT_EQ(gGameOptions.hiddenOption, saved.hiddenOption);
    EXPECT_EQ(gGameOptions.displayMode, saved.displayMode);
}

TEST(Options, DesignatedHitterDecoder) {
    const struct {
        uint8_t b36, b37;
        DhSetting want;
    } cases[] = {{1, 1, DhSetting::Both},
                 {1, 0, DhSetting::League0Only},
                 {0, 1, DhSetting::Off},
                 {0, 0, DhSetting::Off}};
    // dhLeague0 decides first: when it is 0 the result is Off, even with dhLeague1 set.
    for (const auto &c : cases) {
        gGameOptions.dhLeague0 = c.b36;
        gGameOptions.dhLeague1 = c.b37;
        EXPECT_EQ(OPTIONS_DhSetting(), c.want) << int(c.b36) << "," << int(c.b37);
    }
}

// The options boxes' row reads what games play, and each choice stored reads back as itself.
TEST(Options, DesignatedHitterRowOfTheOptionsBoxes) {
    const struct {
        uint8_t b36, b37;
        int32_t row;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 1}, {0, 0, 2}};
    // Here dhLeague1 wins: 0,1 reads as row 1, although OPTIONS_DhSetting gives Off for the same
    // pair.
    for (const auto &c : cases) {
        gGameOptions.dhLeague0 = c.b36;
        gGameOptions.dhLeague1 = c.b37;
        EXPECT_EQ(OPTIONS_DhRow(), c.row) << int(c.b36) << "," << int(c.b37);
    }
    for (int32_t row = 0; row < 3; ++row) {
        OPTIONS_SetDhRow(row);
        EXPECT_EQ(OPTIONS_DhRow(), row);
        EXPECT_EQ(int(gGameOptions.dhLeague0), row == 2 ? 0 : 1) << row;
    }
}

TEST(Options, VolumeIsClampedTo65536AndKeptInFull) {
    const struct {
        int64_t in;
        uint32_t out;
    } cases[] = {{-5, 0}, {0, 0}, {65535, 65535}, {65536, 65536}, {70000, 65536}};
    // 65536 needs 17 bits and would read back as 0 from a 16-bit field; -5 must become 0, not wrap
    // to a huge unsigned level.
    for (const auto &c : cases) {
        OPTIONS_SetVolume(gGameOptions.musicVolume, c.in);
        EXPECT_EQ(gGameOptions.musicVolume, c.out) << c.in;
    }
}

} // namespace
