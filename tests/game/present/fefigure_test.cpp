// The front end's player figure from the data-set writers' files: FEMot.mot, the lettering
// fonts, the head parts and the 31 part pictures. Lettering, choices, poses, stepping and the
// frames of its four poses (kept under artifacts/).
#include "game/present/fefigure.h"

#include "game/league/stock.h"
#include "game/present/gameview.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/convert.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/memory.h"
#include "mkdata/figureparts.h"
#include "mkdata/fontbuilder.h"
#include "mkdata/motiondata.h"
#include "mkdata/shapewriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Built once for the whole suite and only read by the tests, except for the folder, which one test
// points elsewhere and puts back. The byte vectors must not change while a figure is loaded, since
// Lookup and findshape give out pointers into them.
struct Files {
    std::string folder, joined;
    std::vector<uint8_t> numberFont, nameFont, heads, parts;
    std::string error;
    bool ok = false;
};
// The two hooks are plain functions with no object passed to them, so they reach the suite's data
// through this one static, made at the first call.
Files &TheFiles() {
    static Files f;
    return f;
}

// The text returned lives in the shared string, so it holds only until the next call. Because the
// folder is read on each call, changing it redirects the following loads.
const char *DataPath(const char *name) {
    Files &f = TheFiles();
    f.joined = f.folder + "/" + name;
    return f.joined.c_str();
}

// A name outside these three gives null and leaves the size untouched. The bytes found stay owned
// by the shared files.
const uint8_t *Lookup(const char *name, size_t *size) {
    Files &f = TheFiles();
    const std::vector<uint8_t> *v = nullptr;
    if (std::strcmp(name, "ynum.ffn") == 0) v = &f.numberFont;
    if (std::strcmp(name, "yname.ffn") == 0) v = &f.nameFont;
    if (std::strcmp(name, "head.psh") == 0) v = &f.heads;
    if (!v) return nullptr;
    *size = v->size();
    return v->data();
}

constexpr int32_t kW = FEMODEL_PATCHW, kH = FEMODEL_PATCHH;
using Patch = std::vector<uint8_t>;

class FEFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Files &f = TheFiles();
        // The random number in the folder's name keeps two runs at the same time from writing
        // over, or removing, each other's files.
        f.folder = (std::filesystem::temp_directory_path() /
                    ("fefigure_" + std::to_string(std::random_device{}())))
                       .string();
        std::filesystem::create_directories(f.folder);
        std::vector<uint8_t> motion;
        // The chain stops at the first writer that fails, so the error text is that writer's. The
        // flag then makes the set-up of every test fail with it, rather than run on half the data.
        f.ok = MOTION_WriteImage(FrontendMotionDescription(), kFrontendMotionLayout, motion,
                                 f.error) &&
               buildfont("DejaVuSans-Bold.ttf", 20, &f.numberFont, f.error) &&
               buildfont("DejaVuSans-Bold.ttf", 8, &f.nameFont, f.error);
        if (f.ok)
            std::ofstream(f.folder + "/FEMot.mot", std::ios::binary)
                .write(reinterpret_cast<const char *>(motion.data()),
                       std::streamsize(motion.size()));
        f.heads = writeshapebank(FIGPART_HeadBank());
        f.parts = writeshapebank(FIGPART_Bank());
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(TheFiles().folder); }

    void SetUp() override {
        ASSERT_TRUE(TheFiles().ok) << TheFiles().error;
        // The memory manager comes up first and goes down last in TearDown; the row table, the
        // window and the figure are made and freed between the two.
        ASSERT_GT(initmemmansize(400, 32 << 20), 0);
        freerowtable();
        rowtblentries = ROWTABLEDEFAULT;
        initrow();
        currentwindow = {};
        gScreenWidth = 640, gScreenHeight = 480, gScreenDepth = 16;
        screen = createwindowptr(640, 480, 16, 0);
        ASSERT_NE(screen, nullptr);
        setwindow(screen);
        // Both hooks must be in place before the load, which looks for FEMot.mot by the path hook.
        // Without it the file in the temporary folder would not be found.
        LEAGUE_SetPathHook(DataPath);
        FEMODEL_SetArtLookup(Lookup);
        FEMODEL_Load();
        ASSERT_EQ(FEMODEL_Def().loaded, 1);
        const shape *pictures[FEMODEL_PARTS];
        // Pictures go in by the order of the tag table, so index k in the figure's parts is the
        // picture with tag k. The numbered parts in the tests below rely on this.
        for (int32_t k = 0; k < FEMODEL_PARTS; ++k)
            pictures[k] = findshape(TheFiles().parts.data(), FEMODEL_PARTTAGS[k]);
        FEMODEL_LoadParts(pictures);
    }
    // The figure is freed while its hooks and the memory manager still stand, and the hooks are
    // cleared so that nothing later calls into this suite.
    void TearDown() override {
        FEMODEL_Free();
        FEMODEL_SetArtLookup(nullptr);
        LEAGUE_SetPathHook(nullptr);
        freewindow(screen);
        std::memset(&currentwindow, 0, sizeof currentwindow);
        freerowtable();
        restorememman();
    }

    // A copy, not a view: the next number or name letters the same patch again, and the tests
    // compare the state before with the one after.
    static Patch Plain() {
        const uint8_t *p = FEMODEL_Def().patch[0];
        return Patch(p, p + kW * kH);
    }
    static Patch Mirrored() {
        const uint8_t *p = FEMODEL_Def().patch[1];
        return Patch(p, p + kW * kH);
    }
    // Only strong ink counts. The paler edge pixels of the smoothed glyphs are left out of spans
    // and mirror checks.
    static bool Ink(uint8_t v) { return v > 240; }
    // The columns of ink in rows [y0, y1).
    static void InkSpan(const Patch &p, int32_t y0, int32_t y1, int32_t *minx, int32_t *maxx) {
        *minx = kW, *maxx = -1;
        // With no ink in the rows the span stays at kW and -1, so a lowest column above the
        // highest one means empty; callers test for that before they use it.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (Ink(p[size_t(y * kW + x)]))
                    *minx = std::min(*minx, x), *maxx = std::max(*maxx, x);
    }
    // The mirrored patch holds the plain lettering turned about x = 22 (column x to 44 - x).
    static void ExpectMirror(const Patch &plain, const Patch &mirrored, int32_t y0, int32_t y1) {
        int32_t inked = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = 1; x < kW; ++x) {
                // Column 10 is looked for at 44 - 10 = 34, and column 22 stays where it is.
                // Starting at column 1 keeps the mirrored column at 43 or less.
                const uint8_t v = plain[size_t(y * kW + x)];
                if (!Ink(v)) continue;
                ++inked;
                EXPECT_EQ(mirrored[size_t(y * kW + (44 - x))], v) << x << "," << y;
            }
        // Without this an empty patch would pass, as the loop compares nothing where there is no
        // ink.
        EXPECT_GT(inked, 20);
    }
    static Patch Rows(const Patch &p, int32_t y0, int32_t y1) {
        return Patch(p.begin() + y0 * kW, p.begin() + y1 * kW);
    }
    // Counts bytes, not pixels, so a changed 16-bit pixel may add two. A missing shape or unequal
    // sizes give -1, which a check for more than 0 also refuses.
    static int32_t Differing(const shape *a, const shape *b) {
        if (!a || !b || shapewidth(a) != shapewidth(b) || shapeheight(a) != shapeheight(b))
            return -1;
        const size_t n = size_t(shaperowbytes(a)) * size_t(shapeheight(a));
        int32_t d = 0;
        for (size_t i = 0; i < n; ++i)
            d += shapepixels(a)[i] != shapepixels(b)[i];
        return d;
    }
    // Copies whole rows by their byte length, so the result can be kept and compared after the
    // shape is drawn anew or replaced.
    static std::vector<uint8_t> Pixels(const shape *s) {
        const uint8_t *p = shapepixels(s);
        return std::vector<uint8_t>(p, p + size_t(shaperowbytes(s)) * size_t(shapeheight(s)));
    }
    window *screen = nullptr;
};

