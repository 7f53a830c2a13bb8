/*
 * Checks the stadium information screen from its parts up to a whole visit. The first tests need
 * no screen: they feed park numbers to the bank naming and the stadium table, and step a
 * StadInfoState by ticks through its timed reveal. The StadiumInfoScreen fixture then writes a
 * small picture archive to a temporary directory and points the front end's file lookup at it. On
 * top of that, one test loads and frees the pictures directly and another runs the screen with a
 * scripted key. Both compare free memory before and after, so a bank left loaded fails them.
 */
#include "game/screens/stadinfo.h"

#include "game/frontend/stadiums.h"
#include "game/league/stats.h"
#include "lib/gfx/shape.h"
#include "mkdata/archivewriter.h"
#include "mkdata/shapewriter.h"
#include "screenfixture.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

namespace {

// The number wraps before it is multiplied: 35 becomes 35 % 34 = 1, then 10, padded to four digits
// as "0010.fsh". Parks 34 and 35 therefore share the banks of parks 0 and 1.
TEST(StadiumInfoBanks, TenTimesTheStadiumModulo34) {
    const std::pair<int32_t, const char *> cases[] = {
        {0, "0000.fsh"}, {1, "0010.fsh"}, {33, "0330.fsh"}, {34, "0000.fsh"}, {35, "0010.fsh"}};
    for (const auto &[stadium, want] : cases) {
        char name[16];
        FESTADINFO_BankName(stadium, name);
        EXPECT_STREQ(name, want) << stadium;
    }
}

// What is left over from one line counts towards the next, so only the total is rounded up: 52,424
// units at 70 a tick take 749 ticks, where rounding each line would give 8 * 94 = 752. Eight lines
// bring the count to ten, so a fresh state already has two revealed.
TEST(StadiumInfoTiming, LinesThenPicturesAtTheirRates) {
    StadInfoState s;
    s.redraw = 0;
    int32_t ticks = 0, redraws = 0;
    while (s.revealed < 10) {
        FESTADINFO_Advance(&s, 1);
        ++ticks;
        redraws += s.redraw;
        // Advance raises the flag and the caller lowers it. Left up, it would be counted again on
        // each later tick.
        s.redraw = 0;
    }
    // 8 fact lines of 6,553 units at 70 a tick.
    EXPECT_EQ(ticks, (8 * STADINFO_LINE + STADINFO_LINERATE - 1) / STADINFO_LINERATE);
    EXPECT_EQ(redraws, 8) << "one redraw a new line";
    // The leftover of a picture is dropped, unlike that of a line: 65,535 units at 360 a tick need
    // 183 ticks, so five pictures need 915.
    int32_t pictureTicks = 0;
    while (!s.picturesDone) {
        FESTADINFO_Advance(&s, 1);
        ++pictureTicks;
    }
    // Five pictures of 65,535 units at 360 a tick, each begun afresh.
    EXPECT_EQ(pictureTicks, 5 * ((65535 + STADINFO_PICTURERATE - 1) / STADINFO_PICTURERATE));
    EXPECT_EQ(s.shown, 5);
    // A long frame reveals no more than the ten lines.
    StadInfoState t;
    FESTADINFO_Advance(&t, 100000);
    EXPECT_EQ(t.revealed, 10);
}

TEST(StadiumTable, EveryParkHasItsFactsAndOutsideNumbersAreChecked) {
    for (int32_t i = 0; i < STADIUM_COUNT; ++i) {
        const StadiumInfo &s = STADIUM_Info(i);
        const std::string joined =
            s.name2[0] ? std::string(s.name1) + " " + s.name2 : std::string(s.name1);
        EXPECT_EQ(joined, STADIUM_Name(i)) << "the two lines are the grid's name";
        EXPECT_LT(s.surface, 4u) << i;
        EXPECT_GE(s.left, 300u);
        EXPECT_GE(s.center, s.left) << i;
        EXPECT_GE(s.center, s.right) << i;
        // The grid has twelve parks to a row and the last two of each row are hidden: 10, 11, 22,
        // 23, 34 and 35.
        EXPECT_EQ(STADIUM_Hidden(i), i % 12 >= 10) << i;
    }
    EXPECT_EQ(STADIUM_Checked(35, 0), 35);
    // 36 is the first number past the table. The second argument is a team, whose home park
    // replaces a number out of range at either end.
    EXPECT_EQ(STADIUM_Checked(36, 7), GAME_TeamHomeStadium(7));
    EXPECT_EQ(STADIUM_Checked(-1, 20), GAME_TeamHomeStadium(20));
}

// The screen over a picture archive built with the data set's writers: bank "0000" holds five
// pictures of different widths, so which went where can be told.
class StadiumInfoScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The random suffix keeps runs at the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("stadinfo" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::vector<ShapeEntry> shapes;
        // Widths run 10, 12, 14, 16, 18 in tag order, so a width identifies its picture after
        // loading.
        int width = 10;
        for (const char *tag : {"1pic", "2pic", "3pic", "4pic", "5pic"}) {
            shapes.push_back({tag,
                              {makeshapeimage(SHAPE_16, width, 4,
                                              std::vector<uint32_t>(size_t(width) * 4, 7))}});
            width += 2;
        }
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(buildarchive(
            ArchiveForm::bigf, {{"0000.fsh", writeshapebank(shapes), DataKind::raw}}, image, error))
            << error;
        path() = (dir / "zsinf.big").string();
        ASSERT_TRUE(writedatafile(path(), image, DataKind::archive, error)) << error;
        FEServices services = FE_Services();
        // The callback ignores the name it is given, so whatever file is asked for, this archive
        // is found. It captures nothing, which is why the path is reached through a static
        // function; the returned pointer also stays valid after the call.
        services.frontendPath = [](const char *) { return path().c_str(); };
        FE_SetServices(services);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    static std::string &path() {
        static std::string p;
        return p;
    }
    std::filesystem::path dir;
};

TEST_F(StadiumInfoScreen, Park34ShowsBank0000InLookupOrder) {
    StadInfoState s;
    const int32_t before = totalfreemem();
    ASSERT_TRUE(FESTADINFO_LoadPictures(34, &s));
    const int32_t widths[] = {10, 16, 14, 12, 18}; // 1pic 4pic 3pic 2pic 5pic
    for (int i = 0; i < STADINFO_PICTURES; ++i)
        EXPECT_EQ(s.pictures[i].width, widths[i]) << i;
    FESTADINFO_FreePictures(&s);
    EXPECT_EQ(totalfreemem(), before);
    // Park 2 asks for "0020.fsh". Freeing after the failed load must be harmless and leave no
    // memory held.
    EXPECT_FALSE(FESTADINFO_LoadPictures(2, &s)) << "no bank 0020 in the archive";
    FESTADINFO_FreePictures(&s);
    EXPECT_EQ(totalfreemem(), before);
}

TEST_F(StadiumInfoScreen, LeavingMidRevealFreesTheBankAndRestoresTheMusic) {
    GAME_SetStadium(34);
    const int32_t before = totalfreemem();
    Tap(100, FEBTN_BACK);
    FESTADINFO_Screen(FESLOT_STADIUMINFO);
    // Back is pressed at tick 100, while the fact lines alone need 749, so the screen must have
    // left before the reveal was done.
    EXPECT_LT(timerticks() - Record().start, 200u);
    EXPECT_EQ(totalfreemem(), before);
    // Only the first and last three sounds are fixed; those between depend on how far the reveal
    // got. The park's music is its number plus 8, here 42, and music 3 returns on leaving.
    const std::vector<std::pair<int32_t, int32_t>> head(Record().sounds.begin(),
                                                        Record().sounds.begin() + 3);
    const std::vector<std::pair<int32_t, int32_t>> wantHead = {
        {FESOUND_MUSICOFF, -1}, {FESOUND_MUSIC, 34 + 8}, {FESOUND_ENTER, -1}};
    EXPECT_EQ(head, wantHead);
    const std::vector<std::pair<int32_t, int32_t>> tail(Record().sounds.end() - 3,
                                                        Record().sounds.end());
    const std::vector<std::pair<int32_t, int32_t>> wantTail = {
        {FESOUND_LEAVE, -1}, {FESOUND_MUSICOFF, -1}, {FESOUND_MUSIC, 3}};
    EXPECT_EQ(tail, wantTail);
}

} // namespace
