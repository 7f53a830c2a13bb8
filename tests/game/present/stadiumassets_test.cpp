/*
 * Checks what loading a park's art leaves behind, using a generated data set written to a
 * temporary folder that the loader is pointed at. A test picks the park, clubs and day with Game,
 * calls STADIUM_LoadAssets, reads the results from globals such as gStadiumAssets and gLineScore,
 * and frees the park before loading the next. The Frames tests go on to paint whole backgrounds
 * into a 640 x 480 window and judge pixels by the palette range they fall in. The remaining tests
 * call the texture list builder, the art makers and the range check directly, or expect a fatal
 * exit when data is missing.
 */
#include "game/present/stadiumassets.h"

#include "stadiumfixture.h"

#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/walls.h"
#include "game/present/ground.h"
#include "game/present/markings.h"
#include "game/present/sky.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/shape.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/bytes.h"
#include "mkdata/artpalette.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// The folder functions receive only a file name, so the root they put in front of it has to be
// kept outside them.
std::string gRoot;
std::string gJoined;

// The pointer returned is into gJoined and lasts only until the next call through any of the three
// folder functions. A caller that needs two paths at once must copy the first.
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
    // Frames inherits this, so it runs again for that suite, with a new random folder and a new
    // value in written.
    static void SetUpTestSuite() {
        gRoot = (std::filesystem::temp_directory_path() /
                 ("stadiumassets_" + std::to_string(std::random_device{}())))
                    .string();
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(gRoot + "/" + f);
        std::string error;
        const std::vector<std::string> codes = {"ABNY", "BRKS", "CALD"};
        // The chain stops at the first writer that fails, so error holds that writer's message.
        // The result is only stored here; SetUp asserts on it, which makes each test report the
        // cause.
        written = writeparkset(gRoot + "/stadium", error) && writeskies(gRoot + "/data", error) &&
                  writeingameart(gRoot + "/data", error) &&
                  writeteamart(gRoot + "/team", codes, error);
        writeError = error;
        WALL_Clear();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(gRoot); }
    // The base comes first because it starts the memory manager and clears gMatch, which would
    // wipe anything set earlier. The fixed seeds make the uniform draws the same on every run.
    void SetUp() override {
        StadiumTest::SetUp();
        ASSERT_TRUE(written) << writeError;
        STADIUM_SetFolders(StadiumFolder, TeamFolder, DataFolder);
        MATCH_UseAreas();
        const uint32_t seeds[6] = {11, 12, 13, 14, 15, 16};
        GAME_SetRandState(seeds);
    }
    // The assets are freed before the base shuts the memory manager down. This also runs after
    // tests that loaded nothing or have already freed their park, so STADIUM_FreeAssets is called
    // with no park loaded as well.
    void TearDown() override {
        STADIUM_FreeAssets();
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        WALL_Clear();
        StadiumTest::TearDown();
    }
    // Sets up a match but leaves the loading to the caller, who can still change the sky or the
    // play mode first. The stadium is recorded both through GAME_SetStadium and in
    // gMatch.stadiumEnv, and the two must agree. Side 0 is home and side 1 away. A test that
    // changes the play mode afterwards has to call TEAMART_DrawWishes again.
    static void Game(int32_t stadium, int32_t home, int32_t away, int32_t weekday = 3) {
        GAME_SetStadium(stadium);
        gMatch.stadiumEnv = &ENV_Record(stadium);
        STATS_Area()->sideTeam[0] = uint8_t(home);
        STATS_Area()->sideTeam[1] = uint8_t(away);
        gMatch.weekday = uint8_t(weekday);
        TEAMART_DrawWishes();
    }
    // Static because the suite's setup, which has no test object, fills them in for every test's
    // SetUp to read.
    static inline bool written = false;
    static inline std::string writeError;
};

