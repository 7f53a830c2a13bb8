/*
 * Exercises window records end to end: creation carves shared runs of row and column offsets out
 * of one global table, selection copies a record into currentwindow, and clipping, pixel writes
 * and colour conversion then work on that copy. Row offsets count from the image header, so pixel
 * data starts 16 bytes into a window's pixels. Tests share global state such as rowtbl,
 * currentwindow and the surface hooks, so they put back or clear much of what they change. Fatal
 * paths run inside EXPECT_EXIT, whose child process keeps its exit and its changes to globals away
 * from later tests.
 */
#include "gfxtest.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/blockcopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The death tests use plain TEST instead of this fixture and set up the row table they need inside
// the child process.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { freshrowtable(); }
    void TearDown() override { freerowtable(); }
};

// Walks the runs: they tile the table exactly, no two free runs touch, and returns the number
// of free entries (headers included).
int32_t checkruns() {
    int32_t at = 0, freeentries = 0;
    bool lastfree = false;
    while (at < rowtblentries) {
        // A run is a header holding its value count and use count, followed by that many values. A
        // use count of 0 marks the run free.
        int32_t count = rowtbl[at], uses = rowtbl[at + 1];
        EXPECT_GE(count, 0);
        EXPECT_GE(uses, 0);
        if (uses == 0) {
            EXPECT_FALSE(lastfree) << "two free runs side by side at " << at;
            // The header is counted too, so a wholly free table gives exactly rowtblentries, which
            // is what the tests compare with to prove that nothing leaked.
            freeentries += count + ROWRUNHEAD;
        }
        lastfree = uses == 0;
        at += ROWRUNHEAD + count;
    }
    // A damaged count in the last run would carry the walk past the end, and this catches it.
    EXPECT_EQ(at, rowtblentries);
    return freeentries;
}

} // namespace

TEST_F(WindowTest, StridesAndOffsetTablesByDepth) {
    // Strides round up to whole bytes with no further padding. Five 4-bit pixels take 20 bits, so
    // 3 bytes, and the last one starts at bit 16, which is byte 2. Nine 1-bit pixels take 2 bytes,
    // with the last in byte 1.
    struct Case {
        int32_t width, bpp, stride;
        int32_t lastcolumn; // offset of the last pixel within a row
    } cases[] = {
        {5, 4, 3, 2},  {3, 1, 1, 0},  {9, 1, 2, 1},   {7, 8, 7, 6},
        {3, 15, 6, 4}, {3, 16, 6, 4}, {4, 24, 12, 9}, {4, 32, 16, 12},
    };
    for (const Case &c : cases) {
        window *w = createwindowptr(c.width, 2, c.bpp, 0);
        EXPECT_EQ(w->stride, c.stride) << c.bpp;
        EXPECT_EQ(w->columntable[c.width - 1], c.lastcolumn) << c.bpp;
        EXPECT_EQ(w->rowtable[1], 16 + c.stride) << c.bpp;
        EXPECT_EQ(w->type, shapetypeforbpp(c.bpp));
        // The image header makes the window's pixels a shape of its own.
        const shape *s = reinterpret_cast<const shape *>(w->pixels);
        EXPECT_EQ(shapetype(s), w->type);
        EXPECT_EQ(shapewidth(s), c.width);
        EXPECT_EQ(shaperowbytes(s), c.stride);
        freewindow(w);
    }
    EXPECT_EQ(checkruns(), rowtblentries);
}

