#include "game/present/stadiumassets.h"

#include "stadiumfixture.h"

#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/walls.h"
#include "game/present/markings.h"
#include "game/present/sky.h"
#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"
#include "mkdata/artpalette.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"

#include <filesystem>
#include <random>
#include <string>

namespace {

std::string gRoot;
std::string gJoined;

const char *Join(const char *folder, const char *name) {
    gJoined = gRoot + "/" + folder + "/" + name;
    return gJoined.c_str();
}
const char *StadiumFolder(const char *name) {
    return Join("stadium", name);
}
const char *TeamFolder(const char *name) {
    return Join("team", name);
}
const char *DataFolder(const char *name) {
    return Join("data", name);
}

// The data set's parks, skies, in-game art and uniforms, written once for the suite.
class Assets : public StadiumTest {
protected:
    static void SetUpTestSuite() {
        gRoot = (std::filesystem::temp_directory_path() /
                 ("stadiumassets_" + std::to_string(std::random_device{}())))
                    .string();
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(gRoot + "/" + f);
        std::string error;
        const std::vector<std::string> codes = {"ABNY", "BRKS", "CALD"};
        written = writeparkset(gRoot + "/stadium", error) &&
                  writeskies(gRoot + "/data", error) && writeingameart(gRoot + "/data", error) &&
                  writeteamart(gRoot + "/team", codes, error);
        writeError = error;
        WALL_Clear();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(gRoot); }
    void SetUp() override {
        StadiumTest::SetUp();
        ASSERT_TRUE(written) << writeError;
        STADIUM_SetFolders(StadiumFolder, TeamFolder, DataFolder);
        MATCH_UseAreas();
        const uint32_t seeds[6] = {11, 12, 13, 14, 15, 16};
        GAME_SetRandState(seeds);
    }
    void TearDown() override {
        STADIUM_FreeAssets();
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        WALL_Clear();
        StadiumTest::TearDown();
    }
    static void Game(int32_t stadium, int32_t home, int32_t away, int32_t weekday = 3) {
        GAME_SetStadium(stadium);
        gMatch.stadiumEnv = &ENV_Record(stadium);
        STATS_Area()->sideTeam[0] = uint8_t(home);
        STATS_Area()->sideTeam[1] = uint8_t(away);
        gMatch.weekday = uint8_t(weekday);
    }
    static inline bool written = false;
    static inline std::string writeError;
};

TEST_F(Assets, EveryParkAndEveryTeamOnEitherSideLoads) {
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        SCOPED_TRACE(stadium);
        Game(stadium, stadium, (stadium + 1) % kStadiums);
        gGameOptions.skyTime = uint8_t(stadium % 4);
        STADIUM_LoadAssets();
        const StadiumAssets &a = gStadiumAssets;
        ASSERT_NE(a.stadiumObject, nullptr);
        ASSERT_NE(a.moundObject, nullptr);
        EXPECT_EQ(a.stadiumTextures, PARKTEX_COUNT);
        // The walls: a closed ring round home, and the reference face's corners (home plate
        // first, then the right-field pole).
        EXPECT_GT(gWallRing.count, 30);
        EXPECT_EQ(gStadiumPoints[0][0], 0);
        EXPECT_EQ(gStadiumPoints[0][2], 0);
        EXPECT_GT(gStadiumPoints[1][2], 320 * 16 - 16);
        for (const InGameShape &e : InGameShapeTable)
            EXPECT_NE(e.image, nullptr) << e.tag;
        for (const TeamLettering &l : gTeamLettering) {
            for (int32_t i = 0; i < 10; ++i)
                EXPECT_TRUE(l.digits[i] && l.digitsF[i]);
            for (int32_t i = 0; i < 26; ++i) {
                ASSERT_TRUE(l.letters[i] && l.lettersF[i]);
                EXPECT_EQ(shapewidth(l.letters[i]), kLetterWidths[i]);
            }
        }
        for (const shape *s : gCloudShapes)
            EXPECT_NE(s, nullptr);
        // The board where the park has one, with its digits.
        const bool board = ENV_Record(stadium).tag2 != nullptr;
        EXPECT_EQ(gLineScore.texture != nullptr, board);
        if (board) {
            EXPECT_GT(gLineScore.digitWidth, 0);
        }
        EXPECT_EQ(gFieldCircle != nullptr, ENV_Record(stadium).flags[1] != 0);
        // The palette: chalk white, the shared sky entries, a field green, the stadium's range.
        uint32_t palette[256];
        getpalette(0, 256, palette);
        const std::vector<uint32_t> shared = sharedpalette();
        EXPECT_EQ(palette[kChalkWhite] & 0xFFFFFFu, 0xFFFFFFu);
        for (int32_t i : {228, 232, 253, 96})
            EXPECT_EQ(palette[i] & 0xFFFFFFu, shared[size_t(i)] & 0xFFFFFFu) << i;
        const uint32_t grass = palette[74];
        EXPECT_GT(grass >> 8 & 255, grass >> 16 & 255); // green over red
        EXPECT_NE(palette[3] & 0xFFFFFFu, 0u);
        STADIUM_FreeAssets();
    }
}

