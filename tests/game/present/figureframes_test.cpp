// Whole figures from the data set: the game's motion file, the in-game art and two teams'
// uniforms from the data-set writers, posed, listed and painted into a 640 x 480 frame, kept
// as pictures under artifacts/.
#include "game/present/drawlists.h"

#include "stadiumfixture.h"

#include "game/league/playerinfo_words.h"
#include "game/league/stats.h"
#include "game/play/gamerand.h"
#include "game/play/motionroles.h"
#include "game/play/walls.h"
#include "game/present/anim.h"
#include "game/present/detail.h"
#include "game/present/dirtyrect.h"
#include "game/present/figurepaint.h"
#include "game/present/gameview.h"
#include "game/present/headjersey.h"
#include "game/present/insets.h"
#include "game/present/shadows.h"
#include "game/present/stadiumassets.h"
#include "lib/gfx/capture.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "mkdata/artpalette.h"
#include "mkdata/motiondata.h"
#include "mkdata/stadiumart.h"
#include "mkdata/teamart.h"
#include "support/dataset.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>

namespace {

std::string gRoot, gJoined;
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

const char *const kNames[20] = {"Ray Ortega",    "Sam Kowalski", "Lee Brandt",     "Tom Nakamura",
                                "Al Dupree",     "Hal Whitaker", "Joe Castillo",   "Ed Moreau",
                                "Vic Lindqvist", "Roy Abbott",   "Ben Harlow",     "Gus Ferreira",
                                "Ike Parnell",   "Ned Okafor",   "Max Villanueva", "Cal Burke",
                                "Dan Quist",     "Moe Salas",    "Art Fenwick",    "Lou Tran Jr"};

class FigureFrames : public StadiumTest {
protected:
    // The art is written once for the test program, beside it, and copied for each test's
    // process (testsupport::copyshared): writing it took the sanitizer build seconds a test.
    static void SetUpTestSuite() {
        gRoot = (std::filesystem::temp_directory_path() /
                 ("figureframes_" + std::to_string(std::random_device{}())))
                    .string();
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        writeError = ec ? "cannot find this program: " + ec.message()
                        : testsupport::copyshared(self + ".figureart",
                                                  testsupport::programstamp(self), WriteArt, gRoot);
        written = writeError.empty();
    }
    static std::string WriteArt(const std::string &root) {
        for (const char *f : {"stadium", "team", "data"})
            std::filesystem::create_directories(root + "/" + f);
        std::string error;
        std::vector<uint8_t> motion;
        const bool ok =
            writeparkset(root + "/stadium", error) && writeskies(root + "/data", error) &&
            writeingameart(root + "/data", error) &&
            writeteamart(root + "/team", {"ABNY", "BRKS", "CALD"}, error) &&
            MOTION_WriteImage(GameMotionDescription(), kGameMotionLayout, motion, error);
        if (!ok) return error.empty() ? "the art was not written" : error;
        if (!std::ofstream(root + "/data/BBMot.mot", std::ios::binary)
                 .write(reinterpret_cast<const char *>(motion.data()),
                        std::streamsize(motion.size())))
            return "cannot write " + root + "/data/BBMot.mot";
        return "";
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(gRoot); }
    void SetUp() override {
        StadiumTest::SetUp();
        ASSERT_TRUE(written) << writeError;
        STADIUM_SetFolders(StadiumFolder, TeamFolder, DataFolder);
        MATCH_UseAreas();
        const uint32_t seeds[6] = {21, 22, 23, 24, 25, 26};
        GAME_SetRandState(seeds);
        GAME_SetStadium(0);
        gMatch.stadiumEnv = &ENV_Record(0);
        STATS_Area()->sideTeam[0] = 1;
        STATS_Area()->sideTeam[1] = 2;
        gMatch.weekday = 3;
        gMatch.battingSideNo = 1;
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t slot = 0; slot < 10; ++slot) {
                LineupEntry &e = gMatch.lineups.entries[side][slot];
                e = LineupEntry{};
                e.words[0] = (72u << 25) | (190u << 16);
                // Numbers 3 .. 66; hair 0..5, facial hair 0..4 and skin 0..2 by slot.
                e.words[1] = uint32_t(side * 40 + slot * 7 + 3) << 3 | uint32_t(slot % 6) |
                             uint32_t(slot % 3) << 17;
                e.words[3] = uint32_t((slot + side) % 5) << 19;
                std::snprintf(gMatch.lineups.names[side][slot], kNameChars, "%s",
                              kNames[side * 10 + slot]);
                gMatch.lineups.playerIds[side][slot] = int16_t(side * 25 + slot);
                FieldPlayer &p = gMatch.players[side * 10 + slot];
                p.figPlayer = &p;
                p.slot = uint8_t(slot);
                p.idWord = (side ? uint32_t(ID_SIDE) : 0u) | uint32_t(slot);
                p.lineup = &e;
            }
        for (FigureRecord &u : gMatch.umpires)
            u.figUmpire = &u;
        STADIUM_LoadAssets();
        ASSERT_EQ(ANIM_LoadMotionFile(DataFolder("BBMot.mot"), 0), 1);
        MODELBUF_Alloc();
        frame = createwindowptr(640, 480, 8, 0);
        setwindow(frame);
        gScreenWidth = 640;
        gScreenHeight = 480;
    }
    void TearDown() override {
        setwindow(screen);
        freewindow(frame);
        MODELBUF_Free();
        ANIM_FreeMotion();
        STADIUM_FreeAssets();
        STADIUM_SetFolders(nullptr, nullptr, nullptr);
        WALL_Clear(); // the park's walls stay set up past the assets
        StadiumTest::TearDown();
    }
    static void Place(FigureHead *f, int32_t x, int32_t z, int32_t sequence, int32_t frame,
                      int32_t heading) {
        f->posX = x, f->posY = 0, f->posZ = z;
        ANIM_SetSeq(f, sequence, heading, frame);
        ANIM_UpdatePose(f);
    }
    static R3dView Camera(double eyeX, double eyeY, double eyeZ, double pitch = 0) {
        R3dView v;
        R3D_RotMatrix(&v, pitch, 0, 0, eyeX, eyeY, eyeZ, 640, 480, 0, 0, 0.6, 0.45);
        return v;
    }
    // The frame's order: the lettering kept current before the lists bind the jerseys.
    void Draw(const R3dView &v) {
        Paint(kBlank);
        const uint32_t none[3] = {0, 0, 0};
        JERSEY_UpdateAll();
        SCENE_BuildDrawLists(v, none);
        SCENE_DrawFigures(v, 0);
    }
    // Pixels of each uniform's colour range (the home team's 100..182, the away's 183..227).
    static void UniformPixels(int32_t *home, int32_t *away) {
        *home = *away = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint8_t p = At(x, y);
                *home += p >= 100 && p <= 182;
                *away += p >= 183 && p <= 227;
            }
    }
    static void Keep(const std::string &name) {
        std::vector<uint8_t> image(static_cast<size_t>(clipimagesize()));
        buildclipimage(image.data());
        const std::filesystem::path folder = std::filesystem::current_path() / "artifacts";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (name + ".tga"), std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), std::streamsize(image.size()));
    }
    window *frame = nullptr;
    static inline bool written = false;
    static inline std::string writeError;
};