TEST_F(WindowTest, CreationLimitsAndQuietFailures) {
    // Width 0 can be made but never selected.
    window *empty = createwindowtry(0, 10, 8, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(selectwindowquiet(empty), 0);
    freewindow(empty);
    // Each size is one past the maximum of 16384x8192, with the other dimension kept valid so that
    // only one limit is tested at a time.
    EXPECT_EQ(createwindowtry(16385, 1, 8, 0), nullptr);
    EXPECT_EQ(createwindowtry(1, 8193, 8, 0), nullptr);
    EXPECT_EQ(createwindowtry(-1, 1, 8, 0), nullptr);
    EXPECT_EQ(createwindowtry(4, 4, 12, 0), nullptr);
    window *byzero = createwindowtry(4, 4, 0, 0); // the default depth, 8 without one
    EXPECT_EQ(byzero->bpp, 8);
    freewindow(byzero);
    // Without a row table the quiet creator returns null where createwindowptr would exit.
    // TearDown frees the table again, so freerowtable has to accept one that is already gone.
    freerowtable();
    EXPECT_EQ(createwindowtry(4, 4, 8, 0), nullptr);
}

// The expected texts are regular expressions, which is why literal parentheses in them are
// escaped.
TEST(WindowDeathTest, CreationFailuresReport) {
    EXPECT_EXIT(
        {
            freerowtable();
            createwindowptr(4, 4, 8, 0);
        },
        ::testing::ExitedWithCode(3), "createwindow - ROW TABLE MANAGER NOT INITIALIZED");
    EXPECT_EXIT(
        {
            initrow();
            createwindowptr(4, 4, 7, 0);
        },
        ::testing::ExitedWithCode(3),
        "createwindow - INVALID DEPTH\nrequested: 4x4x7 BPP MUST BE 1,4,8,15,16,24,OR 32");
    EXPECT_EXIT(
        {
            initrow();
            createwindowptr(20000, 4, 8, 0);
        },
        ::testing::ExitedWithCode(3),
        "createwindow - INVALID WINDOW DIMENSIONS\nrequested: 20000x4x8 maximum: 16384x8192");
    EXPECT_EXIT(
        {
            rowtblentries = 100;
            freerowtable();
            initrow();
        },
        ::testing::ExitedWithCode(3), "initrow - INSUFFICIENT ROW TABLE SPACE \\(100\\)");
}

TEST_F(WindowTest, OutOfRowSpaceGivesBackWhatWasTaken) {
    freerowtable();
    rowtblentries = ROWTABLEMIN;
    initrow();
    // The rows fit, the columns do not: nothing may stay taken.
    EXPECT_EQ(createwindowtry(190, 5, 8, 0), nullptr);
    EXPECT_EQ(checkruns(), ROWTABLEMIN);
    // Entry 1 is the use count of the first run. Zero shows that the row run taken before the
    // column request failed was released again.
    EXPECT_EQ(rowtbl[1], 0);
}

TEST_F(WindowTest, RunsAreSharedOnlyByIdenticalRequests) {
    window *a = createwindowptr(64, 48, 8, 0);
    window *b = createwindowptr(64, 48, 8, 0);
    // Equal pointers prove that one run serves both windows, since equal contents alone would also
    // fit two copies.
    EXPECT_EQ(a->rowtable, b->rowtable);
    EXPECT_EQ(a->columntable, b->columntable);
    // 1-bit and 4-bit column tables both begin 0, 0 but differ later: never shared.
    window *one = createwindowptr(16, 48, 1, 0);
    window *four = createwindowptr(16, 48, 4, 0);
    EXPECT_NE(one->columntable, four->columntable);
    // Pixel 9 lies in byte 9 >> 3 = 1 at one bit and in byte 9 >> 1 = 4 at four bits. Comparing
    // only the first values of a run would wrongly merge the two tables.
    EXPECT_EQ(one->columntable[9], 1);
    EXPECT_EQ(four->columntable[9], 4);
    // A shorter window of the same stride shares the longer run's prefix.
    window *shorter = createwindowptr(64, 20, 8, 0);
    EXPECT_EQ(shorter->rowtable, a->rowtable);
    // Freeing one holder may only lower the use count, because b and shorter still read the same
    // run.
    freewindow(a);
    EXPECT_EQ(b->rowtable[47], 16 + 47 * 64); // still intact
    freewindow(b);
    freewindow(shorter);
    freewindow(one);
    freewindow(four);
    EXPECT_EQ(checkruns(), rowtblentries);
    EXPECT_EQ(rowtbl[0], rowtblentries - ROWRUNHEAD); // merged back into one free run
}

// Keeps a list of live runs with the formula that produced each, and checks the table's contents
// against it while runs come and go. The seed is fixed, so a failure repeats.
TEST_F(WindowTest, RowTableRandomSequenceMatchesModel) {
    struct Live {
        int32_t *values;
        int32_t start, step, shift, count;
    };
    std::vector<Live> live;
    std::mt19937 rng(1234);
    for (int op = 0; op < 3000; ++op) {
        // Three operations in five allocate, so the table tends to fill up and the out-of-space
        // path gets used as well.
        if (live.empty() || rng() % 5 < 3) {
            // The narrow ranges for start, step and shift make equal or overlapping requests
            // likely, which exercises sharing. A count of 0 can occur too.
            Live l{nullptr, int32_t(rng() % 3) * 16, int32_t(1 + rng() % 4), int32_t(rng() % 4),
                   int32_t(rng() % 300)};
            l.values = allocrows(l.start, l.step, l.shift, l.count);
            // A null result means no run was taken, so there is nothing to track or remove later.
            if (l.values) live.push_back(l);
        } else {
            size_t i = rng() % live.size();
            // Several entries may hold the same pointer when a run is shared, and each of them
            // owes exactly one removal.
            removewindow(live[i].values);
            live.erase(live.begin() + long(i));
        }
        // Rereading the live values is costly, so it is done every 50 operations and whenever the
        // list is empty. With start 16, step 3 and shift 1, value 3 must be (16 + 9) >> 1 = 12.
        if (op % 50 == 0 || live.empty()) {
            for (const Live &l : live)
                for (int32_t i = 0; i < l.count; ++i)
                    ASSERT_EQ(l.values[i], (l.start + i * l.step) >> l.shift) << "op " << op;
            checkruns();
        }
    }
    for (const Live &l : live)
        removewindow(l.values);
    EXPECT_EQ(checkruns(), rowtblentries);
}

TEST(RowDeathTest, RemovingAnUnknownRunIsFatal) {
    EXPECT_EXIT(
        {
            initrow();
            int32_t *values = allocrows(0, 1, 0, 10);
            removewindow(values);
            removewindow(values);
        },
        ::testing::ExitedWithCode(3), "removewindow - ROW SPACE CORRUPTED");
    EXPECT_EXIT(
        {
            initrow();
            int32_t *values = allocrows(0, 1, 0, 10);
            removewindow(values + 1);
        },
        ::testing::ExitedWithCode(3), "removewindow - ROW SPACE CORRUPTED");
}

TEST_F(WindowTest, ClipIsClampedAndEmptyWhenReversed) {
    window *w = createwindowptr(640, 480, 8, 0);
    ASSERT_EQ(setwindow(w), 1);
    // The arguments are minx, miny, maxx, maxy. The maximums are exclusive, which is why they
    // clamp to 640 and 480 and not to 639 and 479.
    setclip(-5, -5, 9999, 9999);
    EXPECT_EQ(currentwindow.minx, 0);
    EXPECT_EQ(currentwindow.miny, 0);
    EXPECT_EQ(currentwindow.maxx, 640);
    EXPECT_EQ(currentwindow.maxy, 480);
    EXPECT_EQ(w->maxx, 640); // the record is not touched
    // Here maxx 20 lies below minx 100. Plain subtraction would give a width of -80, but the clip
    // has to report 0.
    setclip(100, 50, 20, 10);
    EXPECT_EQ(clipwidth(currentwindow), 0);
    EXPECT_EQ(clipheight(currentwindow), 0);
    writepixel(50, 20, 9); // inside neither axis: nothing
    EXPECT_EQ(w->pixels[16 + 20 * 640 + 50], 0);
    resetclip();
    EXPECT_EQ(clipwidth(currentwindow), 640);
    freewindow(w);
}

TEST_F(WindowTest, WritePixelByDepthAndAtTheClipEdges) {
    struct Case {
        int32_t bpp;
        uint32_t colour;
        std::vector<uint8_t> bytes; // of pixel (3, 1)
    } cases[] = {
        {8, 0xAB, {0xAB}},
        {15, 0x7C1F, {0x1F, 0x7C}},
        {16, 0xF81F, {0x1F, 0xF8}},
        {24, 0x112233, {0x33, 0x22, 0x11}},
        {32, 0x80112233, {0x33, 0x22, 0x11, 0x80}},
    };
    for (const Case &c : cases) {
        window *w = createwindowptr(6, 3, c.bpp, 0);
        setwindow(w);
        writepixel(3, 1, c.colour);
        // A pixel's address is the sum of its row and column offsets. The row offset already
        // includes the 16 header bytes.
        uint8_t *p = w->pixels + w->rowtable[1] + w->columntable[3];
        for (size_t i = 0; i < c.bytes.size(); ++i)
            EXPECT_EQ(p[i], c.bytes[i]) << c.bpp;
        // At 8 bits an unclipped write to x = 6 in this 6-pixel row would land on the first pixel
        // of row 2, so the edge test must exclude maxx itself.
        writepixel(6, 1, c.colour); // x = maxx
        writepixel(3, 3, c.colour); // y = maxy
        writepixel(-1, 0, c.colour);
        // New windows are expected to start zeroed, so any extra nonzero byte betrays a write that
        // escaped the clip.
        int nonzero = 0;
        for (int i = 0; i < w->stride * 3; ++i)
            nonzero += w->pixels[16 + i] != 0;
        EXPECT_EQ(nonzero, int(std::count_if(c.bytes.begin(), c.bytes.end(),
                                             [](uint8_t b) { return b != 0; })));
        freewindow(w);
    }
    // 4-bit: the odd pixel takes the high nibble and the other nibble stays.
    window *w = createwindowptr(5, 1, 4, 0);
    setwindow(w);
    // Pixels 2 and 3 share byte 1, where 0x5 goes low and 0xA goes high, giving 0xA5. Pixel 4 has
    // byte 2 to itself, and 0x1F must leave its high nibble at 0.
    writepixel(2, 0, 0x5);
    writepixel(3, 0, 0xA);
    writepixel(4, 0, 0x1F); // only the low four bits count
    EXPECT_EQ(w->pixels[16 + 1], 0xA5);
    EXPECT_EQ(w->pixels[16 + 2], 0x0F);
    freewindow(w);
}

TEST(WindowDeathTest, WritePixelInOneBitWindowIsFatal) {
    EXPECT_EXIT(
        {
            initrow();
            setwindow(createwindowptr(8, 8, 1, 0));
            writepixel(1, 1, 1);
        },
        ::testing::ExitedWithCode(3), "writepixel - INVALID CURRENTWINDOW. BPP 1");
}

TEST_F(WindowTest, ValidationAndFreedRecords) {
    window *w = createwindowptr(10, 10, 8, 0);
    EXPECT_EQ(validatewindow(w, 0), 1);
    // Each bad field is set in a copy, so the original stays valid for freewindow. The copies are
    // not freed because they share its pixels and offset runs.
    window copy = *w;
    copy.maxx = 20000;
    EXPECT_EQ(validatewindow(&copy, 0), 0);
    EXPECT_EQ(selectwindowquiet(&copy), 0);
    copy = *w;
    copy.type = 0x80;
    EXPECT_EQ(validatewindow(&copy, 0), 0);
    copy = *w;
    copy.id = WINDOW_FREEDID;
    EXPECT_EQ(validatewindow(&copy, 0), 0);
    EXPECT_EQ(validatewindow(nullptr, 0), 0);
    freewindow(w);
}

TEST(WindowDeathTest, ValidationMessages) {
    window w{};
    w.id = WINDOW_ID;
    w.width = 10;
    w.height = 0;
    w.bpp = 8;
    EXPECT_EXIT(validatewindowloud(&w), ::testing::ExitedWithCode(3),
                "checkwindow - BAD WINDOW FIELD 'height'.\nVALUE IS 0.  SHOULD BE 1..16384.  "
                "10x0x8 @ ");
    // The height is repaired first so that the id is the field reported.
    w.height = 10;
    w.id = WINDOW_FREEDID;
    EXPECT_EXIT(validatewindowloud(&w), ::testing::ExitedWithCode(3),
                "checkwindow - BAD WINDOW FIELD 'id'.\nVALUE IS 57494e6b.  SHOULD BE 57494e44.  "
                "10x10x8 @ ");
}

TEST_F(WindowTest, SaveAndRestoreState) {
    window *a = createwindowptr(40, 30, 16, 0);
    window *b = createwindowptr(20, 10, 8, 0);
    setwindow(a);
    setclip(5, 6, 7, 8);
    // The display record is part of the saved state, so it gets a recognisable width that the
    // restore must bring back along with the clip.
    displaywindowrec.width = 123;
    windowstate state;
    savewindowstate(&state);
    setwindow(b);
    displaywindowrec.width = 999; // a lock re-pointed the display record meanwhile
    EXPECT_EQ(restorewindowstate(&state), 1);
    EXPECT_EQ(currentwindow.pixels, a->pixels);
    EXPECT_EQ(currentwindow.bpp, 16);
    EXPECT_EQ(currentwindow.minx, 5);
    EXPECT_EQ(currentwindow.maxy, 8);
    EXPECT_EQ(displaywindowrec.width, 123);
    // With the display record zeroed, resetwindow has to leave a current window with no width and
    // an empty clip.
    std::memset(&displaywindowrec, 0, sizeof displaywindowrec);
    resetwindow();
    EXPECT_EQ(currentwindow.width, 0);
    EXPECT_EQ(currentwindow.maxx, 0);
    freewindow(a);
    freewindow(b);
}

TEST_F(WindowTest, ShapeWindowDrawsIntoTheShape) {
    std::vector<uint8_t> bytes(16 + 3 * 4, 0);
    shape *s = reinterpret_cast<shape *>(bytes.data());
    // Five 4-bit pixels would fit in 3 bytes, so a stride of 4 shows that the window takes its row
    // size from the shape.
    setshapehead(s, SHAPE_P4, 0, 5, 3, 0, 0, 0, 0); // padded rows of 4 bytes
    window *w = createshapewindow(s, 0);
    EXPECT_EQ(w->stride, 4);
    setwindow(w);
    writepixel(1, 2, 0xC);
    // Row 2 starts at 16 + 2 * 4 = 24, and pixel 1 is the high nibble of its first byte, so 0xC
    // appears as 0xC0.
    EXPECT_EQ(bytes[16 + 2 * 4], 0xC0);
    // The pixels belong to the vector, so freeing this window may release its record and offset
    // runs but not the shape's memory.
    freewindow(w);
    EXPECT_EQ(checkruns(), rowtblentries);
}

TEST(WindowDeathTest, FreeingTwiceIsFatal) {
    EXPECT_EXIT(
        {
            initrow();
            window *w = createwindowptr(4, 4, 8, 0);
            window copy = *w;
            freewindow(w);
            copy.id = WINDOW_FREEDID;
            freewindow(&copy);
        },
        ::testing::ExitedWithCode(3), "checkwindow - BAD WINDOW FIELD 'id'");
}

TEST_F(WindowTest, SurfaceWindowFallsBackWhenTheLockFails) {
    window *fallback = createwindowptr(8, 4, 16, 0);
    window *real = createwindowptr(8, 8, 16, 0);
    window *savedfallback = fallbackwindow;
    const windowsurfacehooks saved = windowsurface;
    fallbackwindow = fallback;
    window video = *real;
    video.surface = &video; // stands for a surface: the hooks below decide about the lock
    windowsurface = {};
    windowsurface.lock = [](window *) { return 0; };
    EXPECT_EQ(selectwindowquiet(&video), 0);
    EXPECT_EQ(currentwindow.pixels, fallback->pixels);
    // The counter is static because a lambda that captures nothing is needed for the plain
    // function hook. A count of 1 shows that selecting locks the surface once.
    static int locks = 0;
    windowsurface.lock = [](window *) { return ++locks, 1; };
    EXPECT_EQ(selectwindowquiet(&video), 1);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(currentwindow.surface, &video);
    windowsurface = saved;
    fallbackwindow = savedfallback;
    // The current window still refers to video, which is a local, so it is cleared before the test
    // returns.
    std::memset(&currentwindow, 0, sizeof currentwindow);
    freewindow(fallback);
    freewindow(real);
}

TEST(PutRow, EightToSixteenSkipsTheKey) {
    // The high half of each entry is filler that must be dropped, so index 1 gives 3. Index 255
    // would give 765 if the key were not skipped.
    for (int i = 0; i < 256; ++i)
        putlookup[i] = 0xABCD0000u | uint32_t(i * 3);
    const uint8_t source[] = {1, 255, 255, 2, 3, 4, 255};
    uint16_t row[7];
    std::fill(row, row + 7, 0x7777);
    putrow8to16(source, reinterpret_cast<uint8_t *>(row), 7);
    const uint16_t want[] = {3, 0x7777, 0x7777, 6, 9, 12, 0x7777};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(row[i], want[i]) << i;
}

TEST(CharReaders, BytesMappedCodesAndDoubleBytes) {
    const uint8_t text[] = {'A', 200, 7, 'b', 0xC1, 0};
    charmap[uint8_t('A')] = 300;
    const uint8_t *cursor = text;
    EXPECT_EQ(readcharmapped(&cursor), 300);
    // Byte 200 is a lead byte, so it joins with the following 7 into one code and the cursor moves
    // two bytes.
    EXPECT_EQ(readcharmapped(&cursor), (200 << 8) | 7);
    EXPECT_EQ(readcharmapped(&cursor), 'b');
    EXPECT_EQ(readcharmapped(&cursor), 0xC100); // a lead byte at the end stops at the end
    EXPECT_EQ(cursor, text + 5);
    EXPECT_EQ(mapchar('A'), 300);
    EXPECT_EQ(mapchar(200), 200);
    // The map is global, so the identity entry is put back for later tests.
    charmap[uint8_t('A')] = 'A';
    cursor = text;
    EXPECT_EQ(readcharbyte(&cursor), 'A');
    // The plain byte reader returns 200 alone and does not pair it with the next byte.
    EXPECT_EQ(readcharbyte(&cursor), 200);
}

TEST_F(WindowTest, ColourConversionFollowsTheSelectedWindow) {
    window *w16 = createwindowptr(4, 4, 16, 0);
    window *w15 = createwindowptr(4, 4, 15, 0);
    window *w8 = createwindowptr(4, 4, 8, 0);
    setwindow(w16);
    EXPECT_EQ(rgbtopixel(0xFFFFFF), 0xFFFFu);
    // The 0x80 channels shrink to 0x80 >> 3 = 16 in five bits and 0x80 >> 2 = 32 in six. The
    // 15-bit window below gives green only five bits, so it becomes 16 there.
    EXPECT_EQ(rgbtopixel(0x808080), (16u << 11) | (32u << 5) | 16u);
    setwindow(w15);
    EXPECT_EQ(rgbtopixel(0x808080), (16u << 10) | (16u << 5) | 16u);
    // 8 bits: the palette shadow and its candidate flags.
    setwindow(w8);
    uint8_t saved[256];
    std::memcpy(saved, candidatemask, 256);
    std::memset(candidatemask, 0, 256);
    // With index 5 as the only candidate the answer must be 5, whatever colours the palette holds.
    candidatemask[5] = 1;
    EXPECT_EQ(rgbtopixel(0x123456), 5u);
    std::memcpy(candidatemask, saved, 256);
    freewindow(w16);
    freewindow(w15);
    freewindow(w8);
}

TEST(WindowDeathTest, DisplayWindowsThatDoNotExist) {
    EXPECT_EXIT(
        {
            hiddenwindowptr = nullptr;
            hiddenwindow();
        },
        ::testing::ExitedWithCode(3), "hiddenwindow - NO HIDDENWINDOW ALLOCATED.");
    EXPECT_EXIT(
        {
            windowsurface.ismodex = [] { return 1; };
            displaywindow();
        },
        ::testing::ExitedWithCode(3),
        "displaywindow - DOES NOT WORK IN THIS DISPLAY MODE \\(isdisplaymodex\\(\\)=1\\)");
}

TEST_F(WindowTest, MemoryHiddenPageIsSelectedAsItself) {
    window *page = createwindowptr(32, 24, 8, 0);
    hiddenwindowptr = page;
    hiddenwindow();
    EXPECT_EQ(currentwindow.pixels, page->pixels);
    EXPECT_EQ(gethiddenwindow(), page);
    EXPECT_EQ(getmainwindow(), &displaywindowrec);
    // The global pointer is cleared before the page is freed so that later code cannot select a
    // dead window.
    hiddenwindowptr = nullptr;
    freewindow(page);
}
