// The home run derby, the practices and the positions screen through the real program under
// Xvfb, with the keyboard (the pointer only opens a column of the menu strip, which the keyboard
// has no key for; the list that opens is worked with the keys): every screen on the way is
// pictured from outside and checked by its colours or known pixels, the started derby or
// practice is held at its first pitch (VARNOBY_HOLD) and pictured with ImageMagick's `import`,
// and the play that follows is read from the program's trace.
//
// The derby: team select, GAME MODE -> HOME RUN DERBY, the set-up with two batters entered, the
// controllers with the keyboard given to both, stadium select, the derby's first pitch; then the
// derby swung through with Ctrl to its end, its box read from the trace and the results screen
// agreeing. The practice: GAME MODE -> PRACTICE, the kind screen stepped to batting, the set-up
// (a batter, the pitcher's arm and pitch chosen), the controller box with the pointer resting
// on its CANCEL confirmed by Left and Enter, the practice's first pitch and the chosen batter
// facing the chosen pitches; then, in the same
// program, the practice left by the pause menu, a pitching practice with a batter and the strike
// zone set up, and the zone's outline found at its first pitch. Fielding practice: a shortstop
// chosen, who fields three fly balls by the arrows. The positions screen: choose controller with
// the keyboard's picture at home, moved to no side and back, then its CHOOSE POSITION -> HOME,
// the field with every spot marked, the keyboard's picture moved down a row.
// The season set-up: GAME MODE -> SEASON (chosen with the pointer, the press held), its tabs and
// picker, a tab clicked, the rules page; then the season started, its first game left unfinished by
// the pause menu, and the calendar's question about it answered YES, which opens the load/save
// box. Before it, PRACTICE chosen with the pointer shows the practice's kind screen and waits.
// The series game: GAME MODE -> SERIES (with the pointer), NUMBER OF INNINGS set to 1, the
// computer on both sides, a fixed game (VARNOBY_SEED) held at its first pitch; under GAME_SOAK
// (scripts/soak) played on the virtual clock to its end, and the box score's three pages read
// from the trace and pictured.
//
// Each run but the series game takes a few minutes at most on the real clock in the sanitizer
// build once the data set is written (the derby to its results about 150 s, the practice with
// its second 70 s, the fielding practice 60 s, the positions 28 s); the series game plays some
// minutes of game time as fast as the program draws them.
// RealClock: ModesUnderXvfb
#include "game/frontend/fescreen.h"
#include "game/frontend/posfield.h"
#include "support/dataset.h"
#include "support/xdriver.h"
#include "support/xvfbrun.h"

#include <gtest/gtest.h>

#include "xvfbprogram.h"
#include "xvfbtools.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(GAME_PROGRAM) && defined(GAME_MKDATA)