TEST_F(Assets, EveryParkAndEveryTeamOnEitherSideLoads) {
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        SCOPED_TRACE(stadium);
        // The visitors are the next team round, and the last park wraps to team 0, so each number
        // below kStadiums is home once and away once.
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
        // World units are 16 to the foot and the right-field line runs along +z. The pole must
        // therefore lie beyond 320 * 16 - 16 = 5104 units, which is 319 feet.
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
            // The board's face is in the park's model, and the note for a watcher carries the
            // board's picture whole, a row of hexadecimal pairs a line.
            int32_t corners[8];
            EXPECT_TRUE(STADIUM_BoardCorners(corners));
            const std::string note = DISPLAY_LineScoreNote();
            const int32_t w = shapewidth(gLineScore.image), h = shapeheight(gLineScore.image);
            // rfind with position 0 can match only at the start, so this tests the note's first
            // line without searching the rest.
            EXPECT_EQ(note.rfind("board " + std::to_string(w) + " " + std::to_string(h) + "\n", 0),
                      0u);
            const size_t pixels = note.find("pixels\n");
            ASSERT_NE(pixels, std::string::npos);
            // The 7 is the length of "pixels\n". Each row takes two digits a pixel and a line
            // break, so a picture 10 wide and 3 high would need 3 * 21 = 63 characters, with
            // nothing after them.
            EXPECT_EQ(note.size() - pixels - 7, size_t(h) * size_t(2 * w + 1));
        } else {
            EXPECT_EQ(DISPLAY_LineScoreNote(), "");
        }
        // The circle exists exactly when the park's record sets flags[1]; a park without it must
        // leave the pointer null.
        EXPECT_EQ(gFieldCircle != nullptr, ENV_Record(stadium).flags[1] != 0);
        // The palette: chalk white, the shared sky entries, a field green, the stadium's range.
        uint32_t palette[256];
        getpalette(0, 256, palette);
        const std::vector<uint32_t> shared = sharedpalette();
        // The masks here and below drop the top byte, so only red, green and blue are compared.
        EXPECT_EQ(palette[kChalkWhite] & 0xFFFFFFu, 0xFFFFFFu);
        for (int32_t i : {228, 232, 253, 96})
            EXPECT_EQ(palette[i] & 0xFFFFFFu, shared[size_t(i)] & 0xFFFFFFu) << i;
        const uint32_t grass = palette[74];
        // The shifts bind tighter than the &, so this compares bits 8 to 15, green, with bits 16
        // to 23, red.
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
        {9, 14, 0, PLAYMODE_GAME, true, true, 9, 14},     // both clubs wear them on day 0
        {9, 14, 4, PLAYMODE_GAME, true, true, 9, 14},     // and on day 4
        {3, 14, 0, PLAYMODE_GAME, false, true, 3, 14},    // 3 has no home alternate
        {9, 2, 0, PLAYMODE_GAME, true, false, 9, 2},      // 2 has no road alternate
        {9, 14, 2, PLAYMODE_GAME, false, false, 9, 14},   // other days: none
        {9, 14, 0, PLAYMODE_DERBY, false, false, 32, 32}, // a derby: team 32's regular art
    };
    for (const auto &c : cases) {
        Game(0, c.home, c.away, c.weekday);
        gMatch.playMode = c.playMode;
        // Game has already drawn the wishes, but under the play mode of the case before. They are
        // drawn again now that this case's mode is set, since the load uses the latest ones.
        TEAMART_DrawWishes();
        STADIUM_LoadAssets();
        EXPECT_EQ(gStadiumAssets.homeAlternate, c.homeAlt) << c.home << " v " << c.away;
        EXPECT_EQ(gStadiumAssets.awayAlternate, c.awayAlt) << c.home << " v " << c.away;
        EXPECT_EQ(gStadiumAssets.homeTeam, c.homeTeam);
        EXPECT_EQ(gStadiumAssets.awayTeam, c.awayTeam);
        STADIUM_FreeAssets();
    }
    gMatch.playMode = PLAYMODE_GAME;
}

// Predicts each result by drawing from the generator itself, then rewinds it so that
// TEAMART_Wishes meets the same numbers. Each side has one chance in five.
TEST_F(Assets, OutsideASeasonEachTeamDrawsItsOwnChanceHomeFirst) {
    for (int32_t round = 0; round < 50; ++round) {
        uint32_t state[6];
        GAME_GetRandState(state);
        // The two declarators are evaluated left to right, so home takes the first number and away
        // the second. Swapping them would predict the wrong side.
        const bool home = GAME_Rand() % 5 == 0, away = GAME_Rand() % 5 == 0;
        // Without this rewind TEAMART_Wishes would see the third and fourth numbers. After the
        // call the generator stands two draws on, so the next round tests new values.
        GAME_SetRandState(state);
        bool h, a;
        TEAMART_Wishes(7, false, &h, &a);
        EXPECT_EQ(h, home);
        EXPECT_EQ(a, away);
    }
    // Comparing all six words of the state shows that neither call below took a number. An
    // unexpected draw would shift every later random result.
    uint32_t before[6], after[6];
    GAME_GetRandState(before);
    bool h, a;
    TEAMART_Wishes(7, true, &h, &a); // a derby or practice draws nothing
    TEAMART_Wishes(3, false, &h, &a);
    GAME_GetRandState(after);
    EXPECT_TRUE(std::equal(before, before + 6, after));
}

