// Team select's OPTIONS and LOAD/SAVE in the real program under Xvfb, driven by a second X
// client with the pointer and the keys. Run 1: the quick-options box opens from the strip, is
// scrolled to its volumes and one is set with the pointer; two games are saved under typed
// names with two other clubs chosen. Between the runs the second slot's file is damaged. Run 2:
// other clubs chosen, LOAD on the damaged slot gives the load box's message, LOAD on the first
// brings its clubs back, and the list still names both. Run 3 (as root, the save folder on a
// tmpfs with no room for another save; skipped with its reason where the mount is refused):
// saving over the first slot gives the save's message and leaves its file whole. A game saved
// at team select holds the clubs and the options; no game is in progress there to keep.
// RealClock: HubSaveLoad
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

using Copy = ProgramCopy;
// The walk stays on front-end screens: a key's or a pointer's frames are waited for up to 5 s (at
// load 75 a picture taken after the default 250 ms still showed the pointer where it was).
constexpr int kDrawnBound = 5000;

// Display rectangles: the quick-options box (half-resolution 59, 45, with its black rim 3
// units wide on the left and the top), the load/save box (60, 37) and the message dialog
// (85, 90; 150 x 45 and its buttons).
constexpr int kOptionsX = 59, kOptionsY = 45;
constexpr int kBoxX = 60, kBoxY = 37;

std::vector<uint8_t> Bytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// The pointer away from everything the tests compare (onto the band at the top left); the
// move waits for a frame of the screen drawn after it.
void Park(Copy &c) {
    c.point(4, 4);
}

// The panels of the two clubs (names, logos, places, orderings).
int PanelsDiffer(const Picture &a, const Picture &b) {
    return Differ(a, b, 0, 96, 640, 400);
}

bool Red(int r, int g, int b) {
    return r > 150 && g < 90 && b < 90;
}
bool Yellow(int r, int g, int b) {
    return r > 200 && g > 170 && b < 120;
}
bool Lit(int r, int g, int b) {
    return r + g + b > 60;
}

// The last column of the yellow fill on a volume row (display x), -1 without one.
int FillEnd(const Picture &p, int row) {
    int end = -1;
    for (int y = row; y < row + 8; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t c = p[size_t(y) * kWidth + size_t(x)];
            if (Yellow(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)) && x > end) end = x;
        }
    return end;
}

// A slot row of the load/save box, and its buttons by their place (0 LOAD, 1 SAVE): each
// label's middle (the labels stand at the top of their 15-unit cells, from y + 60, and only
// the label takes the click).
void ClickSlot(Copy &c, int slot) {
    c.click(2 * (kBoxX + 40), 2 * (kBoxY + 15 + 15 * slot + 7));
}
void ClickButton(Copy &c, int place) {
    c.click(2 * (kBoxX + 180), 2 * (kBoxY + 60 + 15 * place + 4));
}

// The pictures of a save: the box as it opened, and its question.
struct SavePictures {
    Picture opened, asked;
};

// SAVE on a slot under a typed name, the question answered with Enter.
SavePictures SaveAs(Copy &c, int slot, const char *name, bool named) {
    SavePictures pictures;
    c.menu(2, 96);
    Park(c);
    pictures.opened = c.shot(std::string("open_") + name);
    ClickSlot(c, slot);
    ClickButton(c, 1);
    if (named) c.key("Return", 120, 500); // overwrite: yes, then the name again
    for (const char *k = name; *k; ++k) {
        const char key[2] = {*k, 0};
        c.key(key);
    }
    c.shot(std::string("name_") + name);
    c.key("Return");
    pictures.asked = c.shot(std::string("ask_") + name);
    c.key("Return", 120, 1000);
    return pictures;
}

// The message dialog's rectangle (display pixels).
int DialogDiffers(const Picture &a, const Picture &b) {
    return Differ(a, b, 2 * 85, 2 * 90, 2 * 235, 2 * 135);
}

// The picture once the box's message stands over its list (opened) in place of the question
// it answered (asked, when given): a failed save or load writes or reads its file first, which
// a loaded machine stretches well past a second. At most 60 s; the picture as it is then.
Picture MessageShot(Copy &c, const std::string &name, const Picture &opened,
                    const Picture *asked = nullptr) {
    WaitFor(
        [&] {
            const Picture p = c.grab();
            return DialogDiffers(opened, p) > 3000 && (!asked || DialogDiffers(*asked, p) > 200);
        },
        60);
    return c.shot(name);
}