namespace {

// The lines of the program's trace that start with prefix, in order.
std::vector<std::string> Lines(const std::string &said, const std::string &prefix) {
    std::vector<std::string> out;
    std::istringstream in(said);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The practice set-up as its last drawing traced it: the player under the list's cursor (roster
// slot, position code), the focused option row (-1 the list) and the rows' values.
struct SetUpShown {
    int slot = -1, position = -1, row = -2, values[4] = {};
};
SetUpShown SetUpNow(const ProgramCopy &c) {
    SetUpShown s;
    const std::vector<std::string> all = Lines(c.said(), "front end: practice set-up ");
    if (!all.empty())
        std::sscanf(all.back().c_str(), "front end: practice set-up %d %d %d %d %d %d %d", &s.slot,
                    &s.position, &s.row, &s.values[0], &s.values[1], &s.values[2], &s.values[3]);
    return s;
}

// The focus on option row `row` (Tab from the list, then Down: the rows and the club row wrap),
// then Right until the row holds value; false when it never does.
bool SetOption(ProgramCopy &c, int row, int value) {
    // From the list, Tab takes the focus to the options.
    for (int presses = 0; presses < 3 && SetUpNow(c).row == -1; ++presses)
        c.key("Tab");
    for (int presses = 0; presses < 8 && SetUpNow(c).row != row; ++presses)
        c.key("Down");
    for (int presses = 0; presses < 12 && SetUpNow(c).values[row] != value; ++presses)
        c.key("Right");
    const SetUpShown s = SetUpNow(c);
    std::printf("%s: option row %d holds %d\n", c.run.c_str(), row, s.values[row]);
    return s.row == row && s.values[row] == value;
}

// From the options to the list (Tab goes to the last option row first), then Down until the
// cursor's player passes the test; his roster slot, -1 when none does.
int ChoosePlayer(ProgramCopy &c, const std::function<bool(const SetUpShown &)> &wanted) {
    for (int presses = 0; presses < 3 && SetUpNow(c).row != -1; ++presses)
        c.key("Tab");
    for (int presses = 0; presses < 25; ++presses) {
        const SetUpShown s = SetUpNow(c);
        if (s.row == -1 && wanted(s)) {
            std::printf("%s: player %d (position %d) chosen\n", c.run.c_str(), s.slot, s.position);
            return s.slot;
        }
        c.key("Down");
    }
    return -1;
}

// The box's OKAY and CANCEL labels (display pixels): the box stands at (70, 60) of the front
// end's half-resolution screen, its two buttons on its last row, centred 30 in from each side.
constexpr int kOkayX0 = 150, kCancelX0 = 360, kButtonsY0 = 300, kButtonWidth = 120;
constexpr int kButtonsY1 = 336;
int OkayChanged(const Picture &a, const Picture &b) {
    return Differ(a, b, kOkayX0, kButtonsY0, kOkayX0 + kButtonWidth, kButtonsY1);
}
int CancelChanged(const Picture &a, const Picture &b) {
    return Differ(a, b, kCancelX0, kButtonsY0, kCancelX0 + kButtonWidth, kButtonsY1);
}

// The controller box confirmed by the keyboard alone: Left chooses the keyboard, Enter
// confirms, and the practice starts. With overCancel the pointer first rests on CANCEL, which
// takes the focus there; Left brings it back to OKAY while the pointer stays.
void ConfirmTheKeyboard(ProgramCopy &c, const Picture &setup, bool overCancel = false) {
    // The keyboard's picture in the box's first cell (half-resolution 73, 93): its keycaps.
    auto keys = [](const Picture &p) {
        return CountIn(p, 146, 186, 210, 222,
                       [](int r, int g, int b) { return r > 0xD8 && g > 0xD8 && b > 0xD8; });
    };
    c.key("Return");
    // On a loaded machine the box's first frame can come after the key's two frames: the
    // picture once its first cell shows the keyboard.
    WaitFor([&] { return keys(c.grab()) > 150; }, 60);
    const Picture box = c.shot("practicesetup_box");
    EXPECT_GT(Differ(setup, box, 140, 120, 480, 320), 20000) << "the controller box";
    std::printf("%s: the box's keyboard %d keycap pixels\n", c.run.c_str(), keys(box));
    EXPECT_GT(keys(box), 150) << "the keyboard's picture in the box";
    Picture onCancel;
    if (overCancel) {
        c.point(kCancelX0 + kButtonWidth / 2, 317);
        // The frame that lights CANCEL, as above (at load 50 the pointer's move was not yet on
        // the window when the move's wait ended).
        WaitFor([&] { return CancelChanged(box, c.grab()) > 20; }, 60);
        onCancel = c.shot("practicesetup_oncancel");
        std::printf("%s: the pointer on CANCEL: OKAY %d, CANCEL %d pixels changed\n", c.run.c_str(),
                    OkayChanged(box, onCancel), CancelChanged(box, onCancel));
        EXPECT_GT(OkayChanged(box, onCancel), 20) << "OKAY no longer lit";
        EXPECT_GT(CancelChanged(box, onCancel), 20) << "CANCEL lit";
    }
    c.key("Left");
    // The frame that frames the cell, as above.
    WaitFor([&] { return Differ(box, c.grab(), 140, 180, 480, 240) > 20; }, 60);
    const Picture chosen = c.shot("practicesetup_chosen");
    const int mark = Differ(box, chosen, 140, 180, 480, 240);
    EXPECT_GT(mark, 20) << "the keyboard's cell framed";
    EXPECT_LT(mark, 2000) << "the box stays";
    if (overCancel) {
        // OKAY lit again as the box opened, the pointer still resting on CANCEL.
        std::printf("%s: after Left: OKAY %d pixels from the opened box's\n", c.run.c_str(),
                    OkayChanged(box, chosen));
        EXPECT_EQ(OkayChanged(box, chosen), 0) << "OKAY lit again";
        EXPECT_GT(OkayChanged(onCancel, chosen), 20) << "OKAY lit again";
    }
    c.key("Return");
}

// The program's own copy of the held frame beside its palette, and the window taken by
// `import` once it shows the same frame.
struct Held {
    Picture copy, taken;
    int width = 0, height = 0;
    std::vector<uint8_t> palette;
    bool same = false;
};

// Waits for the program's hold at moment, takes the window with `import` until it is the
// program's frame (ten tries), keeps it in the artifacts and lets the program go on.
Held TakeHold(ProgramCopy &c, const fs::path &hold, const std::string &moment) {
    Held h;
    const bool came =
        WaitFor([&] { return c.said().find("hold " + moment + " ") != std::string::npos; }, 120);
    std::printf("%s: hold %s %s at %.1f s\n", c.run.c_str(), moment.c_str(),
                came ? "came" : "MISSED", Seconds());
    EXPECT_TRUE(came) << c.run << "\n" << c.said();
    if (!came) {
        c.shot("missed_" + moment);
        return h;
    }
    int w = 0, hh = 0;
    ReadPicture(hold / (moment + ".ppm"), h.copy, h.width, h.height);
    std::ifstream in(hold / (moment + ".pal"), std::ios::binary);
    h.palette.assign(std::istreambuf_iterator<char>(in), {});
    const fs::path shot = hold / (moment + "_import.ppm");
    for (int tries = 0; tries < 10 && !h.same; ++tries) {
        char id[32];
        std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(c.window));
        fs::remove(shot);
        if (Shell(std::string("import -depth 8 -window ") + id + " '" + shot.string() +
                  "' 2>/dev/null") == 0 &&
            ReadPicture(shot, h.taken, w, hh))
            h.same = w == h.width && hh == h.height && h.taken == h.copy;
        if (!h.same) Sleep(200);
    }
    fs::create_directories(c.pictures);
    const fs::path kept = fs::path(c.pictures) / (c.run + "_" + moment + ".png");
    if (Shell("convert '" + shot.string() + "' '" + kept.string() + "' 2>/dev/null") != 0)
        fs::copy_file(shot, fs::path(c.pictures) / (c.run + "_" + moment + ".ppm"),
                      fs::copy_options::overwrite_existing);
    std::printf("%s: %s taken same=%d %dx%d%s\n", c.run.c_str(), moment.c_str(), int(h.same),
                h.width, h.height, TopColours(h.taken, 6).c_str());
    std::ofstream(hold / "answer") << "\n";
    return h;
}

// GAME MODE's item below the first (ALL-STAR) by steps, chosen: the list opened from the strip
// and stepped by its trace (ProgramCopy::listDown). The pointer stays on the strip, lighting it:
// the next screens' pictures are checked with it so.
void GameMode(ProgramCopy &c, int steps, const char *name) {
    if (!c.menuList(2, 5) || !c.listDown(steps)) return;
    c.shot(std::string("gamemode_") + name);
    c.key("Return");
}

// The same item chosen with the pointer: the list opened from the strip, the item pressed where
// the list stands it and held as a person holds it. The press acts once: on the list, not on
// the screen the choice opens.
void GameModeByPointer(ProgramCopy &c, int steps, const char *name) {
    if (!c.menuList(2, 5)) return;
    int x = 0, y = 0;
    MenuItemPlace(2, 5, steps, x, y);
    c.point(x, y);
    c.shot(std::string("gamemode_pointer_") + name);
    // Held as long as a person's click lasts at most: past the list's close and the fade out.
    c.hold(x, y, 200);
    // Off the next screen's choices and the strip, onto the title band: the keys go to the
    // screen.
    c.point(20, 20);
}

bool Amber(int r, int g, int b) {
    return r > 0xD0 && g > 0x90 && g < 0xD0 && b < 0x40;
}

// The blue scheme's background (team select).
constexpr uint32_t kBlueScheme = 0x10248c;
// The front end's green scheme (the practice screens): its darkest frame colour.
constexpr uint32_t kGreenScheme = 0x185118;
// The overlay box a started derby or practice shows at the bottom left.
constexpr uint32_t kModeBox = 0x3050c0;

// The started derby or practice as held at its first pitch: the window showed the program's
// own frame; the field fills it and the mode's box stands at the bottom left.
void CheckStarted(const ProgramCopy &c, const Held &h, bool box) {
    EXPECT_TRUE(h.same) << c.run << ": the window never showed the held frame";
    EXPECT_GT(Green(h.taken), 100000) << c.run << ": the field";
    const int shown = CountIn(h.taken, 0, 425, 175, 480, [](int r, int g, int b) {
        return uint32_t(r << 16 | g << 8 | b) == kModeBox;
    });
    std::printf("%s: the mode's box %d pixels\n", c.run.c_str(), shown);
    if (box) {
        EXPECT_GT(shown, 2000) << c.run << ": the mode's box";
    }
}

// The derby screens' frame colour, and the row colour of an entrant batting with controller 0.
constexpr uint32_t kDerbyScheme = 0x10594a, kKeyboardRow = Shown(0x9CF3);

// The set-up's own pictures: the title line above the tabs in the highlight's amber, the club's
// shield at the top right, and the card of the club's best hitter under the entrants (its amber
// rule, his face in its dark well: skin and the face's blue-grey backdrop). The page key to the
// second tab changes the title and the card; the other page key brings them back.
void DerbySetupPictures(ProgramCopy &c, const Picture &setup) {
    auto title = [](const Picture &p) { return CountIn(p, 8, 82, 470, 102, Amber); };
    auto card = [](const Picture &p) {
        return CountIn(p, 366, 314, 594, 402, [](int r, int g, int b) {
            return uint32_t(r << 16 | g << 8 | b) == Shown(0x1A83); // the second frame colour
        });
    };
    auto well = [](const Picture &p) {
        // The face's backdrop (light blue-grey to slate) and its skin tones.
        return CountIn(p, 370, 320, 440, 400, [](int r, int g, int b) {
            const bool backdrop = b > r + 0x18 && g > r && b > 0x60;
            const bool skin = r > g + 0x10 && g > b && r > 0x80;
            return backdrop || skin;
        });
    };
    std::printf("%s: title %d, card backing %d, face %d pixels\n", c.run.c_str(), title(setup),
                card(setup), well(setup));
    EXPECT_GT(title(setup), 300) << "the title line";
    EXPECT_GT(card(setup), 3000) << "the card's backing";
    EXPECT_GT(well(setup), 1500) << "the best hitter's face";
    // The club's logo stands whole in the top right corner, right of the tabs and above the
    // entrants' box: it fills much of the corner and nothing of it runs into the last columns.
    auto lit = [](int r, int g, int b) { return r + g + b > 0; };
    const int corner = CountIn(setup, 508, 84, 636, 176, lit);
    std::printf("%s: the corner's logo %d pixels\n", c.run.c_str(), corner);
    EXPECT_GT(corner, 5000) << "the club's logo in the corner";
    EXPECT_EQ(CountIn(setup, 636, 84, 640, 420, lit), 0) << "the logo runs off the right edge";
    // The page keys step the tabs: the next tab, then back to the first.
    const std::string tab = "front end: derby tab ";
    EXPECT_TRUE(c.stepTo(tab, 1, "1", "2")) << "the next tab";
    const Picture second = c.shotOnScreen("derbysetup_tab2");
    EXPECT_GT(Differ(setup, second, 8, 82, 470, 102), 200) << "the second division's title";
    EXPECT_GT(Differ(setup, second, 370, 320, 440, 400), 500) << "another club's hitter";
    EXPECT_TRUE(c.stepTo(tab, 0, "1", "2")) << "the first tab again";
    const Picture back = c.shotOnScreen("derbysetup_tab1");
    // Below the menu strip (its last rows, to 84, take the strip's focus look, which the keys
    // and the pointer change).
    EXPECT_EQ(Differ(setup, back, 0, 85, 640, 410), 0) << "the first tab again";
}

// The derby's box as the play's trace reads it: batter, home runs, outs.
struct BoxShown {
    int batter, homeRuns, outs;
};
std::vector<BoxShown> DerbyBoxes(const std::string &said) {
    std::vector<BoxShown> out;
    for (const std::string &line : Lines(said, "game: derby box ")) {
        BoxShown b{};
        if (std::sscanf(line.c_str(), "game: derby box %d %d %d", &b.batter, &b.homeRuns,
                        &b.outs) == 3)
            out.push_back(b);
    }
    return out;
}

// The derby played to its end with Ctrl, as a person swings: once each pitch is on its way
// (the play's trace) after a wait that changes from pitch to pitch, so swings come early, late
// and on time. The derby's box, read from the trace as it shows, counts each batter's outs up
// one at a time and his home runs; the results screen that follows lists each batter's home
// runs as his box last showed them.
void PlayTheDerby(ProgramCopy &c) {
    const double started = Seconds();
    size_t seen = 0;
    int stalls = 0;
    int early = 0; // ms the swing is sent sooner than the pitch's steps say
    for (int swing = 0; swing < 90; ++swing) {
        // Looked for every hundredth of a second: the swing is timed from the pitch's line.
        const bool next = Until(
            [&] {
                const std::string said = c.said();
                return Lines(said, "game: practice pitch ").size() > seen ||
                       said.find("game: derby box gone") != std::string::npos;
            },
            20000);
        if (c.said().find("game: derby box gone") != std::string::npos) break;
        if (!next) {
            // Nothing pitched for 20 s: noted; the next press of Ctrl may move it on.
            ++stalls;
            std::printf("%s: no pitch for 20 s after %zu pitches at %.1f s\n", c.run.c_str(), seen,
                        Seconds());
        }
        const std::vector<std::string> pitches = Lines(c.said(), "game: practice pitch ");
        seen = pitches.size();
        // The swing is meant to start `want` steps before the pitch is due at the plate (a
        // little earlier or later from pitch to pitch); as a person learns the pitcher, each
        // swing's real start (the trace's steps left as it began) corrects the next one, and a
        // pitch gone by without a swing counts as late.
        int kind = 0, hand = 0, steps = 0;
        char by[16] = {};
        if (!pitches.empty())
            std::sscanf(pitches.back().c_str(), "game: practice pitch %d hand %d by %15s in %d",
                        &kind, &hand, by, &steps);
        const int want = 6 + (swing * 5) % 9;
        const size_t swings = Lines(c.said(), "game: swing by pad in ").size();
        Sleep(std::max(0, (steps - want) * 1000 / 60 - early));
        c.key("Control_L", 100, 0);
        int left = -1;
        if (Until([&] { return Lines(c.said(), "game: swing by pad in ").size() > swings; }, 1500))
            std::sscanf(Lines(c.said(), "game: swing by pad in ").back().c_str(),
                        "game: swing by pad in %d", &left);
        early = std::clamp(early + (left < 0 ? 120 : (want - left) * 1000 / 60 * 2 / 3), -300, 900);
        std::printf("%s: pitch %zu: swing meant %d steps early, began %d; now %d ms sooner\n",
                    c.run.c_str(), seen, want, left, early);
    }
    const std::vector<BoxShown> boxes = DerbyBoxes(c.said());
    std::printf("%s: %zu pitches, %zu box lines, %d stalls in %.1f s\n", c.run.c_str(), seen,
                boxes.size(), stalls, Seconds() - started);
    EXPECT_NE(c.said().find("game: derby box gone"), std::string::npos) << "the derby's end";
    EXPECT_EQ(stalls, 0);
    // Each batter in turn: his outs rise one at a time to the last before his tenth (the box
    // turns to the next batter as the tenth is counted), his home runs never fall.
    int homeRuns[2] = {-1, -1};
    for (int b = 0; b < 2; ++b) {
        int outs = -1, hr = -1;
        for (const BoxShown &x : boxes) {
            if (x.batter != b) continue;
            EXPECT_TRUE(x.outs == outs || x.outs == outs + 1)
                << b << ": " << outs << " to " << x.outs;
            EXPECT_GE(x.homeRuns, hr) << b;
            outs = x.outs;
            hr = x.homeRuns;
        }
        EXPECT_EQ(outs, 9) << "batter " << b << "'s box counted his outs";
        homeRuns[b] = hr;
        std::printf("%s: batter %d: %d home runs on his box\n", c.run.c_str(), b, hr);
    }
    if (!c.reach(FESLOT_DERBYRESULTS, 1, 120)) return;
    c.shot("derbyresults");
    std::vector<int> listed, shown = {homeRuns[0], homeRuns[1]};
    std::vector<std::string> rows = Lines(c.said(), "front end: derby results ");
    if (rows.size() > 2) rows.erase(rows.begin(), rows.end() - 2); // the last drawing's rows
    for (const std::string &row : rows) {
        int place = 0, team = 0, slot = 0, hr = 0, longest = 0;
        if (std::sscanf(row.c_str(), "front end: derby results %d %d %d %d %d", &place, &team,
                        &slot, &hr, &longest) == 5)
            listed.push_back(hr);
    }
    std::sort(shown.rbegin(), shown.rend());
    EXPECT_EQ(listed, shown) << "the results list the home runs the box showed";
}

void DerbyRun(ProgramCopy &c, const fs::path &hold) {
    if (!c.toTeamSelect()) return;
    EXPECT_GT(Count(c.shot("teamselect"), kBlueScheme), 100000);
    GameMode(c, 1, "derby");
    if (!c.reach(17)) return;
    // The screen's first frame reported ready can reach the window later than the 300 ms a
    // reach allows on a loaded machine (at load 80 the picture held 17 pixels of its colours).
    WaitFor([&] { return Count(c.grab(), kDerbyScheme) > 30000; }, 60);
    const Picture setup = c.shot("derbysetup");
    EXPECT_GT(Count(setup, kDerbyScheme), 30000);
    DerbySetupPictures(c, setup);
    // The club's list opened, its first two batters entered: they show in the entrant box. The
    // list is opened with Ctrl held, the batters entered with Ctrl tapped (pressed and let go
    // between two frames): each tap is one entry.
    // How many the screen's last drawing counted entered ("front end: derby tab T entrants N").
    auto entrants = [&c] {
        const std::vector<std::string> drawn = Lines(c.said(), "front end: derby tab ");
        int t = 0, n = -1;
        if (!drawn.empty())
            std::sscanf(drawn.back().c_str(), "front end: derby tab %d entrants %d", &t, &n);
        return n;
    };
    c.key("Control_L");
    const Picture listed = c.shotOnScreen("derbysetup_list");
    c.tap("Control_L");
    EXPECT_EQ(entrants(), 1) << "the first tap entered one";
    const Picture one = c.shotOnScreen("derbysetup_entered_one");
    c.key("Down");
    c.tap("Control_L");
    EXPECT_EQ(entrants(), 2) << "the second tap entered one more";
    const Picture entered = c.shotOnScreen("derbysetup_entered");
    const int first = Differ(listed, one, 366, 196, 594, 250),
              second = Differ(one, entered, 366, 196, 594, 250);
    std::printf("%s: the entrant box changed %d pixels at the first tap, %d at the second\n",
                c.run.c_str(), first, second);
    EXPECT_GT(first, 100) << "the first batter entered by a tap";
    EXPECT_GT(second, 100) << "the second batter entered by a tap";
    const int list = Differ(setup, entered, 20, 180, 300, 300),
              box = Differ(setup, entered, 366, 196, 594, 250);
    std::printf("%s: the list %d pixels, the entrants %d pixels\n", c.run.c_str(), list, box);
    EXPECT_GT(list, 3000) << "the club's list";
    EXPECT_GT(box, 1000) << "two entrants";
    c.key("Return");
    if (!c.reach(23)) return;
    // Both rows take the keyboard's colour: left gives the cursor's entrant the keyboard.
    auto keyboard = [](const Picture &p, int row) {
        const int y = 2 * (58 + 14 * row);
        return CountIn(p, 24, y, 268, y + 28, [](int r, int g, int b) {
            return uint32_t(r << 16 | g << 8 | b) == kKeyboardRow;
        });
    };
    const Picture controllers = c.shotOnScreen("derbycontrollers");
    EXPECT_EQ(keyboard(controllers, 0) + keyboard(controllers, 1), 0) << "no controller yet";
    // After each key, the screen's last drawing: the cursor's row and each entrant's controller
    // (0 the keyboard, -1 none).
    const std::string rows = "front end: derby controllers ";
    for (const auto &[keysym, shown] :
         {std::pair{"Left", "0 0 -1"}, std::pair{"Down", "1 0 -1"}, std::pair{"Left", "1 0 0"}}) {
        c.key(keysym);
        const std::vector<std::string> drawn = Lines(c.said(), rows);
        EXPECT_EQ(drawn.empty() ? "" : drawn.back(), rows + shown) << "after " << keysym << "\n"
                                                                   << c.said();
    }
    const Picture given = c.shotOnScreen("derbycontrollers_given");
    for (int row = 0; row < 2; ++row) {
        const int n = keyboard(given, row);
        std::printf("%s: row %d in the keyboard's colour: %d pixels\n", c.run.c_str(), row, n);
        EXPECT_GT(n, 1500) << "entrant " << row << " batting with the keyboard";
    }
    c.key("Return");
    if (!c.reach(3)) return;
    EXPECT_GT(Differ(given, c.shot("stadiumselect"), 320, 0, 640, 80), 1000) << "the title";
    c.key("Return");
    // The derby's opening words come before its first pitch; the batter at the plate is
    // introduced once they end.
    CheckStarted(c, TakeHold(c, hold, "firstpitch"), false);
    const size_t opened = c.said().find(" DerbyIntroPlay "),
                 pitch = c.said().find("hold firstpitch ");
    EXPECT_LT(opened, pitch) << "the derby's opening";
    EXPECT_TRUE(
        WaitFor([&] { return c.said().find(" AnnounceDerbyBatter ") != std::string::npos; }, 60))
        << "no batter introduced\n"
        << c.said();
    PlayTheDerby(c);
}

bool White(int r, int g, int b) {
    return r > 0xE0 && g > 0xE0 && b > 0xE0;
}

// The batting set-up's panel: the bench above the club row, the option rows' arrows, the list
// reached by keys (Tab, the arrows, the page keys) and by the pointer (a row, an arrow). Ends
// with the focus back in the options on the first row, the cursor on the list's first player.
void PracticeSetupPanel(ProgramCopy &c, const Picture &setup) {
    // The bench (half-resolution rows 54..78 on the left): names in white.
    auto bench = [](const Picture &p) { return CountIn(p, 16, 104, 300, 158, White); };
    std::printf("%s: the bench %d white pixels\n", c.run.c_str(), bench(setup));
    EXPECT_GT(bench(setup), 400) << "the bench's names";
    // Each option row's two arrows: the common arrow pictures (a light triangle on a slate
    // button, amber on the focused row, the last), at x 71 and 139 of each row.
    auto slate = [](int r, int g, int b) { return b > r + 0x18 && b > g + 0x08 && r > 0x20; };
    for (int row = 0; row < 4; ++row)
        for (int x : {71, 139}) {
            const int y = 2 * (149 + 14 * row);
            const int n = CountIn(setup, 2 * x, y, 2 * x + 24, y + 24, row == 3 ? Amber : slate);
            EXPECT_GT(n, 60) << "row " << row << "'s arrow at " << x;
        }
    // The list by keys: Tab takes the focus from the options to the list, the cursor runs down
    // past the position players to the pitchers and the bench turns to the staff.
    c.key("Tab");
    const Picture list = c.shot("practicesetup_list");
    EXPECT_GT(Differ(setup, list, 0, 280, 310, 400), 1000) << "the option row let go";
    c.keys("Down", 20);
    const Picture down = c.shot("practicesetup_down");
    EXPECT_GT(Differ(list, down, 310, 150, 600, 410), 2000) << "the cursor down the list";
    const int changed = Differ(list, down, 16, 100, 300, 158);
    std::printf("%s: the bench %d pixels changed with the cursor\n", c.run.c_str(), changed);
    EXPECT_GT(changed, 300) << "the bench follows the cursor's kind";
    // The page key: the statistic columns' heads change.
    c.key("2");
    const Picture paged = c.shot("practicesetup_page");
    EXPECT_GT(Differ(down, paged, 480, 120, 600, 150), 50) << "the next statistics page";
    // The pointer: the list's first row in view, then row 1's first arrow (the value on).
    c.click(2 * 200, 2 * (77 + 6));
    const Picture clicked = c.shot("practicesetup_clicked");
    EXPECT_GT(Differ(paged, clicked, 310, 150, 600, 420), 1000) << "the clicked row";
    // A click the screen did not take (its trace still on the list, the row's value unchanged)
    // is made again, as a person clicks again.
    const int before = SetUpNow(c).values[1];
    for (int clicks = 0; clicks < 3; ++clicks) {
        c.click(2 * 77, 2 * (149 + 14 + 6));
        if (Until([&] { return SetUpNow(c).values[1] != before; }, 1000)) break;
        std::printf("%s: the arrow's click not taken\n", c.run.c_str());
    }
    const Picture stepped = c.shotOnScreen("practicesetup_arrow");
    EXPECT_GT(Differ(clicked, stepped, 160, 290, 310, 330), 100) << "PITCHER TYPE stepped on";
}

// ---- the pause menu over a practice, read by its rows -------------------------------------

// The menu's rows as the screen shows them: the two stripes and the selected row.
bool MenuRow(uint32_t c) {
    return c == 0x2030a0 || c == 0x3050c0 || c == 0x6aa6e8;
}
// The menu's rows from top to bottom: runs of 17 lines or more in which a third or more of x
// 180..460 is one row colour and the box's dark frame (0x101010) shows left of it (the practice
// park's sky is the selected row's blue); the index of the selected one in selected (-1 for
// none).
int MenuRows(const Picture &p, int &selected) {
    selected = -1;
    if (p.size() != size_t(kWidth) * kHeight) return 0;
    int rows = 0, start = -1;
    uint32_t run = 0;
    for (int y = 0; y <= kHeight; ++y) {
        uint32_t colour = 0;
        if (y < kHeight) {
            std::map<uint32_t, int> count;
            for (int x = 180; x < 460; ++x)
                if (MenuRow(p[size_t(y) * kWidth + size_t(x)]))
                    ++count[p[size_t(y) * kWidth + size_t(x)]];
            for (const auto &[c, n] : count)
                if (3 * n >= 460 - 180) colour = c;
            bool framed = false;
            for (int x = 150; x < 180; ++x)
                framed = framed || p[size_t(y) * kWidth + size_t(x)] == 0x101010;
            if (!framed) colour = 0;
        }
        if (start >= 0 && colour != run) {
            if (y - start >= 17) {
                if (run == 0x6aa6e8) selected = rows;
                ++rows;
            }
            start = -1;
        }
        if (start < 0 && colour) start = y, run = colour;
    }
    return rows;
}
// Up or Down until row is selected; false when the menu does not show or never gets there.
bool SelectRow(ProgramCopy &c, int row) {
    for (int presses = 0; presses < 16; ++presses) {
        int now = -1;
        const int rows = MenuRows(c.grab(), now);
        if (now == row) return true;
        if (now < 0) {
            std::printf("%s: no row selected of %d (wanted %d)\n", c.run.c_str(), rows, row);
            c.shot("menu_unselected");
            return false;
        }
        c.key(now > row ? "Up" : "Down");
    }
    std::printf("%s: row %d never selected\n", c.run.c_str(), row);
    return false;
}
// Escape opens the menu (once the ball is dead); "Quit" (its last row) and "Yes" end the
// practice.
bool QuitByMenu(ProgramCopy &c) {
    c.key("Escape");
    int rows = 0, selected = -1;
    if (!WaitFor([&] { return (rows = MenuRows(c.grab(), selected)) >= 5 && selected >= 0; }, 15))
        return false;
    c.shot("pausemenu");
    if (!SelectRow(c, rows - 1)) return false;
    // Return on "Quit" opens its question; a press the menu did not take (the main page still
    // up on "Quit" after a while) is made again, as a person presses again.
    bool asked = false;
    for (int presses = 0; presses < 3 && !asked; ++presses) {
        c.key("Return");
        asked = WaitFor([&] { return MenuRows(c.grab(), selected) >= 2 && selected == 1; }, 3);
        if (!asked && (MenuRows(c.grab(), selected) != rows || selected != rows - 1)) break;
        if (!asked) std::printf("%s: Return on Quit not taken\n", c.run.c_str());
    }
    if (!asked) {
        std::printf("%s: the quit page not seen\n", c.run.c_str());
        c.shot("quit_missing");
        return false;
    }
    c.shot("quit");
    if (!SelectRow(c, 2)) return false;
    c.key("Return");
    return true;
}

// The corners a hold's note gives for a name ("zone x0 y0 x1 y1"), or a point ("plate x y");
// false for "none" or no such line.
bool Noted(const std::string &note, const char *name, int *v, int n) {
    std::istringstream lines(note);
    std::string line;
    const std::string head = std::string(name) + " ";
    while (std::getline(lines, line)) {
        if (line.rfind(head, 0) != 0) continue;
        std::istringstream words(line.substr(head.size()));
        int got = 0;
        while (got < n && words >> v[got])
            ++got;
        return got == n;
    }
    return false;
}

// After the batting practice, a pitching practice with a batter and the strike zone on, in the
// same program: the practice left by the pause menu's "Quit" and "Yes", back on the kind
// screen pitching lit, STRIKE ZONE and BATTER set to YES, the keyboard in the controller box.
// The computer pitches; at its first pitch the program holds twice (the first pitch, and the
// pitch with the zone showing). The held frame shows the zone's front face outlined twice round
// in the zone's light class of the palette (white, or yellow while the ball is inside) at the
// place the program noted, not filled, and below it the plate in the batting view.
void ZoneRun(ProgramCopy &c, const fs::path &hold) {
    ASSERT_TRUE(QuitByMenu(c)) << "the practice left by the pause menu";
    // The practice ended, the kind screen comes back as it opens, on pitching (its picture can
    // take a moment to be drawn).
    if (!c.reach(35, 2)) return;
    auto pitchingLit = [](const Picture &p) { return CountIn(p, 34, 100, 214, 128, Amber); };
    WaitFor([&] { return pitchingLit(c.grab()) > 2000; }, 10);
    EXPECT_GT(pitchingLit(c.shot("zonekind_pitching")), 2000) << "pitching lit";
    c.key("Return");
    if (!c.reach(36, 2)) return;
    const Picture setup = c.shot("zonesetup");
    // STRIKE ZONE to YES, BATTER to YES.
    EXPECT_TRUE(SetOption(c, 2, 1)) << "STRIKE ZONE YES";
    EXPECT_TRUE(SetOption(c, 1, 1)) << "BATTER YES";
    const Picture set = c.shot("zonesetup_set");
    EXPECT_GT(Differ(setup, set, 0, 0, kWidth, kHeight), 200) << "the two rows changed";
    c.key("Return");
    c.key("Left");
    c.key("Return");
    // The first pitch's hold comes first, in the same frame: let go at once.
    const bool second = WaitFor(
        [&] {
            const std::string said = c.said();
            const size_t one = said.find("hold firstpitch ");
            return one != std::string::npos &&
                   said.find("hold firstpitch ", one + 1) != std::string::npos;
        },
        120);
    EXPECT_TRUE(second) << c.said();
    if (!second) return;
    // The program's own words at the pitch: the play mode and the practice's kind (3, the
    // computer pitching to the practising batter), the zone-shown word and the pause menu's
    // strike-zone option, both on.
    const std::string first = ReadAll(hold / "firstpitch.marks");
    std::printf("%s: first pitch noted: %s\n", c.run.c_str(), first.c_str());
    int mode[4] = {};
    EXPECT_TRUE(Noted(first, "mode", mode, 4)) << first;
    EXPECT_EQ(mode[0], 3) << first;
    EXPECT_EQ(mode[1], 3) << first;
    EXPECT_EQ(mode[2], 1) << "the zone shown\n" << first;
    EXPECT_EQ(mode[3], 1) << "the pause menu's option\n" << first;
    std::ofstream(hold / "answer") << "\n";
    const Held h = TakeHold(c, hold, "zonepitch");
    EXPECT_TRUE(h.same) << "the window never showed the held frame";
    const std::string note = ReadAll(hold / "zonepitch.marks");
    std::printf("%s: zone pitch noted: %s\n", c.run.c_str(), note.c_str());
    if (h.copy.size() != size_t(kWidth) * kHeight || h.width != kWidth) return;
    // The palette's light class: entries bright in red and green (white, or the zone's yellow).
    std::map<uint32_t, int> kind; // 1 white, 2 yellow, 0 other
    for (int i = 0; i < 256 && size_t(3 * i + 2) < h.palette.size(); ++i) {
        const int r = h.palette[size_t(3 * i)], g = h.palette[size_t(3 * i + 1)],
                  b = h.palette[size_t(3 * i + 2)];
        const uint32_t colour = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        const int k = r > 200 && g > 200 ? (b > 200 ? 1 : b < 140 ? 2 : 0) : 0;
        if (k) kind[colour] = k;
    }
    auto classAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
        const auto k = kind.find(h.copy[size_t(y) * kWidth + size_t(x)]);
        return k == kind.end() ? 0 : k->second;
    };
    int zone[4] = {}, plate[2] = {};
    ASSERT_TRUE(Noted(note, "zone", zone, 4)) << note;
    ASSERT_TRUE(Noted(note, "plate", plate, 2)) << note;
    std::printf("%s: the zone %d,%d-%d,%d, the plate at %d,%d\n", c.run.c_str(), zone[0], zone[1],
                zone[2], zone[3], plate[0], plate[1]);
    EXPECT_TRUE(zone[0] >= 0 && zone[1] >= 0 && zone[2] < kWidth && zone[3] < kHeight)
        << "the zone on the screen";
    EXPECT_TRUE(zone[2] - zone[0] >= 6 && zone[3] - zone[1] >= 6) << "a zone to see";
    // The outline: both rings of one of the two, the class of its top-left corner.
    const int ink = classAt(zone[0], zone[1]);
    EXPECT_NE(ink, 0) << "the outline's corner in the light class";
    int ring = 0, lit = 0;
    for (int x = zone[0]; x <= zone[2]; ++x)
        for (int y : {zone[1], zone[1] + 1, zone[3] - 1, zone[3]}) {
            ++ring;
            lit += ink && classAt(x, y) == ink;
        }
    for (int y = zone[1] + 2; y <= zone[3] - 2; ++y)
        for (int x : {zone[0], zone[0] + 1, zone[2] - 1, zone[2]}) {
            ++ring;
            lit += ink && classAt(x, y) == ink;
        }
    int inside = 0, insideLit = 0;
    for (int y = zone[1] + 3; y <= zone[3] - 3; ++y)
        for (int x = zone[0] + 3; x <= zone[2] - 3; ++x) {
            ++inside;
            insideLit += ink && classAt(x, y) == ink;
        }
    // The plate below the zone: white of the light class round the noted point, the plate's
    // and the batter's boxes' chalk (the umpire can stand over the plate itself).
    int plateWhite = 0;
    for (int y = plate[1] - 25; y <= plate[1] + 25; ++y)
        for (int x = std::max(0, plate[0] - 130); x <= std::min(kWidth - 1, plate[0] + 130); ++x)
            plateWhite += classAt(x, y) == 1 && y > zone[3] + 1;
    std::printf("%s: %s outline %d of %d pixels, inside %d of %d, plate %d white pixels\n",
                c.run.c_str(), ink == 2 ? "yellow" : "white", lit, ring, insideLit, inside,
                plateWhite);
    EXPECT_GE(lit, ring * 9 / 10) << "the zone's outline";
    EXPECT_LT(insideLit, inside / 2) << "an outline, not a filled box";
    EXPECT_TRUE(plate[0] >= 0 && plate[0] < kWidth && plate[1] > zone[3] && plate[1] < kHeight)
        << "the plate in view below the zone";
    EXPECT_GE(plateWhite, 10) << "the plate's white";
}