// The texture list's columns written byte by byte, one column after another.
TEST_F(Assets, TextureListsAreBuiltFromTheirColumns) {
    // Three entries: a textured one linking to itself, a keyed one linking to entry 0, a
    // flat one; then one the file marks never drawn.
    std::vector<uint8_t> columns;
    // Each entry takes 14 bytes over the six columns: two each for kind, red, green and blue, four
    // for the tag and two for the link. Four entries make 56.
    ByteWriter w(columns);
    for (int16_t kind : {1, 2, 0, 3})
        w.u16le(uint16_t(kind));
    for (int16_t red : {1, 2, 0x12, 4})
        w.u16le(uint16_t(red));
    for (int16_t green : {5, 6, 0x34, 8})
        w.u16le(uint16_t(green));
    for (int16_t blue : {9, 10, 0x56, 12})
        w.u16le(uint16_t(blue));
    // Tags are exactly four characters with no terminator, so the shorter name is padded with a
    // space.
    for (const char *tag : {"wall", "net ", "xxxx", "yyyy"})
        for (int i = 0; i < 4; ++i)
            w.u8(uint8_t(tag[i]));
    // A link is an entry number. Entry 0 naming itself comes out as a null link, while entry 1
    // naming 0 comes out as a pointer to out[0].
    for (int16_t link : {0, 0, 2, 3})
        w.u16le(uint16_t(link));
    // The finished entries point at pictures inside this bank, so it has to outlive out.
    const std::vector<uint8_t> bank = standsbank(0, parkdimensions(0), 1);
    TextureEntry out[4];
    // A value the builder does not produce here, so the kind of 4 expected below must have been
    // written by it. The file's kind 3 becomes 4 in the list.
    out[3].kind = 77;
    STADIUM_BuildTextureList(4, columns.data(), columns.size(), bank.data(), out, "t.3tx");
    EXPECT_EQ(out[0].kind, 1u);
    EXPECT_EQ(out[0].image, locateshape(bank.data(), "wall"));
    EXPECT_EQ(out[0].link, nullptr);
    // One number is taken from each colour column, red highest: 1, 5 and 9 give 0x010509.
    EXPECT_EQ(out[0].colour, 0x010509u);
    EXPECT_EQ(out[1].kind, 2u);
    EXPECT_EQ(out[1].link, &out[0]);
    EXPECT_EQ(out[2].kind, 0u);
    EXPECT_EQ(out[2].colour, 0x123456u);
    EXPECT_EQ(out[2].image, nullptr);
    EXPECT_EQ(out[3].kind, 4u);
    // The data set's writer makes the same columns.
    const std::vector<uint8_t> written = texturelist({{1, 0x010509, "wall", 0},
                                                      {2, 0x02060a, "net ", 0},
                                                      {0, 0x123456, "xxxx", 2},
                                                      {3, 0x04080c, "yyyy", 3}});
    // The writer puts two bytes in front of the columns, the first of them the entry count, so the
    // comparison starts at offset 2.
    ASSERT_EQ(written.size(), columns.size() + 2);
    EXPECT_EQ(written[0], 4);
    EXPECT_TRUE(std::equal(columns.begin(), columns.end(), written.begin() + 2));
}

TEST(AssetsDeathTest, ACutTextureListIsFatalNamingItsEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Three entries need 14 * 3 = 42 bytes. With 41, the last entry's link is one byte short.
    const std::vector<uint8_t> columns(14 * 3 - 1, 0);
    TextureEntry out[3];
    EXPECT_EXIT(STADIUM_BuildTextureList(3, columns.data(), columns.size(), nullptr, out,
                                         "zashf.viv:ashf.3tx"),
                ::testing::ExitedWithCode(3), "TEXTURE LIST CUT SHORT\n'zashf.viv:ashf.3tx'");
}

// ---- frames of the parks ------------------------------------------------------------------------

enum class PaletteClass { Sky, Field, Chalk, Stands, Other };

