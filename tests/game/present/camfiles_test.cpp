/*
 * Checks the camera-definition loader from single bytes up to whole files: the 288-byte record and
 * the 432-byte phase table, loading through the game's path lookup, the search by name, the
 * refusal of damaged pairs, and the codes that name points on the field. Images come from bytes
 * placed by hand or from the CAMWRITE functions, pass through CAM_LoadImages, CAM_LoadFiles or
 * CAM_CheckFiles, and are then looked up by index or name. The definitions, gMatch, the path hook
 * and the memory manager are global, so the fixture resets or undoes them around its tests.
 */
#include "game/present/camfiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/league/stock.h"
#include "game/play/matchstate.h"
#include "game/present/camview.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "mkdata/camwriter.h"

namespace {

// Gives a test a running memory manager, a fresh match block and no loaded definitions left behind
// by the test before it.
class CamFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 8 << 20), 0);
        gMatch = MatchState{};
    }
    // The definitions are freed while the memory manager is still up, and the hook is cleared
    // because it is global and would otherwise still point the next test at a removed folder.
    void TearDown() override {
        CAM_FreeDefs();
        LEAGUE_SetPathHook(nullptr);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        restorememman();
    }
    // Only an answer of 1 counts as loaded. The two file names are there for the loader's
    // messages; nothing is read from disk on this route.
    static bool Load(const CameraSet &set) {
        return CAM_LoadImages(CAMWRITE_DefImage(set.defs), CAMWRITE_PhaseImage(set.phase),
                              "zgamecam.def", "zgamecam.pha") == 1;
    }
    // Stays empty unless a test writes files; TearDown removes the folder only when it is set.
    std::string folder_;
};

// A record written byte by byte from the format's table, read with the loader's field list.
TEST_F(CamFiles, ARecordAndThePhaseTableReadFromTheirByteLayout) {
    std::vector<uint8_t> rec(288, 0);
    // Puts a little-endian 32-bit word at a byte offset; the cast keeps the bit pattern of
    // negative values.
    auto word = [&](size_t at, int32_t v) { putle32(rec.data() + at, uint32_t(v)); };
    word(0, -700), word(4, 650), word(8, 1200);
    word(12, 0x8000);
    word(36, 6), word(40, 4), word(48, 8);
    word(52, 1), word(56, 17);
    word(60, 240), word(68, 2400);
    word(72, 51236), word(76, -300);
    word(80, 8), word(84, 3);
    word(88, 1), word(92, 0), word(96, -1);
    word(104, -655360), word(136, 6553600);
    // The bound's origin is stored z first: offset 156 is boundOriginZ and 160 is boundOriginX, so
    // the two carry opposite signs to show up a swap.
    word(148, -9000), word(152, 24), word(156, -40000), word(160, 40000);
    word(164, 30000), word(168, 90000);
    // The angle fields are pairs of words starting at 172, 180, 188 and 196, so 184 is the second
    // word of angleSpring2 and 200 the second of angleVelHigh.
    word(172, 11), word(184, 22), word(188, 33), word(200, 44);
    word(204, 60000), word(216, 5000);
    word(220, 1000), word(224, 2000);
    word(228, 0x7777777); // not read
    word(252, 0xE000);
    // The 13 letters go in without a NUL; the zero-filled rest of the 32-byte name field ends the
    // string.
    std::memcpy(rec.data() + 256, "InfieldLocked", 13);

    CameraDef d;
    CAM_ReadDef(std::span<const uint8_t, 288>(rec.data(), 288), d);
    EXPECT_EQ(d.eye[0], -700);
    EXPECT_EQ(d.eye[2], 1200);
    EXPECT_EQ(d.eyeFrac[0], 0x8000);
    EXPECT_EQ(d.anchorRef, 6);
    EXPECT_EQ(d.eyeMode[0], 4);
    EXPECT_EQ(d.eyeMode[2], 8);
    EXPECT_EQ(d.lookRefB, 17);
    EXPECT_EQ(d.look[2], 2400);
    EXPECT_EQ(d.headingValue, 51236);
    EXPECT_EQ(d.pitchValue, -300);
    EXPECT_EQ(d.headingMode, 8);
    EXPECT_EQ(d.pitchMode, 3);
    EXPECT_EQ(d.eyeMove, 1);
    EXPECT_EQ(d.rate, -1);
    EXPECT_EQ(d.eyeSpring1[1], -655360);
    EXPECT_EQ(d.eyeVelHigh[0], 6553600);
    EXPECT_EQ(d.eyeMinX, -9000);
    EXPECT_EQ(d.boundOriginZ, -40000);
    EXPECT_EQ(d.boundOriginX, 40000);
    EXPECT_EQ(d.eyeMaxZ, 90000);
    EXPECT_EQ(d.angleSpring1[0], 11);
    EXPECT_EQ(d.angleSpring2[1], 22);
    EXPECT_EQ(d.angleVelLow[0], 33);
    EXPECT_EQ(d.angleVelHigh[1], 44);
    EXPECT_EQ(d.arcStart[0], 60000);
    EXPECT_EQ(d.arcEnd[1], 5000);
    EXPECT_EQ(d.boundRadius, 1000);
    EXPECT_EQ(d.boundDepth, 2000);
    EXPECT_EQ(d.zoom, 0xE000);
    EXPECT_STREQ(d.name, "InfieldLocked");
    for (uint8_t b : d.unused)
        EXPECT_EQ(b, 0);
    // Written back through the same list: the same bytes, less the unread ones.
    std::vector<uint8_t> back(288);
    // Bytes 228 to 251 are skipped by the field list in both directions, so the marker put at 228
    // comes back as zero while the other bytes must match exactly.
    CAM_WriteDef(d, std::span<uint8_t, 288>(back.data(), 288));
    std::vector<uint8_t> expect = rec;
    std::memset(expect.data() + 228, 0, 24);
    EXPECT_EQ(back, expect);

    std::vector<uint8_t> pha(432, 0);
    // A grid row takes 44 bytes: one word that is skipped, then two groups of five words. So
    // grid[i][j][k] lies at 4 + 44i + 20j + 4k, and grid[3][1][2] at 4 + 132 + 20 + 8 = 164.
    putle32(pha.data() + 4 + 44 * 0 + 20 * 0 + 4 * 0, 7);  // batting, batter, ground
    putle32(pha.data() + 4 + 44 * 0 + 20 * 1 + 4 * 4, 9);  // batting, pitcher, aerial
    putle32(pha.data() + 4 + 44 * 3 + 20 * 1 + 4 * 2, 11); // thrown, pitcher, box seat
    putle32(pha.data() + 44, 99);                          // not read
    putle32(pha.data() + 176, 2);
    putle32(pha.data() + 180, 3), putle32(pha.data() + 184, 4);
    putle32(pha.data() + 308, 5);
    putle32(pha.data() + 312 + 4 * 4, 12);
    CameraPhaseTable t;
    CAM_ReadPhase(std::span<const uint8_t, 432>(pha.data(), 432), t);
    EXPECT_EQ(t.grid[0][0][0], 7);
    EXPECT_EQ(t.grid[0][1][4], 9);
    EXPECT_EQ(t.grid[3][1][2], 11);
    // The 99 at offset 44 is the skipped word of the second row. This entry lies at 48, so a
    // reader that packed the rows without the gap would fail here.
    EXPECT_EQ(t.grid[1][0][0], 0);
    EXPECT_EQ(t.randomCount, 2);
    EXPECT_EQ(t.randomList[1], 4);
    EXPECT_EQ(t.tvCount, 5);
    EXPECT_EQ(t.tvList[4], 12);
}