void PracticeRun(ProgramCopy &c, const fs::path &hold) {
    if (!c.toTeamSelect()) return;
    GameMode(c, 3, "practice");
    if (!c.reach(35)) return;
    // The kind screen in the green scheme, its middle panel's title lit once right steps to
    // batting (the first panel, pitching, lit before).
    const Picture kind = c.shot("practicekind");
    EXPECT_GT(Count(kind, kGreenScheme), 30000);
    auto lit = [](const Picture &p, int x0) { return CountIn(p, x0, 100, x0 + 180, 128, Amber); };
    EXPECT_GT(lit(kind, 34), 2000) << "pitching lit";
    EXPECT_LT(lit(kind, 232), 100) << "batting dark";
    ASSERT_TRUE(c.tapSteps("Right", 1, "front end: practice kind "));
    EXPECT_EQ(c.last("front end: practice kind "), 1) << "batting";
    // The step's frame on the window (on a loaded machine it can come after the tap's wait).
    WaitFor([&] { return lit(c.grab(), 232) > 2000; }, 60);
    const Picture batting = c.shot("practicekind_batting");
    EXPECT_LT(lit(batting, 34), 100) << "pitching dark";
    EXPECT_GT(lit(batting, 232), 2000) << "batting lit";
    c.key("Return");
    if (!c.reach(36)) return;
    const Picture setup = c.shot("practicesetup");
    EXPECT_GT(Count(setup, kGreenScheme), 30000);
    PracticeSetupPanel(c, setup);
    // The pitcher throws curveballs left-handed; the fourth player on from the cursor bats.
    EXPECT_TRUE(SetOption(c, 2, 1)) << "THROWS LEFT";
    EXPECT_TRUE(SetOption(c, 3, 6)) << "TYPE OF PITCH CURVEBALL";
    const int first = SetUpNow(c).slot;
    int passed = 0;
    const int batter = ChoosePlayer(c, [&](const SetUpShown &s) {
        passed += s.slot != first;
        return passed >= 3;
    });
    EXPECT_GE(batter, 0) << "a batter chosen";
    ConfirmTheKeyboard(c, setup, true);
    // The practice's box names the mode and the batter. The pitch is seen from the batting
    // view: round the plate, where the program notes it, the palette's white of its chalk and
    // the batter's boxes either side (the umpire can stand over the plate itself).
    const Held h = TakeHold(c, hold, "firstpitch");
    CheckStarted(c, h, true);
    const std::string note = ReadAll(hold / "firstpitch.marks");
    int px = -1, py = -1;
    const size_t at = note.find("plate ");
    EXPECT_TRUE(at != std::string::npos &&
                std::sscanf(note.c_str() + at, "plate %d %d", &px, &py) == 2)
        << note;
    EXPECT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight) << "the plate in view";
    if (h.copy.size() != size_t(kWidth) * kHeight || h.palette.size() < 768 || px < 0 || py < 0 ||
        px >= kWidth || py >= kHeight)
        return;
    // White: the colours of the palette's entries bright in all three channels.
    std::vector<uint32_t> whites;
    for (size_t i = 0; i + 2 < 768; i += 3)
        if (h.palette[i] > 0xE0 && h.palette[i + 1] > 0xE0 && h.palette[i + 2] > 0xE0)
            whites.push_back(uint32_t(h.palette[i]) << 16 | uint32_t(h.palette[i + 1]) << 8 |
                             h.palette[i + 2]);
    const int plate = CountIn(h.copy, std::max(0, px - 130), py - 25, std::min(kWidth, px + 131),
                              py + 26, [&](int r, int g, int b) {
                                  return std::find(whites.begin(), whites.end(),
                                                   uint32_t(r << 16 | g << 8 | b)) != whites.end();
                              });
    std::printf("%s: the plate at %d,%d, %d white pixels round it\n", c.run.c_str(), px, py, plate);
    EXPECT_GE(plate, 10) << "the plate's white in the batting view";
    // Batting practice, the human pitching: no strike zone.
    int mode[4] = {};
    EXPECT_TRUE(Noted(note, "mode", mode, 4)) << note;
    EXPECT_EQ(mode[0], 5) << note;
    EXPECT_EQ(mode[2], 0) << note;
    // The chosen player at the plate; each pitch a curveball thrown left-handed by the
    // computer, as the set-up chose: three pitches read from the play's trace.
    const bool pitched =
        WaitFor([&] { return Lines(c.said(), "game: practice pitch ").size() >= 3; }, 90);
    EXPECT_TRUE(pitched) << c.said();
    const std::vector<std::string> batters = Lines(c.said(), "game: practice batter ");
    std::printf("%s: %zu batters traced, %zu pitches at %.1f s\n", c.run.c_str(), batters.size(),
                Lines(c.said(), "game: practice pitch ").size(), Seconds());
    EXPECT_EQ(batters,
              std::vector<std::string>{"game: practice batter 0 0 " + std::to_string(batter)})
        << "the chosen player bats";
    for (const std::string &line : Lines(c.said(), "game: practice pitch "))
        EXPECT_EQ(line.rfind("game: practice pitch 6 hand 1 by computer in ", 0), 0u) << line;
    ZoneRun(c, hold);
}