TEST_F(FigureFrames, TwentyFourFiguresAtThreeDistancesSeenFromBehind) {
    // Rows at depths 180, 420 and 1,300 from the eye: near, middle and far models at the
    // default detail; all facing away (heading 0 looks along +z, as the camera does).
    const int32_t eyeZ = -200;
    int32_t n = 0;
    auto row = [&](int32_t count, int32_t depth, int32_t spacing, std::vector<int32_t> &out) {
        for (int32_t i = 0; i < count; ++i, ++n) {
            const int32_t x = (2 * i - (count - 1)) * spacing / 2;
            FigureHead *f = SCENE_Figure(n);
            Place(f, x, eyeZ + depth, n % 2 ? SEQ_STAND : SEQ_READY, 0, 0);
            if (n < 20)
                gMatch.players[n].idWord |= ID_ACTIVE;
            else
                gMatch.umpires[n - 20].umpActive = 1;
            out.push_back(n);
        }
    };
    std::vector<int32_t> near, middle, far;
    row(5, 180, 56, near);
    row(8, 420, 60, middle);
    row(11, 1300, 70, far);
    ASSERT_EQ(n, 24);
    const R3dView v = Camera(0, 70, eyeZ);
    Draw(v);
    Keep("figures_behind");

    // Every figure was listed with a model of its row's tier (players: near 0 / 10, middle
    // 2 / 12, far 5 / 14; umpires on their rows).
    auto model = [](int32_t k) {
        const ModelRend *s = SCENE_FigureSlot(k, 0);
        return s ? int32_t(s->model - gMotion.models.data()) : -1;
    };
    for (int32_t k : near)
        EXPECT_TRUE(model(k) == 0 || model(k) == 10) << k << ": " << model(k);
    for (int32_t k : middle)
        EXPECT_TRUE(model(k) == 2 || model(k) == 12) << k << ": " << model(k);
    for (int32_t k : far)
        EXPECT_TRUE(model(k) == 5 || model(k) == 14 || (k >= 20 && model(k) >= 14))
            << k << ": " << model(k);
    int32_t home = 0, away = 0;
    UniformPixels(&home, &away);
    EXPECT_GT(home, 2000);
    EXPECT_GT(away, 2000);
}