TEST_F(CamFiles, TheDataSetsFilesLoadThroughTheGameLoaderForBothKinds) {
    // The random number keeps test runs going on at the same time out of each other's folder.
    folder_ = (std::filesystem::temp_directory_path() /
               ("cams_" + std::to_string(std::random_device{}())))
                  .string();
    std::filesystem::create_directories(folder_);
    std::string error;
    ASSERT_TRUE(writecameras(folder_, error)) << error;
    // The hook is a lambda without captures, so it cannot reach folder_ and reads this static copy
    // instead. Its own path string is static too, because the returned pointer must outlive the
    // call; the next call overwrites it.
    static std::string folder;
    folder = folder_;
    LEAGUE_SetPathHook([](const char *name) {
        static std::string path;
        path = folder + "/" + name;
        return path.c_str();
    });
    for (int32_t mode : {0, 1}) {
        // CAM_LoadFiles chooses its pair of files by playMode: 0 gives the game's cameras and 1
        // the derby's.
        gMatch.playMode = uint8_t(mode);
        const CameraSet set = mode ? DerbyCameraSet() : GameCameraSet();
        ASSERT_EQ(CAM_LoadFiles(), 1) << mode;
        ASSERT_EQ(CAM_DefCount(), int32_t(set.defs.size()));
        for (const char *name : kCamRequiredNames)
            EXPECT_GE(CAM_FindDef(name), 0) << name;
        EXPECT_EQ(std::memcmp(&CAM_PhaseTable(), &set.phase, sizeof set.phase), 0);
        const int32_t bat = set.phase.grid[0][0][2];
        EXPECT_EQ(CAM_DefAt(bat)->eye[0], set.defs[size_t(bat)].eye[0]);
        // Loaded once: a second call keeps the same definitions.
        CameraDef *first = CAM_DefAt(0);
        EXPECT_EQ(CAM_LoadFiles(), 1);
        EXPECT_EQ(CAM_DefAt(0), first);
        // Without this the second pass would keep the first kind's definitions, since
        // CAM_LoadFiles leaves a loaded set alone whatever the mode.
        CAM_FreeDefs();
        EXPECT_EQ(CAM_Record().loaded, 0);
        EXPECT_EQ(CAM_DefCount(), 0);
    }
    // The derby's batting views are its own.
    EXPECT_NE(GameCameraSet().defs[0].eye[0], DerbyCameraSet().defs[0].eye[0]);
}