void FirstRun(Copy &c, Picture &clubs, Picture &list) {
    if (!c.toTeamSelect()) return;
    Park(c);
    const Picture start = c.shot("teamselect");
    // OPTIONS: the box over the screen, inside its black rim.
    c.menu(2, 77);
    Park(c);
    const Picture box = c.shot("options");
    const int boxX0 = 2 * (kOptionsX - 3), boxY0 = 2 * (kOptionsY - 3);
    const int boxX1 = 2 * (kOptionsX + 205), boxY1 = 2 * (kOptionsY + 153);
    EXPECT_GT(Differ(start, box, boxX0, boxY0, boxX1, boxY1), 40000) << "no box";
    // No text leaves the box: the rim left of the rows stays black.
    EXPECT_EQ(CountIn(box, boxX0, boxY0 + 30, boxX0 + 6, boxY1 - 10, Lit), 0) << "rim";
    EXPECT_EQ(Differ(start, box, 0, 2 * 60, boxX0 - 1, boxY1), 0) << "left of the box";
    // Scrolled to its end (the slider's lower end), the four volume tracks.
    c.click(2 * (kOptionsX + 194) + 6, 2 * (kOptionsY + 15 + 118));
    Park(c);
    const Picture volumes = c.shot("options_volumes");
    // Rows 5..12 in places 1..8: the music volume (row 8) in place 4.
    const int musicY = 2 * (kOptionsY + 3 + 15 * 4);
    const int trackX0 = 2 * (kOptionsX + 95), trackX1 = 2 * (kOptionsX + 95 + 92);
    const int red = CountIn(volumes, trackX0, musicY, trackX1, musicY + 24, Red);
    const int yellow = CountIn(volumes, trackX0, musicY, trackX1, musicY + 24, Yellow);
    std::printf("music track: red %d yellow %d fill end %d\n", red, yellow,
                FillEnd(volumes, musicY + 4));
    EXPECT_GT(red + yellow, 1000) << "a track, not a dot";
    // A press half way along sets half the volume: the fill ends there.
    c.click(trackX0 + 2 * 45, musicY + 8);
    Park(c);
    const Picture half = c.shot("options_half");
    const int end = FillEnd(half, musicY + 4);
    std::printf("after the press at 45 units: fill end %d (track from %d)\n", end, trackX0);
    EXPECT_NEAR(end, trackX0 + 2 * 45, 6) << "the fill follows the press";
    EXPECT_GT(CountIn(half, end + 4, musicY, trackX1, musicY + 24, Red), 200) << "the rest red";
    // Escape closes it: the screen as it was.
    c.key("Escape");
    Park(c);
    EXPECT_EQ(Differ(start, c.shot("options_closed"), 0, 96, 640, 400), 0) << "closed";
    // Two other clubs: the home side one on, the visitors two back.
    c.point(480, 300);
    c.key("Right");
    c.point(160, 300);
    c.keys("Left", 2);
    Park(c);
    clubs = c.shot("clubs");
    EXPECT_GT(PanelsDiffer(start, clubs), 4000) << "the clubs changed";
    // Saved twice; each save starts the screen again on the same clubs.
    SaveAs(c, 0, "hub", false);
    if (!c.reach(2, 2)) return;
    SaveAs(c, 1, "two", false);
    if (!c.reach(2, 3)) return;
    Park(c);
    EXPECT_EQ(PanelsDiffer(clubs, c.shot("saved")), 0) << "the clubs kept";
    c.menu(2, 96);
    Park(c);
    list = c.shot("list");
    c.key("Escape");
    // The ordering by name, between its arrows on the focused side.
    c.key("Down");
    c.key("Left");
    Park(c);
    c.shot("alphabetical");
}

void SecondRun(Copy &c, const Picture &clubs, const Picture &list) {
    if (!c.toTeamSelect()) return;
    // Other clubs again, so that only the load can bring the saved ones back.
    c.point(480, 300);
    c.keys("Right", 3);
    Park(c);
    const Picture other = c.shot("other_clubs");
    EXPECT_GT(PanelsDiffer(clubs, other), 4000);
    c.menu(2, 96);
    Park(c);
    const Picture opened = c.shot("list_again");
    // Both names still listed (the list's rows as run 1 left them).
    EXPECT_EQ(
        Differ(list, opened, 2 * kBoxX, 2 * (kBoxY + 15), 2 * (kBoxX + 150), 2 * (kBoxY + 15 + 30)),
        0)
        << "the names of both slots";
    // The damaged slot: the load box's message, and the list stays.
    ClickSlot(c, 1);
    ClickButton(c, 0);
    Park(c);
    const Picture failed = MessageShot(c, "load_failed", opened);
    EXPECT_GT(DialogDiffers(opened, failed), 3000) << "no message";
    c.key("Return");
    EXPECT_EQ(c.entered(2), 1) << "nothing loaded";
    // The first slot: its clubs come back with the screen started again.
    ClickSlot(c, 0);
    ClickButton(c, 0);
    if (!c.reach(2, 2)) return;
    Park(c);
    const Picture loaded = c.shot("loaded");
    std::printf("panels differ from the saved clubs: %d\n", PanelsDiffer(clubs, loaded));
    EXPECT_EQ(PanelsDiffer(clubs, loaded), 0) << "the saved clubs";
}