// The order of the tests decides an index that meets more than one. The stands test has only an
// upper limit, so it takes every index up to there that is not chalk or field, and the shared
// entries count as sky only after that.
PaletteClass ClassOf(uint8_t i) {
    if (i == kChalkWhite) return PaletteClass::Chalk;
    if (i >= kFieldRange.first && i <= kFieldRange.last) return PaletteClass::Field;
    if (i <= kStadiumRange.last) return PaletteClass::Stands;
    if (sharedentry(i)) return PaletteClass::Sky;
    return PaletteClass::Other;
}

const char *Name(PaletteClass c) {
    switch (c) {
    case PaletteClass::Sky: return "sky";
    case PaletteClass::Field: return "field";
    case PaletteClass::Chalk: return "chalk";
    case PaletteClass::Stands: return "stands";
    default: return "other";
    }
}

// The background of one frame at 640 x 480 as the frame step paints it: sky, ground, mound,
// markings, the board and the park, far faces first.
struct Shot {
    const char *name;
    // Heading, pitch, the eye's x, y and z, then the horizontal and vertical angles of view.
    // Angles run 65536 to a turn, so a heading of 8192 is 45 degrees, from home plate towards
    // centre field, and a pitch of -500 looks about 2.7 degrees down.
    int32_t camera[7];
};

// Adds a larger window to the loaded-park fixture, with helpers that paint a background, look up
// what a world point shows and save the picture.
class Frames : public Assets {
protected:
    void SetUp() override {
        Assets::SetUp();
        frame = createwindowptr(640, 480, 8, 0);
        setwindow(frame);
        gScreenWidth = 640;
        gScreenHeight = 480;
    }
    void TearDown() override {
        // The base window is made current again before the frame is freed, so that the current
        // window never refers to freed memory. The base then frees its own window.
        setwindow(screen);
        freewindow(frame);
        Assets::TearDown();
    }
    // Later layers cover earlier ones, so the order of the calls is the order of depth, from the
    // sky forward to the park's faces. The view is returned so that At3D projects points exactly
    // as they were painted.
    R3dView Draw(const int32_t c[7]) {
        R3dView v;
        // The rotation takes pitch before heading, the reverse of their order in the camera array.
        R3D_RotMatrix(&v, c[1] * kR3dAngleUnit, c[0] * kR3dAngleUnit, 0, c[2], c[3], c[4], 640, 480,
                      0, 0, c[5] * kR3dAngleUnit, c[6] * kR3dAngleUnit);
        Paint(kBlank);
        GROUND_SetSkyColour(rgbtopixel(0x828282));
        SCENE_DrawSky(v, c);
        GROUND_Draw(v, c);
        OBJ_DrawLinForward(gStadiumAssets.moundObject, v, 3.0);
        DISPLAY_DrawFieldMarkings(v);
        DISPLAY_DrawLineScore();
        OBJ_DrawLinBackward(gStadiumAssets.stadiumObject, v, 3.0);
        return v;
    }
    // The class of the pixel a world point projects to (Other when off the picture); with
    // near set, the class c when a pixel next to it has it.
    PaletteClass At3D(const R3dView &v, R3dPoint p, PaletteClass near = PaletteClass::Other) {
        ScreenPoint s;
        double d;
        R3D_ProjectPoints(1, &p, v, &s, &d);
        // A depth of zero or less is behind the eye. The one-pixel margin keeps the neighbour
        // reads below inside the picture.
        if (d <= 0 || s.x < 1 || s.y < 1 || s.x >= 639 || s.y >= 479) return PaletteClass::Other;
        // A chalk line can be so thin on screen that rounding lands beside it, so the 3 x 3 block
        // round the point is searched. If nothing there matches, the point's own pixel decides.
        if (near != PaletteClass::Other)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    if (ClassOf(At(s.x + dx, s.y + dy)) == near) return near;
        return ClassOf(At(s.x, s.y));
    }
    // Saves the current window, so it must be called while the frame is current. A picture of the
    // same name from an earlier run is overwritten.
    void Keep(const std::string &name) {
        std::vector<uint8_t> image(static_cast<size_t>(clipimagesize()));
        buildclipimage(image.data());
        const std::filesystem::path folder = std::filesystem::current_path() / "artifacts";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".tga"), std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
    }
    window *frame = nullptr;
};