TEST_F(CamFiles, NamesCompareWholeWithinTheirThirtyTwoBytes) {
    CameraSet set = GameCameraSet();
    CameraDef longName = CAMWRITE_BlankDef("");
    // A name may fill its whole field, so a search has to stop at 32 bytes by itself and still
    // tell 32 letters from 33.
    std::memset(longName.name, 'A', 32); // no NUL
    set.defs.push_back(longName);
    ASSERT_TRUE(Load(set));
    // One letter short and one letter over must both miss: a match on a shared prefix is not
    // enough.
    EXPECT_EQ(CAM_FindDef("Home Run0"), -1);
    EXPECT_GE(CAM_FindDef("Home Run01"), 0);
    EXPECT_EQ(CAM_FindDef("Home Run011"), -1);
    EXPECT_EQ(CAM_FindDef(std::string(32, 'A').c_str()), int32_t(set.defs.size()) - 1);
    EXPECT_EQ(CAM_FindDef(std::string(33, 'A').c_str()), -1);
    EXPECT_EQ(CAM_DefAt(-1), nullptr);
    EXPECT_EQ(CAM_DefAt(int32_t(set.defs.size())), nullptr);
}

TEST_F(CamFiles, DamagedFilesAreRefusedNamingTheFile) {
    const CameraSet good = GameCameraSet();
    const std::vector<uint8_t> def = CAMWRITE_DefImage(good.defs);
    const std::vector<uint8_t> pha = CAMWRITE_PhaseImage(good.phase);
    EXPECT_EQ(CAM_CheckFiles(def, pha, "zgamecam.def", "zgamecam.pha"), "");

    const int32_t n = int32_t(good.defs.size());
    // A case damages fresh copies of a good pair and gives a part of the message expected back.
    // Index n is the first one out of range, as the definitions run from 0 to n - 1. The counts
    // tried lie just outside their lists: the random list has room for (308 - 180) / 4 = 32
    // entries and the TV list for (432 - 312) / 4 = 30.
    struct Case {
        const char *name;
        std::function<void(std::vector<uint8_t> &, std::vector<uint8_t> &)> damage;
        const char *message;
    } cases[] = {
        {"one record of 289 bytes", [](auto &d, auto &) { d.resize(289); },
         "zgamecam.def: holds no camera definition"},
        {"a short phase table", [](auto &, auto &p) { p.resize(431); }, "zgamecam.pha: 431 bytes"},
        {"a grid index past the definitions",
         [n](auto &, auto &p) { putle32(p.data() + 4 + 44 * 2 + 4, uint32_t(n)); },
         "zgamecam.pha: the level grid names definition"},
        {"a negative grid index", [](auto &, auto &p) { putle32(p.data() + 4, 0xFFFFFFFFu); },
         "zgamecam.pha: the level grid names definition -1"},
        {"random count 0", [](auto &, auto &p) { putle32(p.data() + 176, 0); },
         "zgamecam.pha: random count 0"},
        {"random count 33", [](auto &, auto &p) { putle32(p.data() + 176, 33); },
         "zgamecam.pha: random count 33"},
        {"a random entry past the definitions",
         [n](auto &, auto &p) { putle32(p.data() + 180, uint32_t(n + 5)); },
         "zgamecam.pha: the random list"},
        {"TV count 31", [](auto &, auto &p) { putle32(p.data() + 308, 31); },
         "zgamecam.pha: TV shot count 31"},
        {"a TV entry past the definitions",
         [n](auto &, auto &p) { putle32(p.data() + 312, uint32_t(n)); },
         "zgamecam.pha: the TV shot list"},
        {"a named shot missing",
         [](auto &d, auto &) {
             // Changing only the first letter's case is enough to lose the shot, so names compare
             // with case.
             for (size_t at = 288; at + 288 <= d.size(); at += 288)
                 if (std::strcmp(reinterpret_cast<char *>(d.data() + at + 256), "RevSpec1") == 0)
                     d[at + 256] = 'r';
         },
         "zgamecam.def: no definition named \"RevSpec1\""},
        {"definitions cut off before the named ones", [](auto &d, auto &) { d.resize(288 * 40); },
         "zgamecam.pha: the random list"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> d = def, p = pha;
        c.damage(d, p);
        const std::string why = CAM_CheckFiles(d, p, "zgamecam.def", "zgamecam.pha");
        EXPECT_NE(why.find(c.message), std::string::npos) << c.name << ": " << why;
    }
}

TEST(CamFilesDeathTest, ARefusedPairIsFatalWithTheFilesName) {
    const CameraSet set = GameCameraSet();
    std::vector<uint8_t> pha = CAMWRITE_PhaseImage(set.phase);
    putle32(pha.data() + 176, 0);
    // The statement runs in a child process that must exit with code 3. This test has no fixture,
    // so the memory manager is started inside the statement.
    EXPECT_EXIT(
        {
            initmemmansize(400, 8 << 20);
            CAM_LoadImages(CAMWRITE_DefImage(set.defs), pha, "zgamecam.def", "zgamecam.pha");
        },
        ::testing::ExitedWithCode(3), "CAM_LoadFiles - zgamecam.pha: random count 0");
}

TEST_F(CamFiles, AFileOfMoreThanSixtyRecordsLoadsFiftyNine) {
    CameraSet set = GameCameraSet();
    // The name is made from the size before the push, so an added definition's number is also its
    // index: Extra58 is the last one kept and Extra59 the first one dropped.
    while (set.defs.size() < 70) {
        char name[32];
        std::snprintf(name, sizeof name, "Extra%zu", set.defs.size());
        set.defs.push_back(CAMWRITE_BlankDef(name));
    }
    ASSERT_TRUE(Load(set));
    EXPECT_EQ(CAM_DefCount(), kCamDefSlots - 1);
    EXPECT_EQ(CAM_FindDef("Extra58"), 58);
    EXPECT_EQ(CAM_FindDef("Extra59"), -1);
}

TEST_F(CamFiles, ReferenceCodesNameTheBallTheFiguresAndNothingElse) {
    // The coordinates differ from point to point, so a code that answered with the wrong point
    // would give the wrong number.
    gMatch.ball.ballPos = FieldPoint{-10, 20, 30};
    gMatch.ball.landingPos = FieldPoint{-3000, 0, 2500};
    gMatch.ball.groundTarget = FieldPoint{-3100, 0, 2600};
    gMatch.figPitcher = &gMatch.players[1];
    gMatch.players[1].posX = -684, gMatch.players[1].posZ = 684;
    // The codes count chasers from 1 and the array from 0, so CAMREF_CHASER2 reads chasers[1].
    // CAMREF_LAUNCHER reads prevHolder.
    gMatch.chasers[1] = &gMatch.players[12];
    gMatch.players[12].posX = 77;
    gMatch.prevHolder = &gMatch.players[3];
    gMatch.players[3].posZ = 99;
    EXPECT_EQ(CAM_ResolveRef(CAMREF_BALL)->y, 20);
    EXPECT_EQ(CAM_ResolveRef(CAMREF_LANDING)->x, -3000);
    EXPECT_EQ(CAM_ResolveRef(CAMREF_AFTERLANDING)->z, 2600);
    EXPECT_EQ(CAM_ResolveRef(CAMREF_PITCHER)->z, 684);
    EXPECT_EQ(CAM_ResolveRef(CAMREF_CHASER2)->x, 77);
    EXPECT_EQ(CAM_ResolveRef(CAMREF_LAUNCHER)->z, 99);
    // Empty figure words, code 0 and codes past the table name no point.
    for (int32_t code :
         {0, int32_t(CAMREF_RECEIVER), int32_t(CAMREF_THROWER), int32_t(CAMREF_HOLDER), 23, -1})
        EXPECT_EQ(CAM_ResolveRef(code), nullptr) << code;
    // The catch point: where the predicted path comes down through height 160.
    for (int k = 0; k < kBallPathTicks; ++k)
        gMatch.ball.pathTable[k] = FixPoint{-k << 16, (400 - 4 * k) << 16, (2 * k) << 16};
    // Path points are 16.16 fixed point and the answer is in whole units. At k = 60 the height is
    // exactly 160 and does not count yet; at k = 61 it is 156, giving x = -61 and z = 2 x 61 =
    // 122.
    const FieldPoint *c = CAM_ResolveRef(CAMREF_CATCHPOINT);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->x, -61); // 400 - 4k < 160 first at k = 61
    EXPECT_EQ(c->z, 122);
    // A path that never comes down answers the landing point.
    for (int k = 0; k < kBallPathTicks; ++k)
        gMatch.ball.pathTable[k] = FixPoint{0, 900 << 16, 0};
    EXPECT_EQ(CAM_ResolveRef(CAMREF_CATCHPOINT)->x, -3000);
}

} // namespace