TEST_F(FEFigure, ADamagedOrMissingMotionFileLeavesTheFigureUndrawn) {
    Files &f = TheFiles();
    std::vector<char> image;
    {
        std::ifstream in(f.folder + "/FEMot.mot", std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string good = f.folder;
    f.folder = good + "/damaged";
    std::filesystem::create_directories(f.folder);
    // Half of the image is a file that opens and begins well but ends too soon. The second round
    // removes it and covers the missing file.
    std::ofstream(f.folder + "/FEMot.mot", std::ios::binary)
        .write(image.data(), std::streamsize(image.size() / 2));
    for (bool present : {true, false}) {
        if (!present) std::filesystem::remove(f.folder + "/FEMot.mot");
        // SetUp has already loaded a good figure, so the checks show that a failed load also drops
        // the earlier one instead of leaving it in use.
        FEMODEL_Load();
        EXPECT_EQ(FEMODEL_Def().loaded, 0) << present;
        EXPECT_EQ(FEMODEL_Def().motionImage, nullptr) << present;
        // The choices still take.
        FEMODEL_SetNumber(12);
        EXPECT_EQ(FEMODEL_Def().number, 12);
        clearwindow(0);
        FEMODEL_Draw();
        int32_t drawn = 0;
        // Every fourth pixel in both directions is enough to notice a figure, and the window was
        // cleared to 0 just before.
        for (int32_t y = 0; y < 480; y += 4)
            for (int32_t x = 0; x < 640; x += 4)
                drawn += readpixel(x, y) != 0;
        EXPECT_EQ(drawn, 0) << present;
    }
    // The folder is shared by the suite: the next test loads from it, and the final clean-up
    // removes it with the damaged one inside.
    f.folder = good;
}

TEST_F(FEFigure, NumbersAreCentredOnTheBackAndMirroredOnTheLeftHandersJersey) {
    const int32_t kNumberRows = 14; // the number font's glyphs start below the name's rows
    struct Case {
        int32_t number;
        bool twoDigits;
    };
    int32_t oneWidth = 0;
    // The single digit has to come first, since its width is the measure that the two-digit
    // numbers must pass by more than four columns.
    for (const Case &c : {Case{5, false}, Case{10, true}, Case{42, true}, Case{99, true}}) {
        FEMODEL_SetNumber(c.number);
        const Patch plain = Plain(), mirrored = Mirrored();
        int32_t minx, maxx;
        InkSpan(plain, kNumberRows, kH, &minx, &maxx);
        ASSERT_LE(minx, maxx) << c.number;
        // The middle of the ink may lie at most two columns from 22, the same axis about which the
        // mirrored patch is turned.
        EXPECT_NEAR((minx + maxx) / 2.0, 22.0, 2.0) << c.number;
        if (!c.twoDigits) oneWidth = maxx - minx + 1;
        if (c.twoDigits) {
            EXPECT_GT(maxx - minx + 1, oneWidth + 4) << c.number;
        }
        ExpectMirror(plain, mirrored, kNumberRows, kH);
    }
    // Numbers of 100 and more: 127 is the uniform "00", others their last two digits.
    struct Same {
        int32_t big, as;
    };
    // The last two digits of 100 are "00", which gives the picture that 127 has to match.
    FEMODEL_SetNumber(100);
    const Patch zeros = Plain();
    FEMODEL_SetNumber(127);
    EXPECT_EQ(Plain(), zeros);
    for (const Same &s : {Same{120, 20}, Same{115, 15}, Same{110, 10}}) {
        FEMODEL_SetNumber(s.as);
        const Patch want = Plain();
        FEMODEL_SetNumber(s.big);
        EXPECT_EQ(Plain(), want) << s.big;
        // Guards against a rule that would turn every number from 100 up into "00".
        EXPECT_NE(Plain(), zeros) << s.big;
    }
}

TEST_F(FEFigure, NamesLetterOnlyLettersAndBlanksAndKeepTheLastThatFitted) {
    // The apostrophe and the digit drop out and the blank stays, so this letters the same as
    // "ONEIL " does, trailing blank included.
    FEMODEL_SetName("O'Neil 3");
    const Patch punctuated = Plain();
    FEMODEL_SetName("ONEIL ");
    EXPECT_EQ(Plain(), punctuated);
    EXPECT_STREQ(FEMODEL_Def().letteredName, "ONEIL ");
    int32_t minx, maxx;
    // Rows 0 to 11 hold the name alone. The number starts at row 14 and would otherwise widen the
    // span.
    InkSpan(Plain(), 0, 12, &minx, &maxx);
    ASSERT_LE(minx, maxx);
    ExpectMirror(Plain(), Mirrored(), 0, 12);

    // Too wide for the back (45 pixels or more): the jersey keeps the last name that fitted.
    FEMODEL_SetName("Wolfeschlegelsteinhausen");
    // The record keeps the name as chosen, while the lettered name and the patch stay with the
    // last one that fitted. The two may therefore differ.
    EXPECT_STREQ(FEMODEL_Def().name, "Wolfeschlegelsteinhausen");
    EXPECT_STREQ(FEMODEL_Def().letteredName, "ONEIL ");
    EXPECT_EQ(Plain(), punctuated);

    // A name longer than the record is cut at 49 characters.
    const std::string longName(80, 'W');
    FEMODEL_SetName(longName.c_str());
    // The record's last byte is left for the ending zero, so 80 letters come down to 49.
    EXPECT_EQ(std::strlen(FEMODEL_Def().name), size_t(FEMODEL_NAMESIZE - 1));
}

TEST_F(FEFigure, ANewNumberOrNameLettersAllThreeLetteredJerseys) {
    for (int32_t change = 0; change < 2; ++change) {
        std::vector<std::vector<uint8_t>> before;
        // Pixels are copied here because lettering changes what the part holds; a kept pointer
        // could end up compared with itself.
        for (int32_t k : {FETEX_SJER, FETEX_F2JE, FETEX_C2JE})
            before.push_back(Pixels(FEMODEL_Def().parts[k]));
        if (change == 0)
            FEMODEL_SetNumber(FEMODEL_Def().number + 17);
        else
            FEMODEL_SetName("Tran");
        size_t i = 0;
        // Same order as the loop above, as i walks through the copies in step with it. The part is
        // fetched again, since the shape may be another one by now.
        for (int32_t k : {FETEX_SJER, FETEX_F2JE, FETEX_C2JE}) {
            const shape *now = FEMODEL_Def().parts[k];
            ASSERT_NE(now, nullptr);
            EXPECT_NE(Pixels(now), before[i++]) << "jersey " << k << " change " << change;
        }
    }
}

TEST_F(FEFigure, ChoicesDressTheFigure) {
    const FEModelDef &d = FEMODEL_Def();
    // Position 0 is the catcher, with a body and jersey of his own, so a fielder is set for the
    // first checks.
    FEMODEL_SetPosition(1);
    FEMODEL_PoseIdle();
    struct Case {
        void (*set)(int32_t);
        int32_t value, slot, part;
    };
    const Case cases[] = {
        {FEMODEL_SetSkinTone, 1, FEPART_ARMS, 5},     // dark arms "armd"
        {FEMODEL_SetSkinTone, 2, FEPART_ARMS, 4},     // medium "armm"
        {FEMODEL_SetFieldGlove, 0, FEPART_HAND1, 15}, // "2cgl"
        {FEMODEL_SetFieldGlove, 3, FEPART_HAND1, 17}, // "4cgl"
    };
    for (const Case &c : cases) {
        c.set(c.value);
        // Pointers are compared, not pixels: the slot must refer to the very picture that was
        // loaded. The values do not follow part order, as skin 1 takes part 5 and skin 2 part 4.
        EXPECT_EQ(d.bodyTexture[c.slot], d.parts[c.part]) << c.value;
    }
    // A batting glove shows only in the batting layout, on both hands.
    const shape *glove = d.bodyTexture[FEPART_HAND1];
    FEMODEL_SetBatGlove(2);
    EXPECT_EQ(d.bodyTexture[FEPART_HAND1], glove);
    FEMODEL_PoseBatting();
    EXPECT_EQ(d.layout, FEMODEL_LAYOUTBAT);
    EXPECT_EQ(d.bodyTexture[FEPART_HAND1], d.parts[20]); // "3bgl"
    EXPECT_EQ(d.bodyTexture[FEPART_HAND2], d.parts[20]);
    // A catcher in the idle pose: the catcher's body and jersey.
    FEMODEL_SetPosition(0);
    FEMODEL_PoseIdle();
    EXPECT_EQ(d.layout, FEMODEL_LAYOUTALT);
    EXPECT_EQ(d.bodyTexture[FEPART_JERSEY], d.parts[FETEX_C2JE]);
    EXPECT_EQ(d.bodyTexture[FEPART_LEGS], d.parts[13]); // "cleg"
    // A left hander in the close throw wears the mirrored jersey and turns the other way.
    FEMODEL_SetThrows(1);
    FEMODEL_PoseThrowClose();
    EXPECT_EQ(d.activeHand, 1);
    // The turn has the same size for both hands and only its sign changes; the right hander below
    // gets +100 and the plain jersey.
    EXPECT_EQ(d.turnTarget, -100);
    EXPECT_EQ(d.bodyTexture[FEPART_JERSEY], d.parts[FETEX_F2JE]);
    FEMODEL_PoseIdle();
    FEMODEL_SetThrows(0);
    FEMODEL_PoseThrowClose();
    EXPECT_EQ(d.turnTarget, 100);
    EXPECT_EQ(d.bodyTexture[FEPART_JERSEY], d.parts[FETEX_SJER]);
}

TEST_F(FEFigure, SkinChangesTheArmsAtOnceAndTheHeadAtTheNextFit) {
    const FEModelDef &d = FEMODEL_Def();
    FEMODEL_SetPosition(1);
    FEMODEL_PoseIdle();
    // The head is kept as pixels because a fit builds it anew, while the hand is kept as a pointer
    // because a fit only picks another part.
    const std::vector<uint8_t> lightHead = Pixels(d.head);
    const shape *lightHand = d.bodyTexture[FEPART_HAND2];
    FEMODEL_SetSkinTone(1);
    EXPECT_EQ(d.bodyTexture[FEPART_ARMS], d.parts[5]);
    EXPECT_EQ(Pixels(d.head), lightHead);
    EXPECT_EQ(d.bodyTexture[FEPART_HAND2], lightHand);
    FEMODEL_PoseIdle(); // the same pose: fitted again
    EXPECT_NE(Pixels(d.head), lightHead);
    EXPECT_EQ(d.bodyTexture[FEPART_HAND2], d.parts[30]); // "hand"
    // After the fit the body must point at the head just built, not at the one it replaced.
    EXPECT_EQ(d.bodyTexture[FEPART_HEAD], d.head);
}

TEST_F(FEFigure, ABaldHeadsBeardTakesItsSkinsColourNumber) {
    // Bald (hair 0) with a full beard: skins 0, 1, 2 take the beard of colours 3, 5 and 2.
    const FEModelDef &d = FEMODEL_Def();
    const int32_t kColour[3] = {3, 5, 2};
    for (int32_t skin = 0; skin < 3; ++skin) {
        FEMODEL_SetSkinTone(skin);
        FEMODEL_SetHairColour(0);
        FEMODEL_SetFacialHair(0);
        // Each head built this way belongs to the caller, who releases it with purgemem at the end
        // of the round.
        shape *bald = FEMODEL_BuildHead(0);
        FEMODEL_SetHairColour(kColour[skin]);
        shape *haired = FEMODEL_BuildHead(0);
        ASSERT_TRUE(bald && haired);
        // The same beard; only the hair round the back differs.
        const int32_t row = shaperowbytes(bald), bytes = 2;
        // Columns 2 to 29 of rows 2 to 25 must match to the byte, two bytes to a pixel. The rim
        // outside them is where the hair shows, and the check after the loops wants a difference
        // there.
        for (int32_t y = 2; y < 26; ++y)
            for (int32_t x = 2; x < 30; ++x)
                ASSERT_EQ(std::memcmp(shapepixels(bald) + y * row + x * bytes,
                                      shapepixels(haired) + y * row + x * bytes, 2),
                          0)
                    << skin << " " << x << "," << y;
        EXPECT_GT(Differing(bald, haired), 0);
        purgemem(bald);
        purgemem(haired);
    }
    (void)d;
}

TEST_F(FEFigure, ACameraMoveTakesSixtyOneTicks) {
    const FEModelDef &d = FEMODEL_Def();
    // A tick adds 65536 / 60 cut to 1092. Sixty ticks reach 65520, 16 short of the full 65536, and
    // the sixty-first goes over and is held at the end.
    for (int32_t ticks : {60, 61}) {
        FEMODEL_PoseIdle();
        // Step returns 1 while the camera is moving, so this runs the idle pose's own move out
        // before the throw starts a new one.
        while (FEMODEL_Step(61)) {
        }
        FEMODEL_PoseThrowWide();
        const FEModelDef before = d;
        // A step of no ticks moves nothing, yet still tells whether a move is under way.
        EXPECT_EQ(FEMODEL_Step(0), 1);
        EXPECT_EQ(d.frame, before.frame);
        EXPECT_EQ(d.position, before.position);
        EXPECT_EQ(d.cameraBlend, 0);
        EXPECT_EQ(d.turnBlend, 0);
        EXPECT_EQ(FEMODEL_Step(ticks), ticks == 60 ? 1 : 0) << ticks;
        EXPECT_EQ(d.cameraBlend, ticks == 60 ? 65520 : 65536);
        EXPECT_EQ(FEMODEL_Step(0), ticks == 60 ? 1 : 0);
        if (ticks == 61) {
            // The height scale has 16 fraction bits, so a scale of 65536 leaves the distance at
            // 1000 and a taller build's larger scale raises it in proportion.
            EXPECT_EQ(d.camera.w[2], int32_t((int64_t(1000) * d.heightScale) >> 16));
            EXPECT_EQ(d.turn, 512);
        }
    }
}

TEST_F(FEFigure, ASwitchHitterChangesSidesAtEachLoopEnd) {
    const FEModelDef &d = FEMODEL_Def();
    for (int32_t bats : {0, 1, 2}) {
        FEMODEL_PoseIdle();
        FEMODEL_SetBats(bats);
        FEMODEL_PoseBatting();
        const MotionSequence &seq = d.motion.sequences[2];
        // Ticks for one pass of the loop (a tick adds a little less than r / 1,200 frames).
        const int32_t pass = int32_t(int64_t(seq.frameCount) * 1200 / seq.rate);
        std::vector<int32_t> hands;
        for (int32_t loop = 0; loop < 3; ++loop) {
            for (int32_t t = 0; t < pass + 1; ++t)
                FEMODEL_Step(1);
            // Read just after a loop end, so a switch hitter who starts on hand 0 gives 1, 0, 1.
            // The jersey must have changed along with the hand each time.
            hands.push_back(d.activeHand);
            EXPECT_EQ(d.bodyTexture[FEPART_JERSEY],
                      d.parts[d.activeHand == 1 ? FETEX_F2JE : FETEX_SJER]);
        }
        const int32_t first = bats == 1 ? 1 : 0;
        if (bats == 2)
            EXPECT_EQ(hands, (std::vector<int32_t>{1, 0, 1}));
        else
            EXPECT_EQ(hands, (std::vector<int32_t>{first, first, first})) << bats;
    }
}

TEST_F(FEFigure, ALongHitchEndsAThrowOnItsLastFrame) {
    // n x 65,536 x r / 1,200 of a 40,000-tick hitch is far past 32 bits.
    const FEModelDef &d = FEMODEL_Def();
    FEMODEL_PoseThrowWide();
    // 40,000 x 65,536 is 2,621,440,000, beyond a signed 32-bit number even before the rate is
    // multiplied in.
    FEMODEL_Step(40000);
    const MotionSequence &seq = d.motion.sequences[0];
    EXPECT_EQ(d.frame, seq.frameCount - 1);
    // The frame is the position's upper 16 bits. With 30 frames the last position is 30 x 65,536 -
    // 1 = 1,966,079, which still reads as frame 29; one more would name a frame past the end.
    EXPECT_EQ(d.position, (uint32_t(seq.frameCount) << 16) - 1);
    FEMODEL_PoseIdle();
    FEMODEL_Step(40000);
    // The idle sequence loops, so the same hitch has to wrap round to a frame inside it rather
    // than stop at the last.
    EXPECT_LT(d.frame, d.motion.sequences[3].frameCount);
}

// The four poses drawn into the 640 x 480 16-bit screen, kept as pictures (the right-hander's).
// Each figure stands whole inside the create-player screen's figure box, whichever hand he
// throws with, at the test's build and at the screen's extremes (short and heavy, tall and
// thin); the wide throw turns his back, where the number and name read.
TEST_F(FEFigure, TheFourPosesStandWholeInTheFigureBox) {
    FEMODEL_SetNumber(27);
    FEMODEL_SetName("Brandt");
    FEMODEL_SetPosition(6);
    struct Pose {
        void (*start)();
        const char *name;
    };
    const Pose poses[] = {{FEMODEL_PoseIdle, "fefigure_idle"},
                          {FEMODEL_PoseBatting, "fefigure_batting"},
                          {FEMODEL_PoseThrowWide, "fefigure_throwwide"},
                          {FEMODEL_PoseThrowClose, "fefigure_throwclose"}};
    // The screen's figure box in screen pixels: (214, 46) 98 x 160 of the front end's
    // half-size layout.
    const int32_t boxLeft = 428, boxTop = 92, boxWidth = 196, boxHeight = 320;
    // Any pixel that differs from this colour counts as figure, so it has to be one that the
    // figure itself does not show.
    const uint32_t background = 0x2945;
    // The lettering's full ink, as the 16-bit screen holds it.
    const uint32_t ink = (FIGPART_LETTERING >> 19 & 31) << 11 |
                         (FIGPART_LETTERING >> 10 & 63) << 5 | (FIGPART_LETTERING >> 3 & 31);
    struct Build {
        int32_t weight, height;
    };
    for (const Build &b : {Build{190, 73}, Build{300, 60}, Build{120, 84}})
        for (int32_t hand : {0, 1}) {
            FEMODEL_PoseIdle();
            FEMODEL_SetThrows(hand);
            FEMODEL_SetBuild(b.weight, b.height);
            for (const Pose &p : poses) {
                p.start();
                // Eight steps of ten ticks are 80, past the 61 that a camera move takes, so the
                // figure is measured with the camera at rest.
                for (int32_t t = 0; t < 8; ++t)
                    FEMODEL_Step(10);
                clearwindow(background);
                FEMODEL_Draw();
                // The limits start inside out. If nothing is drawn they stay so, and the pixel
                // count is what reports it.
                int32_t drawn = 0, left = 640, right = -1, top = 480, bottom = -1, lettering = 0;
                for (int32_t y = 0; y < 480; ++y)
                    for (int32_t x = 0; x < 640; ++x) {
                        const uint32_t v = readpixel(x, y);
                        if (v == background) continue;
                        ++drawn, left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                        // Exact matches only; strokes blended with the cloth by scaling are not
                        // counted, which is why the limit below is low.
                        lettering += v == ink;
                    }
                const std::string what =
                    std::string(p.name) + " build " + std::to_string(b.weight) + "/" +
                    std::to_string(b.height) + " hand " + std::to_string(hand) + ": x " +
                    std::to_string(left) + ".." + std::to_string(right) + ", y " +
                    std::to_string(top) + ".." + std::to_string(bottom);
                EXPECT_GT(drawn, 2500) << what; // a thin figure far back still covers 3,300
                EXPECT_GE(left, boxLeft) << what;
                // The right and bottom limits are the last pixels drawn, so they must stay below
                // 428 + 196 = 624 and 92 + 320 = 412.
                EXPECT_LT(right, boxLeft + boxWidth) << what;
                EXPECT_GE(top, boxTop) << what;
                EXPECT_LT(bottom, boxTop + boxHeight) << what;
                // Head to feet: the figure fills most of the box's height.
                EXPECT_GT(bottom - top + 1, boxHeight / 2) << what;
                // The back, with number and name, faces the camera in the wide throw only (at
                // this distance the number's strokes give most of the full ink).
                if (p.start == FEMODEL_PoseThrowWide) {
                    EXPECT_GT(lettering, 20) << what;
                } else if (p.start == FEMODEL_PoseIdle) {
                    // The batting pose and the close throw are left unchecked for lettering; only
                    // the idle figure must show none at all.
                    EXPECT_EQ(lettering, 0) << what;
                }
                // Pictures are kept for the right hander of the middle build alone, one for each
                // pose; the other builds and hand end here after their checks.
                if (hand != 0 || b.height != 73) continue;
                std::vector<uint8_t> image(static_cast<size_t>(clipimagesize()));
                buildclipimage(image.data());
                const std::filesystem::path folder = std::filesystem::current_path() / "artifacts";
                std::filesystem::create_directories(folder);
                std::ofstream(folder / (std::string(p.name) + ".tga"), std::ios::binary)
                    .write(reinterpret_cast<const char *>(image.data()),
                           std::streamsize(image.size()));
            }
        }
}

} // namespace