TEST_F(Frames, ThreeParksFromTheBattingFieldingAndOverheadShots) {
    const Shot shots[3] = {
        {"batting", {8192, -500, 240, 90, -240, 6000, 4500}},       // behind the plate, low
        {"fielding", {8192, -3000, 1100, 1400, -1100, 6500, 4900}}, // high behind home
        {"overhead", {8192, 49152, -700, 9000, 700, 7000, 5200}},   // straight down
    };
    gGameOptions.skyTime = 2; // a clear afternoon, clouds at the highest quality
    gGameOptions.skyQuality = 0;
    for (int32_t stadium : {0, 4, 10}) {
        Game(stadium, 1, 2);
        STADIUM_LoadAssets();
        gMatch.inning = 3;
        gMatch.battingSideNo = 1;
        const ParkDimensions park = parkdimensions(stadium);
        for (const Shot &shot : shots) {
            SCOPED_TRACE(std::string(shot.name) + " in park " + std::to_string(stadium));
            const R3dView v = Draw(shot.camera);
            Keep("park" + std::to_string(stadium) + "_" + shot.name);
            int32_t counts[5] = {};
            // Every fourth pixel each way is enough for a census: 160 * 120 = 19,200 samples.
            for (int32_t y = 0; y < 480; y += 4)
                for (int32_t x = 0; x < 640; x += 4)
                    ++counts[int(ClassOf(At(x, y)))];
            // Nothing of the uniforms' ranges in the background.
            EXPECT_EQ(counts[int(PaletteClass::Other)], 0);
            // Chalk on both foul lines, 60 and 100 feet out, and the infield's grass and dirt.
            for (const R3dPoint &p : {R3dPoint{3.25, 0, 960}, R3dPoint{-960, 0, -3.25},
                                      R3dPoint{3.25, 0, 1600}, R3dPoint{-1600, 0, -3.25}}) {
                // The foul lines leave home along +z and -x, and the 3.25 units, about a fifth of
                // a foot, shift each point sideways from the axis. A point outside this shot comes
                // back as Other and is passed over.
                const PaletteClass c = At3D(v, p, PaletteClass::Chalk);
                if (c != PaletteClass::Other) {
                    EXPECT_EQ(c, PaletteClass::Chalk) << Name(c);
                }
            }
            EXPECT_EQ(At3D(v, {-300, 0, 1100}), PaletteClass::Field);  // infield grass
            EXPECT_EQ(At3D(v, {-1100, 0, 1100}), PaletteClass::Field); // by second base
            // Looking straight down there is no horizon, so none of the three sky entries may
            // appear, and the sky and stands checks below do not apply.
            if (std::string(shot.name) == "overhead") {
                for (uint8_t sky : {PAL_NIGHT, PAL_OVERCAST, PAL_DAY})
                    EXPECT_EQ(Count(sky), 0);
                continue;
            }
            // Sky over the top of the picture; the stands just behind the wall in right
            // centre, above the fence's top.
            EXPECT_EQ(ClassOf(At(320, 2)), PaletteClass::Sky) << Name(ClassOf(At(320, 2)));
            // The angle is measured from the right-field line towards centre. The point is 25 feet
            // behind the fence and 8 feet above its top. A fence 380 feet away would give r = 405
            // * 16 = 6480, so x is about -2739 and z about 5873.
            const double a = 25 * 3.14159265358979 / 180;
            const double r = (parkfence(park, 25) + 25) * 16;
            const R3dPoint stands{-std::sin(a) * r, (park.fenceHeight + 8) * 16.0, std::cos(a) * r};
            EXPECT_EQ(At3D(v, stands), PaletteClass::Stands);
        }
        STADIUM_FreeAssets();
    }
}

// The ground's pictures go with the park's archive: a ground drawn after the park is freed
// (a frame between two games) paints nothing rather than reading the freed pictures.
TEST_F(Frames, AFreedParkLeavesNoGroundToDraw) {
    const int32_t batting[7] = {8192, -500, 240, 90, -240, 6000, 4500};
    R3dView v;
    R3D_RotMatrix(&v, batting[1] * kR3dAngleUnit, batting[0] * kR3dAngleUnit, 0, batting[2],
                  batting[3], batting[4], 640, 480, 0, 0, batting[5] * kR3dAngleUnit,
                  batting[6] * kR3dAngleUnit);
    // The second round shows that a park loaded after a free draws its ground again, and that the
    // second free clears it just as well.
    for (int32_t cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("load " + std::to_string(cycle + 1));
        Game(4, 1, 2);
        STADIUM_LoadAssets();
        Paint(kBlank);
        GROUND_Draw(v, batting);
        EXPECT_LT(Count(kBlank), 640 * 480 / 2) << "the loaded park's ground is drawn";
        STADIUM_FreeAssets();
        Paint(kBlank);
        GROUND_Draw(v, batting);
        EXPECT_EQ(Count(kBlank), 640 * 480);
    }
}