// Fielding practice for a shortstop: GAME MODE -> PRACTICE, the kind screen stepped to fielding,
// fly balls (the set-up's first choice), the list's cursor down to a shortstop, the keyboard
// chosen in the controller box by Left and confirmed by Enter. The practice's target is the
// shortstop's figure with the chosen player on it, the keyboard's pad runs him, every ball is
// hit to him and each one he takes is taken at short; the practice is left by the pause menu
// after three balls.
void FieldingRun(ProgramCopy &c, const fs::path &hold) {
    if (!c.toTeamSelect()) return;
    GameMode(c, 3, "practice");
    if (!c.reach(35)) return;
    ASSERT_TRUE(c.tapSteps("Right", 2, "front end: practice kind "));
    EXPECT_EQ(c.last("front end: practice kind "), 2) << "fielding";
    c.shot("practicekind_fielding");
    c.key("Return");
    if (!c.reach(36)) return;
    const Picture setup = c.shot("fieldingsetup");
    const int shortstop = ChoosePlayer(c, [](const SetUpShown &s) { return s.position == 4; });
    ASSERT_GE(shortstop, 0) << "a shortstop on the list";
    ConfirmTheKeyboard(c, setup);
    TakeHold(c, hold, "firstpitch");
    // Three fly balls, each run for as a person runs for it, watching where it will come down
    // and where he stands (the trace's fungo and stop lines): an arrow tapped to see which way
    // it runs him, then the arrow that takes him nearest the spot, held for as long as the way
    // left asks (60 to 200 ms a tap), until he stands under it; then he waits for the ball.
    for (size_t ball = 1; ball <= 3; ++ball) {
        if (!WaitFor([&] { return Lines(c.said(), "game: practice fungo ").size() >= ball; }, 60))
            break;
        double x = 0, z = 0, landX = 0, landZ = 0;
        {
            int kind = 0, to = 0, fx = 0, fz = 0, lx = 0, lz = 0;
            std::sscanf(Lines(c.said(), "game: practice fungo ")[ball - 1].c_str(),
                        "game: practice fungo %d to %d from %d %d lands %d %d", &kind, &to, &fx,
                        &fz, &lx, &lz);
            x = fx, z = fz, landX = lx, landZ = lz;
        }
        const size_t held = Lines(c.said(), "game: pad 0 holds the ball at ").size();
        // A tap of arrow held ms; where he then stands (false when he never stood).
        auto tap = [&](const char *arrow, int ms) {
            const size_t stops = Lines(c.said(), "game: pad 0 stops ").size();
            c.key(arrow, ms, 0);
            if (!Until([&] { return Lines(c.said(), "game: pad 0 stops ").size() > stops; }, 1000))
                return false;
            int position = 0, sx = 0, sz = 0;
            std::sscanf(Lines(c.said(), "game: pad 0 stops ").back().c_str(),
                        "game: pad 0 stops %d at %d %d", &position, &sx, &sz);
            x = sx, z = sz;
            return true;
        };
        const double startX = x, startZ = z;
        int taps = 0;
        double rx = 0, rz = 0; // the way Right runs him, a unit vector
        if (tap("Right", 60)) {
            ++taps;
            const double n = std::hypot(x - startX, z - startZ);
            if (n > 0) rx = (x - startX) / n, rz = (z - startZ) / n;
        }
        // Up runs him a quarter turn from Right, against the clock.
        const double ux = -rz, uz = rx;
        for (; taps < 14 && (rx != 0 || rz != 0); ++taps) {
            const double dx = landX - x, dz = landZ - z;
            if (std::hypot(dx, dz) < 24) break;
            const double a = dx * rx + dz * rz, b = dx * ux + dz * uz;
            const bool across = std::fabs(a) >= std::fabs(b);
            const char *arrow = across ? (a > 0 ? "Right" : "Left") : (b > 0 ? "Up" : "Down");
            // He runs about a third of a unit a millisecond.
            const int ms = std::clamp(int(std::fabs(across ? a : b) / 0.34), 60, 200);
            if (!tap(arrow, ms)) break;
        }
        const double left = std::hypot(landX - x, landZ - z);
        const bool caught =
            Until(
                [&] {
                    return Lines(c.said(), "game: pad 0 holds the ball at ").size() > held ||
                           Lines(c.said(), "game: practice fungo ").size() > ball;
                },
                8000) &&
            Lines(c.said(), "game: pad 0 holds the ball at ").size() > held;
        std::printf("%s: ball %zu comes down %.0f from him: %d taps, %.0f left, %s\n",
                    c.run.c_str(), ball, std::hypot(landX - startX, landZ - startZ), taps, left,
                    caught ? "held" : "not held");
    }
    const bool hit =
        WaitFor([&] { return Lines(c.said(), "game: practice fungo ").size() >= 3; }, 120);
    EXPECT_TRUE(hit) << c.said();
    const std::string said = c.said();
    std::printf("%s: %zu balls hit, %zu held at short, at %.1f s\n", c.run.c_str(),
                Lines(said, "game: practice fungo ").size(),
                Lines(said, "game: pad 0 holds the ball at 4").size(), Seconds());
    EXPECT_EQ(Lines(said, "game: practice fielder "),
              std::vector<std::string>{"game: practice fielder 4 " + std::to_string(shortstop)})
        << "the chosen shortstop fields";
    EXPECT_FALSE(Lines(said, "game: pad 0 figure 1 4").empty()) << "the keyboard runs him";
    for (const std::string &line : Lines(said, "game: practice fungo "))
        EXPECT_EQ(line.rfind("game: practice fungo 4 to 4 from ", 0), 0u)
            << "a fly ball to short: " << line;
    for (const std::string &line : Lines(said, "game: pad 0 holds the ball at "))
        EXPECT_EQ(line, "game: pad 0 holds the ball at 4");
    ASSERT_TRUE(QuitByMenu(c)) << "the practice left by the pause menu";
    c.reach(35, 2);
}