// Saving over the first slot with no room left: the save's message; the slot whole.
void FullDiskRun(Copy &c, const fs::path &slotFile) {
    const std::vector<uint8_t> before = Bytes(slotFile);
    if (!c.toTeamSelect()) return;
    const SavePictures save = SaveAs(c, 0, "full", true);
    Park(c);
    const Picture failed = MessageShot(c, "save_failed", save.opened, &save.asked);
    // A dialog over the list, and not the question it answered: another message.
    EXPECT_GT(DialogDiffers(save.opened, failed), 3000) << "no message";
    EXPECT_GT(DialogDiffers(save.asked, failed), 200) << "the question still up";
    c.key("Return");
    EXPECT_EQ(c.entered(2), 1) << "a failed save starts nothing";
    c.key("Escape");
    EXPECT_EQ(Bytes(slotFile), before) << "the old save changed";
}

} // namespace

TEST(HubSaveLoad, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("hubsave_"), runtime("hubsave_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const std::string pictures = PicturesFolder();
    const fs::path saves = data / "save";
    Picture clubs, list;
    {
        Copy first{data, scratch.path / "run1.log", 0, pictures, "hub1", "", kDrawnBound};
        ASSERT_TRUE(first.start(runtime.path)) << first.said();
        FirstRun(first, clubs, list);
        first.close();
        std::printf("run 1 over at %.1f s\n", Seconds());
    }
    // The second slot's file damaged in the middle of its league block.
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(saves))
        if (entry.file_size() > 100000) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u) << "two saves";
    {
        std::fstream f(files[1], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40000);
        const std::string junk(64, '\xA5');
        f.write(junk.data(), std::streamsize(junk.size()));
    }
    const std::vector<uint8_t> firstSlot = Bytes(files[0]);
    {
        Copy second{data, scratch.path / "run2.log", 0, pictures, "hub2", "", kDrawnBound};
        ASSERT_TRUE(second.start(runtime.path)) << second.said();
        SecondRun(second, clubs, list);
        second.close();
        std::printf("run 2 over at %.1f s\n", Seconds());
    }
    EXPECT_EQ(Bytes(files[0]), firstSlot) << "loading changed the slot";
    // The full disk: the save folder's files on a tmpfs with a few pages to spare.
    const fs::path kept = scratch.path / "kept";
    fs::create_directories(kept);
    for (const auto &entry : fs::directory_iterator(saves))
        fs::copy(entry.path(), kept / entry.path().filename());
    // The tmpfs is mounted in a mount namespace of this thread's own (and of the shell and the
    // program it starts), none of it shared back: it goes with the last of them, so a run killed
    // before its unmount leaves no mount behind on the machine.
    const bool privateMounts = testsupport::privatemounts();
    if (!privateMounts || Shell("mount -t tmpfs -o size=256k hubsavefull '" + saves.string() +
                                "' 2>/dev/null") != 0) {
        std::printf("full disk: SKIPPED (a mount namespace or a tmpfs was refused: not root, or "
                    "no mount permission in this container)\n");
    } else {
        for (const auto &entry : fs::directory_iterator(kept))
            fs::copy(entry.path(), saves / entry.path().filename());
        Shell("df -k '" + saves.string() + "'");
        Copy third{data, scratch.path / "run3.log", 0, pictures, "hub3", "", kDrawnBound};
        if (third.start(runtime.path)) {
            FullDiskRun(third, saves / files[0].filename());
            third.close();
        } else {
            ADD_FAILURE() << third.said();
        }
        Shell("umount '" + saves.string() + "'");
        std::printf("run 3 over at %.1f s\n", Seconds());
    }
    testsupport::xdriverclose();
}

TEST(HubSaveLoad, OptionsAndSavesFromTeamSelectAcrossRestartsADamagedSlotAndAFullDisk) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("HubSaveLoad.DISABLED_Child", 880);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

#endif