TEST_F(Assets, AlternateUniformsByTheDayAndTheClubs) {
    const struct {
        int32_t home, away, weekday;
        uint8_t playMode;
        bool homeAlt, awayAlt;
        int32_t homeTeam, awayTeam;
    } cases[] = {
        {9, 14, 0, PLAYMODE_GAME, true, true, 9, 14},    // both clubs wear them on day 0
        {9, 14, 4, PLAYMODE_GAME, true, true, 9, 14},    // and on day 4
        {3, 14, 0, PLAYMODE_GAME, false, true, 3, 14},   // 3 has no home alternate
        {9, 2, 0, PLAYMODE_GAME, true, false, 9, 2},     // 2 has no road alternate
        {9, 14, 2, PLAYMODE_GAME, false, false, 9, 14},  // other days: none
        {9, 14, 0, PLAYMODE_DERBY, false, false, 32, 32}, // a derby: team 32's regular art
    };
    for (const auto &c : cases) {
        Game(0, c.home, c.away, c.weekday);
        gMatch.playMode = c.playMode;
        STADIUM_LoadAssets();
        EXPECT_EQ(gStadiumAssets.homeAlternate, c.homeAlt) << c.home << " v " << c.away;
        EXPECT_EQ(gStadiumAssets.awayAlternate, c.awayAlt) << c.home << " v " << c.away;
        EXPECT_EQ(gStadiumAssets.homeTeam, c.homeTeam);
        EXPECT_EQ(gStadiumAssets.awayTeam, c.awayTeam);
        STADIUM_FreeAssets();
    }
    gMatch.playMode = PLAYMODE_GAME;
}

TEST_F(Assets, OutsideASeasonEachTeamDrawsItsOwnChanceHomeFirst) {
    for (int32_t round = 0; round < 50; ++round) {
        uint32_t state[6];
        GAME_GetRandState(state);
        const bool home = GAME_Rand() % 5 == 0, away = GAME_Rand() % 5 == 0;
        GAME_SetRandState(state);
        bool h, a;
        TEAMART_Wishes(7, false, &h, &a);
        EXPECT_EQ(h, home);
        EXPECT_EQ(a, away);
    }
    uint32_t before[6], after[6];
    GAME_GetRandState(before);
    bool h, a;
    TEAMART_Wishes(7, true, &h, &a); // a derby or practice draws nothing
    TEAMART_Wishes(3, false, &h, &a);
    GAME_GetRandState(after);
    EXPECT_TRUE(std::equal(before, before + 6, after));
}

// The texture list columns written byte by byte as the format's table lays them out.
TEST_F(Assets, TextureListsAreBuiltFromTheirColumns) {
    // Three entries: a textured one linking to itself, a keyed one linking to entry 0, a
    // flat one; then one the file marks never drawn.
    std::vector<uint8_t> columns;
    ByteWriter w(columns);
    for (int16_t kind : {1, 2, 0, 3})
        w.u16le(uint16_t(kind));
    for (int16_t red : {1, 2, 0x12, 4})
        w.u16le(uint16_t(red));
    for (int16_t green : {5, 6, 0x34, 8})
        w.u16le(uint16_t(green));
    for (int16_t blue : {9, 10, 0x56, 12})
        w.u16le(uint16_t(blue));
    for (const char *tag : {"wall", "net ", "xxxx", "yyyy"})
        for (int i = 0; i < 4; ++i)
            w.u8(uint8_t(tag[i]));
    for (int16_t link : {0, 0, 2, 3})
        w.u16le(uint16_t(link));
    const std::vector<uint8_t> bank = standsbank(0, parkdimensions(0), 1);
    TextureEntry out[4];
    out[3].kind = 77;
    STADIUM_BuildTextureList(4, columns.data(), columns.size(), bank.data(), out, "t.3tx");
    EXPECT_EQ(out[0].kind, 1u);
    EXPECT_EQ(out[0].image, locateshape(bank.data(), "wall"));
    EXPECT_EQ(out[0].link, nullptr);
    EXPECT_EQ(out[0].colour, 0x010509u);
    EXPECT_EQ(out[1].kind, 2u);
    EXPECT_EQ(out[1].link, &out[0]);
    EXPECT_EQ(out[2].kind, 0u);
    EXPECT_EQ(out[2].colour, 0x123456u);
    EXPECT_EQ(out[2].image, nullptr);
    EXPECT_EQ(out[3].kind, 4u);
    // The data set's writer makes the same columns.
    const std::vector<uint8_t> written =
        texturelist({{1, 0x010509, "wall", 0}, {2, 0x02060a, "net ", 0},
                     {0, 0x123456, "xxxx", 2}, {3, 0x04080c, "yyyy", 3}});
    ASSERT_EQ(written.size(), columns.size() + 2);
    EXPECT_EQ(written[0], 4);
    EXPECT_TRUE(std::equal(columns.begin(), columns.end(), written.begin() + 2));
}

TEST(AssetsDeathTest, ACutTextureListIsFatalNamingItsEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<uint8_t> columns(14 * 3 - 1, 0);
    TextureEntry out[3];
    EXPECT_EXIT(STADIUM_BuildTextureList(3, columns.data(), columns.size(), nullptr, out,
                                         "zashf.viv:ashf.3tx"),
                ::testing::ExitedWithCode(3), "TEXTURE LIST CUT SHORT\n'zashf.viv:ashf.3tx'");
}

TEST(ArtPalette, ThePaletteRangeCheckFindsAStrayPixel) {
    const std::vector<uint8_t> home = teambank(9, 'h', "JAYS");
    EXPECT_EQ(checkpaletterange(home, kHomeRange, true), "");
    // The home file read as an away one strays at once.
    EXPECT_NE(checkpaletterange(home, kAwayRange, false), "");
    EXPECT_EQ(checkpaletterange(ingamebank(), PaletteRange{96, 99}, false), "");
}

} // namespace