// The keyboard's picture (light keycaps in rows, its cursor keys in controller mode 0's amber)
// in a column of choose controller's first row: home (centred on half-resolution x 251), none
// (141), visiting (69).
int KeyboardKeys(const Picture &p, int column) {
    return CountIn(p, 2 * column - 34, 2 * 52, 2 * column + 34, 2 * 52 + 38,
                   [](int r, int g, int b) { return r > 0xD8 && g > 0xD8 && b > 0xD8; });
}
int KeyboardAmber(const Picture &p, int column) {
    return CountIn(
        p, 2 * column - 34, 2 * 52, 2 * column + 34, 2 * 52 + 38,
        [](int r, int g, int b) { return uint32_t(r << 16 | g << 8 | b) == Shown(0xCCC0); });
}

// Choose controller's rows: the keyboard's picture at home, moved to no side by Left and back
// by Right.
void ChooseControllerPictures(ProgramCopy &c) {
    const Picture home = c.shot("choosecontroller");
    c.key("Left");
    const Picture none = c.shot("choosecontroller_none");
    c.key("Right");
    const Picture back = c.shot("choosecontroller_back");
    std::printf("%s: keyboard keys home %d/%d/%d, none %d/%d/%d; amber home %d\n", c.run.c_str(),
                KeyboardKeys(home, 251), KeyboardKeys(home, 141), KeyboardKeys(home, 69),
                KeyboardKeys(none, 251), KeyboardKeys(none, 141), KeyboardKeys(none, 69),
                KeyboardAmber(home, 251));
    EXPECT_GT(KeyboardKeys(home, 251), 150) << "the keyboard at home";
    EXPECT_GT(KeyboardAmber(home, 251), 6) << "its cursor keys in mode 0's colour";
    EXPECT_LT(KeyboardKeys(home, 141), 20) << "nothing in the middle";
    EXPECT_GT(KeyboardKeys(none, 141), 150) << "the keyboard without a side";
    EXPECT_LT(KeyboardKeys(none, 251), 20) << "gone from home";
    EXPECT_LT(KeyboardKeys(none, 69), 20) << "not with the visitors";
    EXPECT_GT(KeyboardKeys(back, 251), 150) << "home again";
}