TEST(AssetsDeathTest, AParkWithoutItsArtIsFatalNamingTheEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The walls alone, as play physics writes them.
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("bareparks_" + std::to_string(std::random_device{}())))
                                   .string();
    std::filesystem::create_directories(folder + "/stadium");
    std::string error;
    // The archives exist but hold no art, so the load gets as far as looking for an entry and
    // fails there.
    ASSERT_TRUE(writeparks(folder + "/stadium", error)) << error;
    // The folder functions read gRoot, so it must be set before the load below. With no fixture
    // here, that block also has to start the memory manager itself.
    gRoot = folder;
    EXPECT_EXIT(
        {
            initmemmansize(4000, 32 << 20);
            STADIUM_SetFolders(StadiumFolder, TeamFolder, DataFolder);
            MATCH_UseAreas();
            GAME_SetStadium(0);
            STADIUM_LoadAssets();
        },
        ::testing::ExitedWithCode(3), "ENTRY NOT FOUND\n'zashf.viv:ashf.3tx'");
    std::filesystem::remove_all(folder);
    WALL_Clear();
}

// Each row has nine evenly spaced cells and three further columns of two digits. Over two rows
// that is 2 * (9 + 6) = 30 cells, which must all be one plain colour.
TEST(ParkArt, EveryBoardKeepsItsDigitCellsClearWhereTheLayoutPutsThem) {
    const std::vector<uint8_t> art = ingamebank();
    // The zero's size stands for every digit's cell.
    const shape *zero = locateshape(art.data(), "0000");
    const int32_t w = shapewidth(zero), h = shapeheight(zero);
    for (int32_t stadium = 0; stadium < kStadiums; ++stadium) {
        const ParkDimensions park = parkdimensions(stadium);
        if (!park.board) continue;
        const std::vector<uint8_t> bank = standsbank(stadium, park, 1);
        const shape *board = locateshape(bank.data(), "lscr");
        const uint8_t *p = shapepixels(board);
        const uint8_t *l = DISPLAY_BoardLayout(stadium);
        // The reference colour is the top left pixel of the first cell, so the test demands that
        // all cells match each other rather than a fixed palette entry.
        const uint8_t black = p[shapewidth(board) * l[5] + l[0]];
        for (int32_t row = 0; row < 2; ++row) {
            std::vector<int32_t> xs;
            for (int32_t c = 0; c < 9; ++c)
                xs.push_back(l[0] + c * l[1]);
            for (int32_t t = 0; t < 3; ++t)
                xs.push_back(l[2 + t]), xs.push_back(l[2 + t] - w);
            for (int32_t x : xs)
                for (int32_t j = 0; j < h; ++j)
                    for (int32_t i = 0; i < w; ++i) {
                        // Both limits are asserted before the pixel is read, because a failed
                        // ASSERT leaves the test and so prevents a read past the picture.
                        ASSERT_LT(x + i, shapewidth(board)) << stadium;
                        ASSERT_LT(l[5 + row] + j, shapeheight(board)) << stadium;
                        EXPECT_EQ(p[shapewidth(board) * (l[5 + row] + j) + x + i], black)
                            << stadium << " at " << x + i << ", " << l[5 + row] + j;
                    }
        }
    }
}

// The same home bank is checked against both uniform ranges. It has to pass for its own and be
// reported for the other, which proves that the check can fail.
TEST(ArtPalette, ThePaletteRangeCheckFindsAStrayPixel) {
    const std::vector<uint8_t> home = teambank(9, 'h', "JAYS");
    EXPECT_EQ(checkpaletterange(home, kHomeRange, true), "");
    // The home file read as an away one strays at once.
    EXPECT_NE(checkpaletterange(home, kAwayRange, false), "");
    EXPECT_EQ(checkpaletterange(ingamebank(), PaletteRange{96, 99}, false), "");
}

} // namespace
