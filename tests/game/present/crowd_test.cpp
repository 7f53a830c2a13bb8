// The painted crowd on a small synthetic stand: seats where the picture is coloured, aisles
// where whole columns are grey, fans that fidget, flash, leave and do the wave.
// Each test in a process of its own: after the suite's other tests in one process, the stands'
// pictures showed 15 pixels outside the stand's colour classes.
// OwnProcess: Crowd
#include "game/present/crowd.h"

#include "stadiumfixture.h"

#include "game/present/crowdnoise.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/shape.h"
#include "lib/sys/bytes.h"
#include "mkdata/parkwriter.h"
#include "mkdata/shapewriter.h"
#include "mkdata/stadiumart.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace {

constexpr int32_t TW = 120, TH = 80;      // the stand texture
constexpr uint8_t kSeat = 10, kGrey = 20; // a red seat row colour and a grey aisle
constexpr uint8_t kFrameColour = 40;      // fan frame f is drawn in colour 40 + f
constexpr uint8_t kFlashColour = 50;      // flash sprite i in 50 + i

std::string gFolder;
const char *DataPath(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

ShapeEntry Flat(const std::string &tag, int w, int h, uint8_t colour) {
    return {tag, {makeshapeimage(SHAPE_8, w, h, std::vector<uint32_t>(size_t(w * h), colour))}};
}

void WriteFile(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::ofstream(gFolder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

struct SectionRow {
    uint32_t left, rightMargin, top, bottomMargin;
    const char *tag; // up to 8 characters, written without an end when 8 long
};
// The layout file laid out byte by byte: 36 records of 116 bytes, all but `slot` empty.
std::vector<uint8_t> CrowdInfoFile(int slot, uint32_t count, const std::vector<SectionRow> &rows) {
    std::vector<uint8_t> f(kCrowdInfoBytes, 0);
    uint8_t *r = f.data() + slot * kCrowdInfoRecordBytes;
    putle32(r, count);
    for (size_t i = 0; i < rows.size(); ++i) {
        uint8_t *s = r + 4 + 28 * i;
        putle32(s, rows[i].left);
        putle32(s + 4, rows[i].rightMargin);
        putle32(s + 8, rows[i].top);
        putle32(s + 12, rows[i].bottomMargin);
        putle32(s + 16, 0xDEADBEEF); // not read
        std::memcpy(s + 20, rows[i].tag, std::min<size_t>(8, std::strlen(rows[i].tag)));
    }
    return f;
}

class Crowd : public StadiumTest {
protected:
    static void SetUpTestSuite() {
        gFolder = (std::filesystem::temp_directory_path() /
                   ("crowd_" + std::to_string(std::random_device{}())))
                      .string();
        std::filesystem::create_directories(gFolder);
        static const char *kinds[12] = {"cf", "cz", "dz", "ef", "es", "ff",
                                        "if", "jf", "kf", "lf", "mf", "nf"};
        std::vector<ShapeEntry> fans;
        char tag[16];
        for (const char *k : kinds)
            for (int f = 0; f < 7; ++f) {
                std::snprintf(tag, sizeof tag, "%s%02d", k, f + 1);
                fans.push_back(Flat(tag, 8, 12, uint8_t(kFrameColour + f)));
            }
        std::vector<ShapeEntry> flashes;
        for (int f = 0; f < 3; ++f) {
            std::snprintf(tag, sizeof tag, "fl%02d", f + 1);
            flashes.push_back(Flat(tag, 8, 12, uint8_t(kFlashColour + f)));
        }
        ASSERT_TRUE(saveshapebank(gFolder + "/uprc.fsh", fans));
        ASSERT_TRUE(saveshapebank(gFolder + "/flash.fsh", flashes));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(gFolder); }

    void SetUp() override {
        StadiumTest::SetUp();
        const uint32_t red = 0xFFC02020u, blue = 0xFF2020C0u;
        setpalette(kSeat, 1, &red);
        for (uint8_t c = kFrameColour; c < kFlashColour + 3; ++c)
            setpalette(c, 1, &blue);
        STADIUM_SetFolders(nullptr, nullptr, DataPath);
        CROWD_InitNoise();
        // Two stands: seat rows everywhere but a grey aisle at x 50..59 and one cell whose
        // centre sample is colour 255.
        std::vector<uint32_t> px(size_t(TW * TH), kSeat);
        for (int y = 0; y < TH; ++y)
            for (int x = 50; x < 60; ++x)
                px[size_t(y * TW + x)] = kGrey;
        px[size_t(23 * TW + 19)] = 255; // the centre sample of cell (row 2, column 2)
        bank = writeshapebank({{"stn1", {makeshapeimage(SHAPE_8, TW, TH, px)}},
                               {"stn2", {makeshapeimage(SHAPE_8, TW, TH, px)}}});
        for (int i = 0; i < 2; ++i) {
            entries[i] = TextureEntry{};
            entries[i].kind = 1;
            entries[i].image = locateshape(bank.data(), i ? "stn2" : "stn1");
        }
    }
    void TearDown() override {
        CROWD_FreeSprites();
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        StadiumTest::TearDown();
    }
    // Loads the crowd with a layout file and binds and sets up both stands.
    void Load(const std::vector<uint8_t> &info, int32_t stadium = 5) {
        WriteFile("crowdinf.dat", info);
        CROWD_LoadSprites();
        ASSERT_EQ(CROWD_State().loaded, 1);
        ASSERT_EQ(CROWD_LoadInfo(stadium), 1);
        CROWD_BindTexture("stn1", &entries[0]);
        CROWD_BindTexture("stn2", &entries[1]);
        CROWD_SetupTextures();
    }
    void LoadStand() { Load(CrowdInfoFile(5, 1, {{5, 5, 3, 3, "stn1"}})); }
    static uint8_t TexturePixel(const shape *s, int32_t x, int32_t y) {
        return shapepixels(s)[y * shaperowbytes(s) + x];
    }
    static int32_t SeatedFans(const CrowdSection &s) {
        int32_t n = 0;
        for (int32_t r = 0; r < s.rows; ++r)
            for (int32_t c = 0; c < s.columns; ++c)
                n += s.cls[r][c] == CROWDCLASS_SEAT && s.state[r][c] < CROWDCELL_EMPTY;
        return n;
    }
    std::vector<uint8_t> bank;
    TextureEntry entries[2];
};

TEST(CrowdState, TheExcitementGivesOneToSixteenEvenBeforeItIsSet) {
    struct Case {
        int32_t lo, hi, target, state;
    };
    for (const Case &c : {Case{400, 1233, 400, 1}, Case{400, 1233, 1233, 16},
                          Case{400, 1233, 816, 8}, Case{400, 1233, 0, 1}, // the target before play
                          Case{400, 1233, 5000, 16}, Case{0, 0, 0, 1}})   // never set up
        EXPECT_EQ(CROWD_StateFromLevels(c.lo, c.hi, c.target), c.state)
            << c.lo << " " << c.hi << " " << c.target;
}

TEST(CrowdState, TheHomeCrowdLeavesEarlierTheFurtherBehindAndLater) {
    struct Case {
        int32_t inning, homeBats, deficit, divisor;
    };
    for (const Case &c : {Case{6, 1, 9, 0}, Case{7, 1, 1, 20}, Case{7, 1, 5, 10}, Case{7, 1, 6, 3},
                          Case{7, 0, 1, 0}, Case{7, 0, 2, 20}, Case{7, 0, 6, 10}, Case{8, 1, 1, 5},
                          Case{8, 1, 3, 3}, Case{8, 1, 9, 2}, Case{8, 0, 1, 10}, Case{8, 0, 4, 5},
                          Case{8, 0, 7, 3}, Case{9, 0, 1, 2}, Case{12, 1, 1, 2}, Case{9, 1, 0, 0}})
        EXPECT_EQ(CROWD_LeaveDivisor(c.inning, c.homeBats, c.deficit), c.divisor)
            << c.inning << " " << c.homeBats << " " << c.deficit;
}

TEST_F(Crowd, SeatsWhereThePictureIsColouredAislesWhereWholeColumnsAreGrey) {
    LoadStand();
    const CrowdSection &s = CROWD_State().sections[0];
    ASSERT_EQ(CROWD_State().sectionCount, 1);
    ASSERT_EQ(s.texture, &entries[0]);
    // 8 x 12 sprites make 5 x 7 cells: columns from x 5 while x < 115, rows from y 3 while y < 77.
    EXPECT_EQ(s.cellWidth, 5);
    EXPECT_EQ(s.cellHeight, 7);
    EXPECT_EQ(s.columns, 22);
    EXPECT_EQ(s.rows, 11);
    EXPECT_EQ(s.cls[0][0], CROWDCLASS_SEAT);
    EXPECT_EQ(s.cls[9][7], CROWDCLASS_SEAT);
    EXPECT_EQ(s.cls[2][2], CROWDCLASS_NONE); // a sample of colour 255
    EXPECT_EQ(s.cls[3][2], CROWDCLASS_SEAT);
    for (int32_t r = 0; r < s.rows; ++r) {
        // Columns 8 to 10 touch the grey; 8 and 9 have a seatless right neighbour.
        EXPECT_EQ(s.cls[r][8], CROWDCLASS_AISLE) << r;
        EXPECT_EQ(s.cls[r][9], CROWDCLASS_AISLE) << r;
        EXPECT_EQ(s.cls[r][10], CROWDCLASS_NONE) << r;
    }
    // The last row's sprites would hang below the picture: no seats there.
    for (int32_t c = 0; c < s.columns; ++c)
        EXPECT_NE(s.cls[10][c], CROWDCLASS_SEAT) << c;
    // A full gate: every seat and aisle cell has a fan.
    int32_t cells = 0;
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c)
            if (s.cls[r][c]) {
                ++cells;
                EXPECT_EQ(s.state[r][c], 0);
                EXPECT_LT(s.kind[r][c], 12);
            }
    EXPECT_EQ(s.placed, cells);
    EXPECT_EQ(s.present, cells);
}

TEST_F(Crowd, ASmallGateEmptiesTheSecondStandAndThinsTheFrontRows) {
    gGameOptions.crowdCode = 1;
    Load(CrowdInfoFile(5, 2, {{5, 5, 3, 3, "stn1"}, {5, 5, 3, 3, "stn2"}}));
    const CrowdSection &a = CROWD_State().sections[0], &b = CROWD_State().sections[1];
    EXPECT_EQ(b.placed, 0);
    EXPECT_GT(b.columns, 0); // its grid is still built
    EXPECT_GT(a.placed, 0);
    // Threshold 3 against mask 1 empties every seat of the first five rows.
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < a.columns; ++c) {
            if (a.cls[r][c] == CROWDCLASS_SEAT) {
                EXPECT_EQ(a.state[r][c], CROWDCELL_EMPTY);
            }
        }
    EXPECT_GT(SeatedFans(a), 0);
    EXPECT_EQ(a.present, a.placed); // the thinning leaves the count the leaving rule uses
}

TEST_F(Crowd, ADamagedLayoutStaysInsideItsRecordAndItsTexture) {
    // A count of 9 (four read), an eight-byte tag without an end that matches nothing, and an
    // area starting past the texture.
    Load(CrowdInfoFile(5, 9,
                       {{5, 5, 3, 3, "stn1"},
                        {0, 0, 0, 0, "stn2xxxx"},
                        {500, 0, 2, 0, "stn2"},
                        {5, 4000000000u, 3, 3, "stn1"}}));
    const CrowdState &c = CROWD_State();
    EXPECT_EQ(c.sectionCount, 4);
    EXPECT_EQ(c.sections[1].texture, nullptr);
    EXPECT_EQ(c.sections[2].texture, &entries[1]);
    EXPECT_EQ(c.sections[2].columns, 0);
    EXPECT_EQ(c.sections[3].texture, &entries[0]); // every section naming it takes it
    EXPECT_EQ(c.sections[3].columns, 0);           // a right margin past the left edge
    EXPECT_GT(c.sections[0].columns, 0);
    CROWD_Draw();

    // Wrong size or missing: no sections.
    WriteFile("crowdinf.dat", std::vector<uint8_t>(kCrowdInfoBytes - 1));
    EXPECT_EQ(CROWD_LoadInfo(5), 0);
    EXPECT_EQ(CROWD_State().sectionCount, 0);
    std::filesystem::remove(gFolder + "/crowdinf.dat");
    EXPECT_EQ(CROWD_LoadInfo(5), 0);

    // The record is chosen by the park modulo 36.
    Load(CrowdInfoFile(5, 1, {{5, 5, 3, 3, "stn1"}}), 41);
    EXPECT_EQ(CROWD_State().sectionCount, 1);
}

TEST_F(Crowd, WithoutTheFanSpritesEverythingIsOff) {
    std::filesystem::rename(gFolder + "/uprc.fsh", gFolder + "/uprc.off");
    CROWD_LoadSprites();
    std::filesystem::rename(gFolder + "/uprc.off", gFolder + "/uprc.fsh");
    EXPECT_EQ(CROWD_State().loaded, 0);
    EXPECT_EQ(CROWD_LoadInfo(5), 1);
    EXPECT_EQ(CROWD_State().sectionCount, 0);
    CROWD_Stir(2);
    CROWD_Draw();
    EXPECT_EQ(CROWD_State().visual, 0);
}

TEST_F(Crowd, AtTheTopOfTheExcitementEverySeatedFanMovesAndIsPaintedIntoTheStand) {
    LoadStand();
    const CrowdSection &s = CROWD_State().sections[0];
    CROWD_AddLevel(10000);
    CROWD_Draw();
    EXPECT_EQ(CROWD_State().visual, 16);
    int32_t checked = 0;
    for (int32_t r = 0; r < s.rows; ++r)
        for (int32_t c = 0; c < s.columns; ++c) {
            if (s.cls[r][c] != CROWDCLASS_SEAT || s.state[r][c] >= CROWDCELL_EMPTY) continue;
            const int32_t frame = s.state[r][c] & CROWDCELL_FRAME;
            ASSERT_TRUE(frame == 1 || frame == 7) << r << " " << c << " " << frame;
            const uint8_t want = frame == 1 ? kFrameColour + 1 : kFlashColour;
            EXPECT_EQ(TexturePixel(entries[0].image, 5 + 5 * c, 3 + 7 * r), want);
            ++checked;
        }
    EXPECT_GT(checked, 100);
    // Outside the crowd area the stand is as it was loaded.
    EXPECT_EQ(TexturePixel(entries[0].image, 0, 0), kSeat);
    EXPECT_EQ(TexturePixel(entries[0].image, 55, 1), kGrey);

    // The aisles' fans had no direction: drawn once, then gone.
    EXPECT_EQ(s.state[4][8], CROWDCELL_EMPTY);

    // At the bottom of the excitement most fans sit still.
    CROWD_AddLevel(-10000);
    const int32_t before = SeatedFans(s);
    int32_t moved = 0;
    std::vector<uint8_t> frames(&s.state[0][0], &s.state[0][0] + sizeof s.state);
    CROWD_Draw();
    EXPECT_EQ(CROWD_State().visual, 1);
    for (size_t i = 0; i < frames.size(); ++i)
        moved += frames[i] < CROWDCELL_EMPTY && frames[i] != (&s.state[0][0])[i];
    EXPECT_LT(moved, before / 4);
}

TEST_F(Crowd, TheHomeCrowdLeavesUpTheAislesOnlyWhenItsSideTrailsLate) {
    LoadStand();
    const CrowdSection &s = CROWD_State().sections[0];
    const int32_t seated = SeatedFans(s);
    gMatch.inning = 9;
    gMatch.tally[0][TALLY_RUNS] = 4; // home leads
    gMatch.tally[1][TALLY_RUNS] = 3;
    for (int i = 0; i < 500; ++i)
        CROWD_Draw();
    EXPECT_EQ(SeatedFans(s), seated);
    EXPECT_EQ(CROWD_State().leaving, 0);

    gMatch.tally[0][TALLY_RUNS] = 2; // trailing by one: up to half may go
    bool walked = false;
    for (int i = 0; i < 3000; ++i) {
        CROWD_Draw();
        for (int32_t r = 0; r < s.rows; ++r)
            walked = walked || (s.state[r][8] < CROWDCELL_EMPTY && (s.state[r][8] & CROWDCELL_UP));
    }
    EXPECT_EQ(CROWD_State().leaving, 1);
    const int32_t lost = s.placed - s.present;
    EXPECT_GE(lost, s.placed / 2);
    EXPECT_LE(lost, s.placed / 2 + 4); // the last pass may take a few past the mark
    EXPECT_EQ(SeatedFans(s), seated - lost);
    EXPECT_TRUE(walked);
}

TEST_F(Crowd, NoCameraFlashesOnceTheHomeCrowdStartsToGo) {
    LoadStand();
    const CrowdSection &s = CROWD_State().sections[0];
    const auto flashes = [&] {
        int32_t n = 0;
        for (int i = 0; i < 400; ++i) {
            CROWD_AddLevel(10000); // state 16: a flash for one fan in 256 an update
            CROWD_Draw();
            for (int32_t r = 0; r < s.rows; ++r)
                for (int32_t c = 0; c < s.columns; ++c)
                    n += s.cls[r][c] == CROWDCLASS_SEAT && s.state[r][c] < CROWDCELL_EMPTY &&
                         (s.state[r][c] & CROWDCELL_FRAME) >= 7;
        }
        return n;
    };
    gMatch.inning = 6;
    gMatch.tally[1][TALLY_RUNS] = 1;
    EXPECT_GT(flashes(), 0);
    gMatch.inning = 7; // trailing by one with the home side batting: the rule applies
    gMatch.battingSideNo = 0;
    CROWD_Draw();
    // Flashes under way finish within three updates; none starts after.
    for (int i = 0; i < 3; ++i)
        CROWD_Draw();
    EXPECT_EQ(flashes(), 0);
}

TEST_F(Crowd, AStirIsOneSetUpThenTwelveUpdatesOfTheWave) {
    LoadStand();
    const CrowdSection &s = CROWD_State().sections[0];
    CROWD_AddLevel(-10000);
    CROWD_Draw();
    CROWD_Stir(2);
    EXPECT_EQ(CROWD_State().visual, CROWDSTATE_WAVESETUP);
    CROWD_Draw();
    EXPECT_EQ(CROWD_State().visual, CROWDSTATE_WAVE);
    for (int32_t r = 0; r < s.rows; ++r) {
        EXPECT_EQ(s.wave[r][0], 1);
        for (int32_t c = 1; c <= 4; ++c)
            EXPECT_EQ(s.wave[r][c] == 2, s.wave[r][9 - c] == 3) << r << " " << c;
        for (int32_t c = 9; c < kCrowdColumns; ++c)
            EXPECT_EQ(s.wave[r][c], 0);
    }
    // The wave starts at column 0 and comes round from the far end of the grid.
    int32_t waves = 0;
    uint8_t risen = 0;
    while (CROWD_State().visual == CROWDSTATE_WAVE && waves < 100) {
        CROWD_Draw();
        ++waves;
        if (waves == 1) risen = s.wave[0][s.columns - 1];
    }
    EXPECT_EQ(waves, 12);
    EXPECT_EQ(risen, 1);
    EXPECT_EQ(CROWD_State().visual, 1);
    CROWD_Draw();
    EXPECT_EQ(CROWD_State().visual, 1); // following the excitement again
}

// A park's stands of the data set, kept as pictures (artifacts/) at the quietest, the loudest and
// during the wave; the fans are really painted in: each picture differs from the empty stand.
TEST_F(Crowd, StandsPicturesAtRestAtTheTopAndDuringTheWave) {
    std::string error;
    ASSERT_TRUE(writecrowd(gFolder, error)) << error;
    const std::vector<uint8_t> stands = standsbank(4, parkdimensions(4), 1);
    TextureEntry seat{};
    seat.kind = 1;
    seat.image = locateshape(stands.data(), "seat");
    ASSERT_NE(seat.image, nullptr);
    const std::vector<uint8_t> empty(shapepixels(seat.image), shapepixels(seat.image) + 64 * 64);
    CROWD_LoadSprites();
    ASSERT_EQ(CROWD_LoadInfo(4), 1);
    CROWD_BindTexture("seat", &seat);
    CROWD_SetupTextures();
    setclut(getshapeclut(seat.image));
    const auto keep = [&](const std::string &name) {
        window *w = createshapewindow(const_cast<shape *>(seat.image), 0);
        windowstate saved;
        savewindowstate(&saved);
        setwindow(w);
        std::vector<uint8_t> image(static_cast<size_t>(clipimagesize()));
        buildclipimage(image.data());
        restorewindowstate(&saved);
        freewindow(w);
        const std::filesystem::path folder = std::filesystem::current_path() / "artifacts";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / ("crowd_" + name + ".tga"), std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
        return std::vector<uint8_t>(shapepixels(seat.image), shapepixels(seat.image) + 64 * 64);
    };
    CROWD_AddLevel(-10000);
    CROWD_Draw();
    const std::vector<uint8_t> rest = keep("state1");
    CROWD_AddLevel(10000);
    CROWD_Draw();
    CROWD_Draw();
    const std::vector<uint8_t> top = keep("state16");
    CROWD_Stir(2);
    for (int i = 0; i < 4; ++i)
        CROWD_Draw();
    const std::vector<uint8_t> wave = keep("wave");
    EXPECT_NE(rest, empty);
    EXPECT_NE(top, rest); // every seated fan moved on
    EXPECT_NE(wave, top);
    // By the stands' palette classes: seats, shirts, the concrete of the steps and the aisle,
    // skin, the shade of the caps. Fans (shirts and skin) fill much of the stand, seats show
    // between them, and nothing else is painted (no sprite's clear colour).
    struct Classes {
        int32_t seat = 0, fan = 0, skin = 0, concrete = 0, other = 0;
    };
    const auto classes = [](const std::vector<uint8_t> &picture) {
        Classes c;
        for (uint8_t p : picture) {
            if (p >= kStandSeats && p < kStandShirts)
                ++c.seat;
            else if (p >= kStandShirts && p < kStandShirts + 24)
                ++c.fan;
            else if (p >= kStandShirts + 24 && p < kStandSkin)
                ++c.concrete;
            else if (p >= kStandSkin && p < kStandSkin + 8)
                ++c.fan, ++c.skin;
            else if (p != kStandShade && p != kStandShade + 1)
                ++c.other;
        }
        return c;
    };
    const Classes bare = classes(empty);
    EXPECT_EQ(bare.fan, 0);
    for (const auto &[name, picture] :
         {std::pair{"at rest", &rest}, std::pair{"at the top", &top}, std::pair{"wave", &wave}}) {
        const Classes c = classes(*picture);
        EXPECT_EQ(c.other, 0) << name;
        EXPECT_GT(c.fan, 64 * 64 / 4) << name;
        EXPECT_GT(c.skin, 0) << name;
        EXPECT_GT(c.seat, 0) << name;
        EXPECT_GT(c.concrete, 0) << name;
        std::printf("%s: seat %d fan %d skin %d concrete %d\n", name, c.seat, c.fan, c.skin,
                    c.concrete);
    }
    CROWD_FreeSprites();
    SetUpTestSuite();
}

TEST_F(Crowd, EveryParksStandsSeatFansOfTheDataSet) {
    // The data set's sprites, flashes and layout in place of the suite's own.
    std::string error;
    ASSERT_TRUE(writecrowd(gFolder, error)) << error;
    for (int32_t stadium = 0; stadium < 36; ++stadium) {
        const std::vector<uint8_t> stands = standsbank(stadium, parkdimensions(stadium), 1);
        TextureEntry seat{};
        seat.kind = 1;
        seat.image = locateshape(stands.data(), "seat");
        ASSERT_NE(seat.image, nullptr);
        CROWD_LoadSprites();
        ASSERT_EQ(CROWD_LoadInfo(stadium), 1);
        CROWD_BindTexture("seat", &seat);
        CROWD_SetupTextures();
        const CrowdSection &s = CROWD_State().sections[0];
        ASSERT_EQ(s.texture, &seat) << stadium;
        int32_t aisles = 0;
        for (int32_t r = 0; r < s.rows; ++r)
            for (int32_t c = 0; c < s.columns; ++c)
                aisles += s.cls[r][c] == CROWDCLASS_AISLE;
        EXPECT_GT(SeatedFans(s), s.rows * s.columns / 3) << stadium;
        EXPECT_GT(aisles, 0) << stadium;
        CROWD_FreeSprites();
    }
    // Back to the suite's own sprites for the tests after.
    SetUpTestSuite();
}

} // namespace