// The positions screen from choose controller's menu (its list opened with the pointer): the field
// diagram where the screen stands the controllers' pictures, the keyboard's picture on the
// pitcher's spot, then on the catcher's after a step down; back to choose controller.
void PositionsRun(ProgramCopy &c, const fs::path &) {
    if (!c.toTeamSelect()) return;
    c.key("Return");
    if (!c.reach(6)) return;
    ChooseControllerPictures(c);
    // CHOOSE POSITION -> HOME, the keyboard's side.
    c.menu(6, 58);
    c.key("Return");
    if (!c.reach(5)) return;
    // A spot's mark shows round its picture and, with no cursor on it, in its middle too.
    auto blue = [](int r, int g, int b) { return b > r + 0x40 && b > g + 0x20; };
    auto at = [&](const Picture &p, int x, int y) {
        const uint32_t v = p[size_t(y) * kWidth + size_t(x)];
        return blue(int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255));
    };
    auto spots = [&](const Picture &p, int cursor) {
        if (p.size() != size_t(kWidth) * kHeight) return;
        for (int k = 0; k < 9; ++k) {
            const int x = 2 * POSFIELD_SPOTS[k][0], y = 2 * POSFIELD_SPOTS[k][1];
            const int cx = x + POSFIELD_PADWIDTH / 2, cy = y + POSFIELD_PADHEIGHT / 2;
            EXPECT_TRUE(at(p, x - 2, cy)) << c.run << ": the mark round spot " << k;
            EXPECT_TRUE(at(p, x + POSFIELD_PADWIDTH + 1, cy)) << c.run << ": spot " << k;
            EXPECT_EQ(at(p, cx, cy), k != cursor) << c.run << ": the middle of spot " << k;
        }
    };
    const Picture pitcher = c.shot("positions");
    spots(pitcher, 0);
    // The club's emblem between the header and the rows, centred on x 75.
    const int emblem =
        CountIn(pitcher, 130, 86, 170, 102, [](int r, int g, int b) { return r + g + b > 120; });
    EXPECT_GT(emblem, 200) << "the club's emblem";
    c.key("Down");
    const Picture catcher = c.shot("positions_down");
    spots(catcher, 1);
    c.key("Escape");
    c.reach(6, 2);
}