// Sun-cast shadows of a row of figures at noon (a short shadow) and late in the afternoon (a long
// one, the sun low off to the side), kept as pictures: the ground darkens under and behind each
// figure, more in the afternoon, and the figures stand on their shadows.
TEST_F(FigureFrames, ShadowsAtNoonAndLateAfternoon) {
    for (int32_t k = 0; k < 5; ++k) {
        FieldPlayer &p = gMatch.players[k];
        p.idWord |= ID_ACTIVE;
        Place(&p, (k - 2) * 60, 300, k % 2 ? SEQ_STAND : SEQ_READY, 0, 0);
    }
    gShadowWindow = createwindowptr(160, 160, 8, 0);
    gShadowMode = 2;
    gShadowRadius = 2880;
    const R3dView v = Camera(0, 160, -100, -0.35);
    const uint8_t dark = gStadiumAssets.shadowTable[kBlank];
    ASSERT_NE(dark, kBlank);
    struct Sun {
        const char *name;
        double angle, length;
    };
    int32_t shaded[2] = {};
    const Sun suns[2] = {{"shadows_noon", 0.2, 0.3}, {"shadows_late_afternoon", 1.1, 2.5}};
    for (int i = 0; i < 2; ++i) {
        gSunAngle = suns[i].angle;
        gShadowLength = suns[i].length;
        Paint(kBlank);
        const uint32_t none[3] = {0, 0, 0};
        JERSEY_UpdateAll();
        SCENE_BuildDrawLists(v, none);
        DISPLAY_DrawShadows(v, 0);
        shaded[i] = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                shaded[i] += At(x, y) == dark;
        SCENE_DrawFigures(v, 0);
        Keep(suns[i].name);
    }
    freewindow(gShadowWindow);
    gShadowWindow = nullptr;
    EXPECT_GT(shaded[0], 200);
    EXPECT_GT(shaded[1], 2 * shaded[0]) << "the low sun's shadows are longer";
}

TEST_F(FigureFrames, ARightAndALeftHandedBatterMidSwing) {
    // Two batters of the batting side (away) side by side, seen from behind the plate; the
    // second bats left-handed.
    gMatch.lineups.entries[1][1].words[1] |= 1u << 10;
    for (int32_t k : {10, 11}) {
        FieldPlayer &p = gMatch.players[k];
        p.idWord |= ID_ACTIVE;
        Place(&p, k == 10 ? -70 : 70, 60, SEQ_SWING, 5, 0);
    }
    ASSERT_EQ(gMatch.players[10].figFlags & FIGFLAG_LEFT, 0u);
    ASSERT_NE(gMatch.players[11].figFlags & FIGFLAG_LEFT, 0u);
    ASSERT_NE(gMatch.players[10].figFlags & FIGFLAG_BAT, 0u);
    const R3dView v = Camera(0, 80, -260);
    Draw(v);
    Keep("batters_swing");
    int32_t home = 0, away = 0;
    UniformPixels(&home, &away);
    EXPECT_EQ(home, 0);
    EXPECT_GT(away, 2000);
    // The bat's own colours (the shared art's range) show beside the uniforms.
    int32_t shared = 0;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const uint8_t p = At(x, y);
            shared += (p >= 228 && p <= 253) || (p >= 96 && p <= 99);
        }
    EXPECT_GT(shared, 0);
}

