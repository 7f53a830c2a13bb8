// The display-mode list: its file read byte by byte and written back, damaged files refused for
// the default list, the probe over the display's synthetic modes, and the switch.
#include "viewfixture.h"

#include "game/present/displaymodes.h"
#include "game/present/pausepage.h"
#include "lib/sys/bytes.h"
#include "lib/sys/loadfile.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

// The file of a two-entry list, written from the format's table: count 2, current 1,
// front-end entry 0, 640 x 480 and 800 x 600 at 8 bits, the rest zero.
std::vector<uint8_t> GoldenFile() {
    // The size is a 12-byte head and fifteen entries of 24 bytes, 12 + 15 x 24 = 372. The thirteen
    // entries this list does not use stay zero, and the write-back test compares them too.
    std::vector<uint8_t> b(372, 0);
    const uint8_t head[12] = {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(b.data(), head, 12);
    // Each entry is three little-endian words and a twelve-byte label. Here 0x80, 2 is 2 x 256 +
    // 128 = 640 and 0xE0, 1 is 256 + 224 = 480, then the depth 8 and a label ended by zeros.
    const uint8_t first[24] = {0x80, 2,   0,   0,   0xE0, 1,   0,   0, 8, 0, 0, 0,
                               '6',  '4', '0', 'x', '4',  '8', '0', 0, 0, 0, 0, 0};
    const uint8_t second[24] = {0x20, 3,   0,   0,   0x58, 2,   0,   0,   8,   0, 0, 0,
                                ' ',  '8', '0', '0', 'x',  ' ', '6', '0', '0', 0, 0, 0};
    std::memcpy(b.data() + 12, first, 24);
    std::memcpy(b.data() + 36, second, 24);
    return b;
}

// Opening truncates, so a short list replaces a longer one whole. The unnamed stream closes at the
// end of the statement, which puts the bytes in the file before the next load reads it.
void WriteFile(const std::vector<uint8_t> &bytes) {
    std::ofstream(GFX_ModeFileName(), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(ModeList, TheFileReadsByItsTableAndWritesBackTheSame) {
    const std::vector<uint8_t> golden = GoldenFile();
    DisplayModeList list{};
    ASSERT_TRUE(GFX_ReadModeList(golden, list));
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.current, 1u);
    EXPECT_EQ(list.frontEnd, 0u);
    EXPECT_EQ(list.entries[1].width, 800u);
    EXPECT_EQ(list.entries[1].height, 600u);
    EXPECT_STREQ(list.entries[1].label, " 800x 600");
    // Left unset on purpose of the comparison below: the writer has to fill all 372 bytes, the
    // unused entries included, for the two to agree.
    uint8_t out[kModeListBytes];
    GFX_WriteModeList(list, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + kModeListBytes), golden);
    // The default's label has no blanks.
    EXPECT_STREQ(GFX_DefaultModeList().entries[0].label, "640x480");
}

using ModeFile = ViewTest;

TEST_F(ModeFile, DamagedListsGiveTheDefault) {
    struct Case {
        const char *name;
        size_t offset; // a u32 put at the offset, or the file cut to the offset (value ~0)
        uint32_t value;
    };
    // Offsets 0, 4 and 8 are the head's count, current and front-end entry. The second entry
    // starts at 12 + 24 = 36, so 36, 40 and 44 are its width, height and depth. An index equal to
    // the count of 2 is already one past the end.
    const Case cases[] = {
        {"missing", 0, 0},         {"short", 371, ~0u},         {"count 16", 0, 16},
        {"current = count", 4, 2}, {"front end = count", 8, 2}, {"too narrow", 36, 319},
        {"too tall", 40, 1025},    {"depth 16", 44, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(GFX_ModeFileName());
        // The missing case writes nothing; its zero value would otherwise go into the file as a
        // count of 0.
        if (std::strcmp(c.name, "missing") != 0) {
            std::vector<uint8_t> b = GoldenFile();
            if (c.value == ~0u)
                b.resize(c.offset);
            else
                putle32(b.data() + c.offset, c.value);
            WriteFile(b);
        }
        // The list is emptied and the option set to 5, a value the default never gives, so the
        // results checked below can only come from this load.
        gDisplayModes = DisplayModeList{};
        gGameOptions.displayMode = 5;
        GFX_LoadModes();
        EXPECT_EQ(gDisplayModes.count, 1u);
        EXPECT_STREQ(gDisplayModes.entries[0].label, "640x480");
        EXPECT_EQ(gGameOptions.displayMode, 0);
        EXPECT_EQ(gGameOptions.displayWidth, 640u);
        EXPECT_EQ(gScreenWidth, 640);
        EXPECT_EQ(gScreenDepth, 8);
    }
    // A label that fills its twelve bytes without an end.
    std::vector<uint8_t> b = GoldenFile();
    // 36 + 12 is the second entry's label. With twelve 'x' no zero is left inside it, and a string
    // read would run on past the entry.
    std::memset(b.data() + 36 + 12, 'x', 12);
    WriteFile(b);
    GFX_LoadModes();
    EXPECT_EQ(gDisplayModes.count, 1u);
    // The sound file itself is taken.
    WriteFile(GoldenFile());
    GFX_LoadModes();
    EXPECT_EQ(gDisplayModes.count, 2u);
    EXPECT_EQ(gGameOptions.displayMode, 1);
    EXPECT_EQ(gScreenWidth, 800);
}

TEST_F(ModeFile, TheFrontEndEntryIsTheFirst640By480) {
    DisplayModeList list{};
    list.count = 4;
    list.current = 2;
    // Entry 3 is 640 x 480 as well, yet the load answers with entry 1: the stored front-end entry
    // gives way to the first match from the front. The current entry 2 is kept and sets the 1024
    // screen width.
    list.frontEnd = 3;
    const uint32_t sizes[4][2] = {{800, 600}, {640, 480}, {1024, 768}, {640, 480}};
    for (int i = 0; i < 4; ++i)
        list.entries[size_t(i)] = DisplayModeEntry{sizes[i][0], sizes[i][1], 8, "m"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
    GFX_LoadModes();
    EXPECT_EQ(gDisplayModes.frontEnd, 1u);
    EXPECT_EQ(gScreenWidth, 1024);
    EXPECT_EQ(gGameOptions.displayMode, 2);
}

TEST_F(ModeFile, TheProbeKeepsTheFirstFifteenSuitableModes) {
    std::vector<plat::DisplayMode> modes;
    modes.push_back({1600, 1200, 8}); // wider than the game takes
    // Sizes run from 320 x 240 to 928 x 696, each at both depths. Only the 8-bit ones count, so i
    // is also the entry's number: i = 10 gives 640 x 480, and i = 14 is the last to find room.
    for (int i = 0; i < 20; ++i) {
        modes.push_back({320 + 32 * i, 240 + 24 * i, 8});
        modes.push_back({320 + 32 * i, 240 + 24 * i, 16});
    }
    // This second 640 x 480 comes after twenty suitable modes, when the fifteen entries are
    // already full.
    modes.push_back({640, 480, 8});
    plat::setdisplaymodes(modes.data(), int32_t(modes.size()));
    OpenDisplay();
    gGameOptions.displayWidth = 640;
    gGameOptions.displayHeight = 480;
    // No entry has the number -1, so the 10 expected below must be set by the probe from the width
    // and height above.
    gGameOptions.displayMode = -1;
    const uint32_t start = timerticks();
    GFX_CheckResolutions();
    // Fifteen modes at 50 ticks each make 750 ticks, so this test really waits about seven and a
    // half seconds.
    EXPECT_GE(timerticks() - start, 15u * 50u) << "each accepted mode was given half a second";
    ASSERT_EQ(gDisplayModes.count, 15u);
    EXPECT_EQ(gDisplayModes.entries[0].width, 320u);
    EXPECT_EQ(gDisplayModes.entries[14].width, 320u + 32 * 14);
    EXPECT_STREQ(gDisplayModes.entries[0].label, " 320x 240");
    EXPECT_STREQ(gDisplayModes.entries[10].label, " 640x 480");
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(gDisplayModes.entries[i].depth, 8u);
    EXPECT_EQ(gGameOptions.displayMode, 10) << "the mode that equals the options' size";
    EXPECT_EQ(gFullPresent, 1u);
    // The file holds the new list; the menu shows it.
    DisplayModeList saved{};
    // The loaded block belongs to the test. Its own size tells the reader how long the file is,
    // and it is released once the entries are read out.
    void *file = loadfiletomem0(GFX_ModeFileName(), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(
        GFX_ReadModeList({static_cast<uint8_t *>(file), size_t(memblocksize(file))}, saved));
    purgemem(file);
    EXPECT_EQ(saved.count, 15u);
    // The page has one item ahead of the modes, so entry n is item n + 1 and the fifteenth mode is
    // item 15.
    EXPECT_EQ(GFX_ResolutionPage().itemCount, 16u);
    EXPECT_FALSE(GFX_ResolutionPage().items[15].flags & PAUSEITEM_DISABLED);
    EXPECT_EQ(plat::displaycurrentmode().width, 640);
}

TEST_F(ModeFile, ASwitchToTheEntryInForceOrOutsideTheListDoesNothing) {
    OfferModes({{640, 480}, {800, 600}});
    OpenDisplay();
    DisplayModeList list = GFX_DefaultModeList();
    list.count = 2;
    list.entries[1] = DisplayModeEntry{800, 600, 8, " 800x 600"};
    uint8_t bytes[kModeListBytes];
    GFX_WriteModeList(list, bytes);
    ASSERT_TRUE(savefile(GFX_ModeFileName(), bytes, kModeListBytes));
    GAME3D_Setup();
    // With the file gone after the set-up, finding it again means that a switch has written it.
    std::remove(GFX_ModeFileName());
    window *const draw = gGameDrawWindow, *const still = gGameStillWindow;
    gFullPresent = 0;
    // Entry 0 is in force already, 2 equals the count and is just past the end, and the negative
    // ones lie before the list. Each must return 0 and leave windows, present flag, file and
    // display as they were.
    for (int32_t index : {0, 2, -1, -100}) {
        EXPECT_EQ(GFX_SetResolution(index), 0) << index;
        EXPECT_EQ(gGameDrawWindow, draw);
        EXPECT_EQ(gGameStillWindow, still);
        EXPECT_EQ(gFullPresent, 0u);
        EXPECT_FALSE(fileexists(GFX_ModeFileName()));
        EXPECT_EQ(plat::displaycurrentmode().width, 640);
    }
    EXPECT_EQ(GFX_SetResolution(1), 1);
    EXPECT_EQ(plat::displaycurrentmode().width, 800);
    EXPECT_EQ(gGameDrawWindow->width, 800);
    EXPECT_EQ(gGameOptions.displayWidth, 800u);
    // Entry 1 is the page's item 2, by the same shift of one.
    EXPECT_EQ(GFX_ResolutionPage().selected, 2u);
    EXPECT_TRUE(fileexists(GFX_ModeFileName()));
}

} // namespace