// From the season set-up's clubs page: the season started, the club's first game
// begun and left by the pause menu's "Quit" and "Yes"; the standings, then the calendar asks
// about the unfinished game, and YES opens the load/save box to save it.
void StoredGameRun(ProgramCopy &c, const fs::path &hold) {
    // Confirmed without a club, the set-up adds the one under the picker.
    c.key("Return");
    for (int attempt = 0; attempt < 3 && c.entered(21) == 0; ++attempt) {
        c.key("Return");
        WaitFor([&] { return c.entered(21) >= 1; }, 8);
    }
    if (!c.reach(21)) return;
    const Picture calendar = c.shot("calendar");
    // "VIEW SCHEDULE" ends short of the club's left arrow (at display x 180): nothing of it in
    // the six columns before the arrow.
    EXPECT_EQ(
        CountIn(calendar, 174, 366, 180, 392, [](int r, int g, int b) { return r + g + b > 0; }), 0)
        << "VIEW SCHEDULE touches its arrow";
    // START: computer games of the day first, then the club's game set up and the controllers.
    for (int attempt = 0; attempt < 4 && c.entered(6) == 0; ++attempt) {
        c.key("Return");
        WaitFor([&] { return c.entered(6) >= 1; }, 60);
    }
    if (!c.reach(6)) return;
    c.key("Return");
    TakeHold(c, hold, "firstpitch");
    const int standings = c.entered(22), calendars = c.entered(21);
    if (!QuitByMenu(c)) {
        ADD_FAILURE() << "the pause menu's Quit";
        return;
    }
    if (!c.reach(22, standings + 1, 120)) return;
    c.key("Return");
    if (!c.reach(21, calendars + 1)) return;
    const std::string asked = "front end: box 3 24\n", opened = "front end: box 4 96\n";
    EXPECT_TRUE(WaitFor([&] { return c.lines(asked) >= 1; }, 10))
        << "the unfinished game's question";
    const Picture question = c.shot("calendar_question");
    // The question's lines stay inside its box (display x 170 to 470): no white of them in the
    // four units inside either edge.
    for (int edge : {170, 462})
        EXPECT_EQ(CountIn(question, edge, 178, edge + 8, 236,
                          [](int r, int g, int b) { return r + g + b == 3 * 255; }),
                  0)
            << "the unfinished game's question at the box's edge " << edge;
    c.key("Return");
    EXPECT_TRUE(WaitFor([&] { return c.lines(opened) >= 1; }, 10)) << "YES opens the load/save box";
    c.shot("calendar_savebox");
    std::printf("%s: the question %d, the box %d at %.1f s\n", c.run.c_str(), c.lines(asked),
                c.lines(opened), Seconds());
    c.key("Escape");
}

// The season set-up from GAME MODE: its division tabs (the lit one amber, the others blue), the
// picker's backdrop (a dusk sky with its lights over the field), a tab clicked and the next
// division by a key, the rules page by confirm (its backdrop's pennant), dropped with Escape, and
// back to team select.
void SeasonRun(ProgramCopy &c, const fs::path &hold) {
    if (!c.toTeamSelect()) return;
    // PRACTICE chosen with the pointer: the kind screen waits for its own choice (the press that
    // chose PRACTICE does not choose there too); Escape back to team select.
    GameModeByPointer(c, 3, "practice");
    if (!c.reach(35)) return;
    Sleep(1000);
    EXPECT_EQ(c.entered(36), 0) << "the kind screen skipped";
    c.shot("practicekind_pointer");
    c.key("Escape");
    if (!c.reach(2, 2)) return;
    GameModeByPointer(c, 4, "season");
    if (!c.reach(20)) return;
    // The set-up opens with no club added: the press that chose SEASON does not press ADD.
    Sleep(1000);
    EXPECT_EQ(c.last("front end: season set-up clubs "), 0) << "clubs on opening";
    // Tab i stands at half-resolution x 2 + 63 (i mod 3), y 48 or 63; its picture is 61 x 13.
    // A plain tab's blue face; the lit one has none.
    auto tab = [](const Picture &p, int i) {
        const int x = 2 * (2 + 63 * (i % 3)), y = 2 * (i < 3 ? 48 : 63);
        return CountIn(p, x + 4, y + 4, x + 118, y + 22,
                       [](int r, int g, int b) { return b > r + 0x40 && b > g + 0x20; });
    };
    auto sky = [](int r, int g, int b) { return b > r + 0x20 && b > g + 0x30 && b > 0x60; };
    auto lights = [](int r, int g, int b) { return r > 0xF0 && g > 0xE0 && b > 0x80 && b < 0xC0; };
    auto grass = [](int r, int g, int b) { return g > r + 0x18 && g > b + 0x18; };
    const Picture clubs = c.shot("seasonsetup");
    const int lit = tab(clubs, 5), other = tab(clubs, 0);
    const int dusk = CountIn(clubs, 44, 164, 340, 240, sky),
              lamps = CountIn(clubs, 44, 164, 340, 200, lights),
              field = CountIn(clubs, 44, 300, 340, 360, grass);
    std::printf("%s: tab 5 %d blue, tab 0 %d; sky %d, lights %d, field %d\n", c.run.c_str(), lit,
                other, dusk, lamps, field);
    EXPECT_LT(lit, 50) << "the shown division's tab lit";
    EXPECT_GT(other, 1000) << "another tab plain";
    EXPECT_GT(dusk, 2000) << "the picker's sky";
    EXPECT_GT(lamps, 40) << "the park's lights";
    EXPECT_GT(field, 2000) << "the picker's field";
    // A click on tab 1, then Down to the division after the one shown. The click is logged, not
    // required: on this first screen after the GAME MODE choice it was taken in one run and lost
    // in the next.
    // The one lit tab (-1 for none or several).
    auto litTab = [&](const Picture &p) {
        int lit = -1, count = 0;
        for (int i = 0; i < 6; ++i)
            if (tab(p, i) < 50) lit = i, ++count;
        return count == 1 ? lit : -1;
    };
    EXPECT_EQ(litTab(clubs), 5) << "the set-up opens on division 5";
    c.click(2 * 95, 2 * 54);
    Sleep(1000); // the new division's logo and list take a moment to draw in this build
    const Picture clicked = c.shot("seasonsetup_tabclick");
    const int shown = litTab(clicked);
    std::printf("%s: after the click on tab 1 tab %d is lit\n", c.run.c_str(), shown);
    EXPECT_GE(shown, 0) << "one tab lit";
    c.key("Down");
    Sleep(1000);
    const Picture first = c.shot("seasonsetup_tab0");
    const int now = litTab(first);
    std::printf("%s: after Down tab %d is lit\n", c.run.c_str(), now);
    EXPECT_EQ(now, (shown + 1) % 6) << "the next division";
    EXPECT_GT(Differ(clicked, first, 42, 162, 342, 362), 2000) << "another club in the picker";
    c.key("Return");
    const Picture rules = c.shot("seasonsetup_rules");
    const int pennant = CountIn(rules, 536, 312, 596, 368, Amber);
    std::printf("%s: the rules page's pennant %d pixels\n", c.run.c_str(), pennant);
    EXPECT_GT(pennant, 300) << "the rules page's backdrop";
    EXPECT_EQ(CountIn(rules, 44, 164, 340, 200, lights), 0) << "the picker's lights gone";
    c.key("Escape");
    const Picture again = c.shot("seasonsetup_again");
    EXPECT_EQ(litTab(again), now) << "the clubs page again, on the same division";
    EXPECT_GT(CountIn(again, 44, 164, 340, 240, sky), 2000) << "the picker again";
    StoredGameRun(c, hold);
}