TEST_F(FigureFrames, HeadsWearTheirHairAndABaldHeadsBeardTakesItsSkinsColour) {
    // Slot 0 of the home side: skin 0, hair 0 (bald), a full beard: colour number 3 (light
    // brown).
    EXPECT_EQ(HEAD_HairColour(0, 0), 3);
    EXPECT_EQ(HEAD_HairColour(0, 1), 5);
    EXPECT_EQ(HEAD_HairColour(0, 2), 2);
    EXPECT_EQ(HEAD_HairColour(4, 1), 4);
    const shape *bald = HEAD_Picture(0, 0, false);
    ASSERT_NE(bald, nullptr);
    const uint8_t *px = reinterpret_cast<const uint8_t *>(bald) + 16;
    const int32_t w = 32;
    EXPECT_EQ(px[5 * w + 8], 237);   // the beard on the chin, light brown
    EXPECT_EQ(px[20 * w + 26], 241); // no hair at the back: skin
    // Slot 1: skin 1, hair 1 (blond) round the back of the head and a moustache (facial 1) in
    // the same blond.
    const uint8_t *blond = reinterpret_cast<const uint8_t *>(HEAD_Picture(0, 1, false)) + 16;
    EXPECT_EQ(blond[24 * w + 26], 235);
    EXPECT_EQ(blond[13 * w + 8], 235);
    // The cap's edge along the brow on the cap head, the helmet's on the other.
    EXPECT_NE(px[31 * w + 8], 241);
    const uint8_t *helmet = reinterpret_cast<const uint8_t *>(HEAD_Picture(0, 0, true)) + 16;
    EXPECT_NE(helmet[31 * w + 8], px[31 * w + 8]);

    // New looks show when the head is built again: dark brown hair on the helmet head he wears
    // while batting; the cap head is left as it was.
    gMatch.lineups.entries[0][0].words[1] |= 2;
    gMatch.players[0].figFlags &= ~uint32_t(FIGFLAG_FIELDING);
    HEAD_Rebuild(&gMatch.players[0]);
    EXPECT_EQ(helmet[24 * w + 26], 238);
    EXPECT_EQ(px[20 * w + 26], 241);
}