// The lines of the program's log that start with prefix.
std::vector<std::string> LinesOf(const std::string &said, const std::string &prefix) {
    std::vector<std::string> out;
    std::istringstream in(said);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// A line score row of the box score's trace: "front end: box score line F-L NAME: cells | R H E".
struct LineRow {
    int first = 0, last = 0;
    std::vector<std::string> cells;
    int runs = -1, hits = -1, errors = -1;
};
bool ReadRow(const std::string &line, LineRow &row) {
    const size_t colon = line.find(": ", std::strlen("front end: box score line "));
    const size_t bar = line.find(" | ");
    if (colon == std::string::npos || bar == std::string::npos ||
        std::sscanf(line.c_str(), "front end: box score line %d-%d", &row.first, &row.last) != 2 ||
        std::sscanf(line.c_str() + bar, " | %d %d %d", &row.runs, &row.hits, &row.errors) != 3)
        return false;
    std::istringstream cells(line.substr(colon + 2, bar - colon - 2));
    for (std::string cell; cells >> cell;)
        row.cells.push_back(cell);
    return true;
}

// The series game's seeds (VARNOBY_SEED): a game of the one inning that the home side wins 1-0 in
// its half (2 and 5 ended so in each run; 4 once in the first inning, once in the second).
constexpr unsigned kSeriesSeed = 2;

// A series game of the fewest innings a set-up allows, the computer on both sides, from GAME MODE
// to its box score: SERIES, its options' NUMBER OF INNINGS stepped from 9 down to 1, started; the
// versus screen; the keyboard taken off both sides at choose controller; the game held and
// pictured at its first pitch, then played to its end on the virtual clock; the box score's
// three pages, each pictured and read from the trace (the line score as drawn, the award's
// title) against the play's own trace: the innings played, and whether the home side batted in
// the last (its cell "X" when it did not).
void SeriesGameRun(ProgramCopy &c, const fs::path &hold) {
    if (!c.toTeamSelect()) return;
    GameModeByPointer(c, 5, "series");
    if (!c.reach(19)) return;
    c.shot("series_setup");
    c.key("Return"); // the options: NUMBER OF GAMES first
    // On the virtual clock the menus run many ticks to a real millisecond, so a key held as a
    // person holds it repeats: each step is a tap, read back from the screen's trace until the
    // options stand on NUMBER OF INNINGS at its first choice, "1".
    struct Options {
        int open = 0, row = -1, innings = -1;
    };
    auto options = [&] {
        Options o;
        const std::vector<std::string> lines = LinesOf(c.said(), "front end: series set-up clubs ");
        int dummy[5], games = 0;
        if (!lines.empty())
            std::sscanf(lines.back().c_str(),
                        "front end: series set-up clubs %d %d panel %d row %d key %d options %d "
                        "row %d choices %d %d",
                        &dummy[0], &dummy[1], &dummy[2], &dummy[3], &dummy[4], &o.open, &o.row,
                        &games, &o.innings);
        return o;
    };
    for (int taps = 0; taps < 12; ++taps) {
        const Options o = options();
        if (o.open && o.row == 1 && o.innings == 0) break;
        c.tap(!o.open ? "Return" : o.row < 1 ? "Down" : o.row > 1 ? "Up" : "Left");
    }
    const Options set = options();
    ASSERT_TRUE(set.open && set.row == 1 && set.innings == 0)
        << "the options at NUMBER OF INNINGS, 1: open " << set.open << " row " << set.row
        << " choice " << set.innings;
    c.shot("series_innings");
    c.key("Return"); // started
    if (!c.reach(18)) return;
    c.shot("series_versus");
    c.key("Return");
    if (!c.reach(6)) return;
    c.key("Left"); // the keyboard off the home side: the computer plays both
    c.shot("series_controllers");
    c.key("Return");
    const Held first = TakeHold(c, hold, "firstpitch");
    CheckStarted(c, first, false);
    // The game itself takes minutes of game time even on the virtual clock (and more innings
    // when the one is tied): ./test stops at its first pitch, scripts/soak plays it through.
    if (!std::getenv("GAME_SOAK")) return;
    // The box score follows the game without a screen entry of its own: its first page's line.
    ASSERT_TRUE(WaitFor([&] { return c.lines("front end: box score page 0\n") >= 1; }, 3000))
        << "no box score";
    const double over = Seconds();
    // The play's trace: the last inning begun, and whether the home side (batting side 0) came
    // to bat in it.
    int last = 0;
    bool homeBatted = false;
    for (const std::string &line : LinesOf(c.said(), "game: count ")) {
        int inning = 0, side = -1;
        if (std::sscanf(line.c_str(), "game: count %d %d", &inning, &side) != 2) continue;
        if (inning > last) homeBatted = false;
        last = std::max(last, inning);
        homeBatted = homeBatted || (inning == last && side == 0);
    }
    std::printf("%s: the game ended at %.1f s after inning %d, the home side %s in it\n",
                c.run.c_str(), over, last, homeBatted ? "batted" : "did not bat");
    EXPECT_GE(last, 1);
    Picture pages[3];
    for (int page = 0; page < 3; ++page) {
        const std::string drawn = "front end: box score page " + std::to_string(page) + "\n";
        ASSERT_TRUE(WaitFor([&] { return c.lines(drawn) >= 1; }, 30)) << "page " << page;
        pages[page] = c.shot("series_boxscore_" + std::to_string(page));
        // Each page draws the line score again: the last two rows are this page's.
        const std::vector<std::string> rows = LinesOf(c.said(), "front end: box score line ");
        ASSERT_GE(rows.size(), 2u);
        LineRow away, home;
        ASSERT_TRUE(ReadRow(rows[rows.size() - 2], away)) << rows[rows.size() - 2];
        ASSERT_TRUE(ReadRow(rows[rows.size() - 1], home)) << rows[rows.size() - 1];
        std::printf("%s: page %d: %s / %s\n", c.run.c_str(), page, rows[rows.size() - 2].c_str(),
                    rows[rows.size() - 1].c_str());
        for (const LineRow *row : {&away, &home}) {
            EXPECT_EQ(row->first, 1);
            EXPECT_EQ(row->last, last) << "the innings played";
            ASSERT_EQ(int(row->cells.size()), last);
            int sum = 0;
            for (const std::string &cell : row->cells)
                sum += cell == "X" ? 0 : std::atoi(cell.c_str());
            EXPECT_EQ(sum, row->runs) << "the runs are the innings' sum";
        }
        for (int i = 0; i + 1 < last; ++i)
            EXPECT_NE(home.cells[size_t(i)], "X") << "inning " << i + 1;
        EXPECT_EQ(home.cells.back() == "X", !homeBatted) << "the home side's last cell";
        // The game ended with a side ahead: the home side ahead without its last at-bat, or a
        // winner either way once it batted.
        EXPECT_NE(home.runs, away.runs);
        if (!homeBatted) {
            EXPECT_GT(home.runs, away.runs);
        }
        if (page == 2) {
            EXPECT_TRUE(WaitFor(
                [&] { return c.lines("front end: box score title PLAYER OF THE GAME\n") >= 1; }, 5))
                << "the award's title";
        }
        c.tap("Return"); // a tap: on the virtual clock a held key would step on by itself
    }
    // The pages differ under the line score (batting, pitching, the award).
    EXPECT_GT(Differ(pages[0], pages[1], 0, 160, kWidth, 400), 1000);
    EXPECT_GT(Differ(pages[1], pages[2], 0, 160, kWidth, 400), 1000);
    std::printf("%s: the box score read at %.1f s\n", c.run.c_str(), Seconds());
}

} // namespace

// Run by the tests below inside Xvfb; MODES_RUNS names the runs ("derby,practice").
TEST(ModesUnderXvfb, DISABLED_Child) {
    setbuf(stdout, nullptr);
    TempDir scratch("modes_"), runtime("modes_rt_");
    const fs::path data = scratch.path / "data";
    ASSERT_EQ(testsupport::copydataset(GAME_MKDATA, data.string()), "");
    std::printf("data set at %.1f s\n", Seconds());
    ASSERT_TRUE(testsupport::xdriveropen()) << "no X display";
    const std::string pictures = PicturesFolder();
    const std::string runs = std::getenv("MODES_RUNS") ? std::getenv("MODES_RUNS") : "";
    const fs::path hold = scratch.path / "hold";
    fs::create_directories(hold);
    ASSERT_EQ(Shell("mkfifo '" + (hold / "answer").string() + "'"), 0);
    const std::string env =
        "VARNOBY_SPEECH_TRACE=1 VARNOBY_HOLD=firstpitch,zonepitch VARNOBY_HOLD_DIR='" +
        hold.string() + "'";
    struct Run {
        const char *name;
        void (*play)(ProgramCopy &, const fs::path &);
    } const all[] = {{"derby", DerbyRun},       {"practice", PracticeRun},
                     {"fielding", FieldingRun}, {"positions", PositionsRun},
                     {"season", SeasonRun},     {"series", SeriesGameRun}};
    // MODES_SEED plays another series game (to choose one).
    const std::string seriesSeed =
        std::getenv("MODES_SEED") ? std::getenv("MODES_SEED") : std::to_string(kSeriesSeed);
    for (const Run &r : all) {
        if (runs.find(r.name) == std::string::npos) continue;
        const bool wholeGame = std::string(r.name) == "series";
        // A whole game plays as fast as the program can draw it, the same game each run.
        ProgramCopy c{data,
                      scratch.path / (std::string(r.name) + ".log"),
                      0,
                      pictures,
                      std::string("modes_") + r.name,
                      wholeGame ? env + " VARNOBY_CLOCK=virtual VARNOBY_SEED=" + seriesSeed : env};
        if (wholeGame && std::getenv("GAME_SOAK")) c.bound = 3300;
        ASSERT_TRUE(c.start(runtime.path)) << c.said();
        r.play(c, hold);
        c.close();
        std::printf("%s said:\n%s\n", r.name, c.said().c_str());
    }
    testsupport::xdriverclose();
}

// One run of the child in Xvfb, passed when the child's own status says so.
void RunInXvfb(const char *runs, int seconds) {
    // The shared data set written before the child's clock starts (see writedataset).
    ASSERT_EQ(testsupport::writedataset(GAME_MKDATA), "");
    const std::string log = testsupport::runselfinxvfb("ModesUnderXvfb.DISABLED_Child", seconds,
                                                       std::string("MODES_RUNS=") + runs);
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(testsupport::childpassed(log)) << log;
}

TEST(ModesUnderXvfb, APracticeFromTeamSelectToItsFirstPitch) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("practice", 300);
}

TEST(ModesUnderXvfb, ThePositionsScreenShowsItsFieldWithTheControllersOnTheirSpots) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("positions", 300);
}

TEST(ModesUnderXvfb, TheSeasonSetUpShowsItsTabsPickerAndRulesPages) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("season", 420);
}

TEST(ModesUnderXvfb, ASeriesGameOfOneInningPlaysToItsBoxScore) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("series", std::getenv("GAME_SOAK") ? 3600 : 300);
}

TEST(ModesUnderXvfb, ADerbyFromTeamSelectToItsResults) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("derby", 420);
}

TEST(ModesUnderXvfb, FieldingPracticeHitsEveryBallToTheChosenShortstop) {
    if (const std::string why = testsupport::xvfbunavailable(); !why.empty())
        GAME_WALK_CANNOT_RUN(why);
    RunInXvfb("fielding", 300);
}

#endif