// A runner standing on first, in the inset that shows first base from outside the line, at
// 640 x 480 and at 1,024 x 768: the inset is the park's picture "001o" at its own size scaled
// with the screen, the picture shows the bag where the inset's camera sees first base, and the
// runner drawn through that camera stands with his feet on the bag's pixels.
TEST_F(FigureFrames, ARunnerOnFirstStandsOnTheBagInHisInset) {
    const InGameShape *picture = STADIUM_FindInGameShape(ART_STADIUM, "001o");
    ASSERT_TRUE(picture && picture->image);
    ASSERT_EQ(shapewidth(picture->image), 128);
    ASSERT_EQ(shapeheight(picture->image), 96);
    const InsetEnv savedEnv = gInsetEnv;
    FieldPlayer &runner = gMatch.players[10]; // the batting (away) side's
    Place(&runner, -20, 1420, SEQ_STAND, 0, 256);
    const int32_t answer = 1; // the point of view that puts first base's inset on the left
    const uint32_t noShadows = 0;
    for (const auto &[w, h] : {std::pair{640, 480}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        window *screenFrame = createwindowptr(w, h, 8, 0);
        setwindow(screenFrame);
        gScreenWidth = w;
        gScreenHeight = h;
        GAME3D_LayoutInsets(w, h);
        EXPECT_EQ(gInsetLayout.width, 128 * w / 640);
        EXPECT_EQ(gInsetLayout.height, 96 * h / 480);
        gInsetEnv = InsetEnv{
            gInsetLayout.width, gInsetLayout.height, {}, {}, &answer, nullptr, &noShadows, nullptr,
            SCENE_DrawFigures};
        for (int i = 0; i < 5; ++i) {
            gInsetEnv.anchorX[i] = gInsetLayout.x[i];
            gInsetEnv.anchorY[i] = gInsetLayout.y[i];
        }
        const R3dView mainView = Camera(0, 70, -200);
        const uint32_t flags[3] = {1, 0, 0};
        // The frame's order: the insets' views, the lists, then the insets drawn. First the
        // picture alone, then with the runner on the bag.
        std::vector<uint8_t> drawn[2];
        for (int withRunner = 0; withRunner < 2; ++withRunner) {
            runner.idWord = withRunner ? (runner.idWord | ID_ACTIVE) : (runner.idWord & ~ID_ACTIVE);
            fillrect(0, 0, w, h, kBlank);
            DISPLAY_SetupRunnerInsets();
            const R3dView insets[3] = {INSET_Record(0).view, INSET_Record(1).view,
                                       INSET_Record(2).view};
            JERSEY_UpdateAll();
            SCENE_BuildDrawLists(mainView, flags, insets, gInsetEnv.width, gInsetEnv.height);
            DISPLAY_DrawRunnerInsets(flags, mainView);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    drawn[withRunner].push_back(uint8_t(readpixel(x, y)));
            if (withRunner && w == 640) Keep("inset_runner_on_first");
        }
        const RunnerInset &r = INSET_Record(0);
        const int32_t x0 = r.cornerX, y0 = r.cornerY, iw = gInsetEnv.width, ih = gInsetEnv.height;
        EXPECT_EQ(x0, 4) << "the left anchor";
        auto at = [&](int k, int32_t x, int32_t y) { return drawn[k][size_t(y * w + x)]; };
        // Where the inset's camera sees the bag's middle (the view as the inset drew it).
        R3dView view = r.view;
        for (double &t : view.t)
            t *= 4.0;
        const R3dPoint bag{4.0 * -18, 0.0, 4.0 * 1422};
        ScreenPoint b;
        double depth = 0;
        R3D_ProjectPoints(1, &bag, view, &b, &depth);
        ASSERT_GT(b.x, x0);
        ASSERT_LT(b.x, x0 + iw);
        ASSERT_GT(b.y, y0);
        ASSERT_LT(b.y, y0 + ih);
        // The bag in the picture: seen from low down it is a thin band of chalk white, a row
        // of it through the point at least.
        int32_t chalk = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                chalk += at(0, b.x + dx, b.y + dy) == kChalkWhite;
        EXPECT_GE(chalk, 3) << "no bag in the picture at (" << b.x << ", " << b.y << ")";
        // The runner: the pixels his drawing changed, all inside the inset; his feet are his
        // lowest ones.
        int32_t feetY = -1, changed = 0, outside = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (at(0, x, y) == at(1, x, y)) continue;
                ++changed;
                outside += x < x0 || x >= x0 + iw || y < y0 || y >= y0 + ih;
                feetY = std::max(feetY, y);
            }
        EXPECT_GT(changed, 100) << "the runner in the inset";
        EXPECT_EQ(outside, 0);
        // Every foot pixel (the lowest rows of him) is on the bag: the picture shows chalk
        // there or right beside it.
        const int32_t rows = std::max(1, 2 * w / 640);
        int32_t feet = 0, onBag = 0;
        for (int32_t y = feetY - rows + 1; y <= feetY; ++y)
            for (int32_t x = x0; x < x0 + iw; ++x) {
                if (at(0, x, y) == at(1, x, y)) continue;
                ++feet;
                bool chalkNear = false;
                for (int32_t dy = -1; dy <= 1 && !chalkNear; ++dy)
                    for (int32_t dx = -1; dx <= 1 && !chalkNear; ++dx)
                        chalkNear = at(0, x + dx, y + dy) == kChalkWhite;
                onBag += chalkNear;
            }
        EXPECT_GT(feet, 0);
        EXPECT_EQ(onBag, feet) << "feet at row " << feetY << ", the bag at (" << b.x << ", " << b.y
                               << ")";
        EXPECT_LE(std::abs(feetY - b.y), 6 * w / 640) << "his feet at the bag's height";
        setwindow(frame);
        freewindow(screenFrame);
    }
    gInsetEnv = savedEnv;
    gScreenWidth = 640;
    gScreenHeight = 480;
}

} // namespace

// A figure on the field that has played no sequence yet (the pitcher on the mound until his
// first delivery) stands: his head well above his feet, and drawn alone a figure taller than it
// is wide. Each build of the figure is tried: the joints' rest differs with the build.
TEST_F(FigureFrames, AFigureThatHasPlayedNothingYetStands) {
    const int32_t slot = 1;
    FieldPlayer &p = gMatch.players[slot];
    ASSERT_EQ(p.animSeq, -1);
    p.idWord |= ID_ACTIVE;
    p.posX = 0, p.posY = 0, p.posZ = 300;
    const R3dView v = Camera(0, 70, 0);
    Draw(v);
    Keep("figure_before_any_sequence");
    ASSERT_NE(SCENE_FigureSlot(slot, 0), nullptr);
    const JointPoint &head = p.boneAngles2[3], &left = p.boneAngles2[15],
                     &right = p.boneAngles2[19];
    // Four times world scale: a standing man's head is some 290 above his ankles.
    EXPECT_GT(head.y - std::max(left.y, right.y), 200);
    EXPECT_LT(std::abs(head.x - left.x), 60);
    int32_t top = 480, bottom = -1, leftmost = 640, rightmost = -1;
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            if (At(x, y) != kBlank) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(bottom, 0) << "nothing drawn";
    EXPECT_GT(bottom - top, 2 * (rightmost - leftmost))
        << "rows " << top << ".." << bottom << ", columns " << leftmost << ".." << rightmost;
}
