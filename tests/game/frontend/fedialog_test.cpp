#include "game/frontend/fedialog.h"

#include "../league/writtenleague.h"
#include "fefixture.h"
#include "lib/sys/mainwindowfixture.h"

#include "game/frontend/feart.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/options.h"
#include "game/league/savegame.h"
#include "game/league/snapshotkeep.h"
#include "game/play/matchstate.h"
#include "lib/font/glyph.h"
#include "lib/font/text.h"
#include "lib/gfx/shape.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/mouse.h"
#include "lib/sys/timer.h"
#include "mkdata/shapewriter.h"
#include "platform/clock.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The keys the library's idle hook hands out, one a call.
std::deque<uint16_t> gKeys;
uint16_t NextKey() {
    if (gKeys.empty()) return 0;
    const uint16_t k = gKeys.front();
    gKeys.pop_front();
    return k;
}
void Type(const std::string &text) {
    for (char c : text)
        gKeys.push_back(uint16_t(uint8_t(c)));
}

// ---- message dialog and text entry -------------------------------------------------------------

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(initmemmansize(100, 4 << 20), 0);
        setfont(defaultfont, defaultfontsize);
        setidlehook(NextKey);
        gKeys.clear();
        RecordSounds();
    }
    void TearDown() override {
        setidlehook(nullptr);
        FE_SetServices({});
        freeglyphpainter();
        textstate = textstaterecord{};
        restorememman();
    }
    FEInput in{};
};

TEST_F(Dialogs, MessagesLabelAndEnableTheirButtons) {
    const struct {
        int32_t message;
        const char *left, *right;
        int32_t focus;
    } cases[] = {
        {16, "YES", "NO", 1}, // quitting starts on NO
        {13, "", "", 1},      // waiting for a connection: no button at all
        {10, "", "OK", 1},    // a link error: OK on the right alone
        {3, "OK", "CANCEL", 0}, {1, "OK", "CANCEL", 0},
        {12, "NEW", "JOIN", 0}, {28, "CLEAR", "CANCEL", 0},
    };
    for (const auto &c : cases) {
        MessageDialog d{};
        FEDIALOG_Open(&d, 85, 90, c.message);
        EXPECT_STREQ(d.panel.okButton.label, c.left) << c.message;
        EXPECT_STREQ(d.panel.cancelButton.label, c.right) << c.message;
        EXPECT_EQ(d.panel.okButton.disabled, c.left[0] ? 0 : 1) << c.message;
        EXPECT_EQ(d.panel.cancelButton.disabled, c.right[0] ? 0 : 1) << c.message;
        EXPECT_EQ(d.panel.okCancel.focus, c.focus) << c.message;
        EXPECT_EQ(d.panel.okButton.y, 90 + 45) << "the pair stands below the text";
    }
    EXPECT_STREQ(FEDIALOG_Message(25).lines[2], "DO YOU WANT TO CONTINUE IT?");
    EXPECT_STREQ(FEDIALOG_Message(22).lines[0], "FAILED TO SAVE GAME.");
}

TEST_F(Dialogs, AnsweringTheQuitQuestion) {
    MessageDialog d{};
    FEDIALOG_Open(&d, 85, 90, 16);
    FEPANEL_Refresh(&d.panel);
    in.buttons = FEBTN_ACCEPT; // on NO
    EXPECT_EQ(FEDIALOG_Update(&d, &in), 1);
    EXPECT_EQ(d.panel.accepted, 0);

    FEDIALOG_Show(&d, 16);
    in.buttons = FEBTN_LEFT;
    EXPECT_EQ(FEDIALOG_Update(&d, &in), 0);
    in.buttons = FEBTN_ACCEPT; // moved to YES
    EXPECT_EQ(FEDIALOG_Update(&d, &in), 1);
    EXPECT_EQ(d.panel.accepted, 1);

    // Waiting for a connection: accept chooses nothing; back ends it, marked as cancelled.
    FEDIALOG_Show(&d, 13);
    in.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEDIALOG_Update(&d, &in), 0);
    in.buttons = FEBTN_BACK;
    EXPECT_EQ(FEDIALOG_Update(&d, &in), 1);
    EXPECT_EQ(d.cancel, 1);
    EXPECT_EQ(d.panel.accepted, 0);
}

TEST_F(Dialogs, TypingStopsAtTwentyNineCharactersAndAtTheBoxWidth) {
    TextEntryBox box{};
    FEDIALOG_OpenTextEntry(&box, 10, 10);
    char text[40] = {};
    FEDIALOG_ShowTextEntry(&box, "NAME", text);
    Type(std::string(30, 'I'));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(FEDIALOG_EditText(text, &box), 'I');
    EXPECT_EQ(std::strlen(text), 29u) << "the thirtieth character is ignored";
    gKeys.push_back(8);
    EXPECT_EQ(FEDIALOG_EditText(text, &box), 8);
    EXPECT_EQ(std::strlen(text), 28u);
    EXPECT_EQ(FEDIALOG_EditText(text, &box), 0) << "no key waiting";

    // A narrow box: no character may take the text past its width less 20.
    TextEntryBox narrow{};
    FEDIALOG_OpenNameEntry(&narrow, 10, 10, 60);
    char name[40] = {};
    Type(std::string(29, 'W'));
    for (int i = 0; i < 29; ++i)
        FEDIALOG_EditText(name, &narrow);
    EXPECT_GT(std::strlen(name), 0u);
    EXPECT_LT(std::strlen(name), 29u);
    EXPECT_LE(FETEXT_Width(name), 60 - 20);

    // Enter accepts the text entry, Escape leaves it unaccepted; both close it.
    for (uint16_t key : {uint16_t(13), uint16_t(27)}) {
        FEDIALOG_ShowTextEntry(&box, "NAME", text);
        gKeys.push_back(key);
        EXPECT_EQ(FEDIALOG_UpdateTextEntry(&box, &in), 1);
        EXPECT_EQ(box.closed, 1);
        EXPECT_EQ(box.accepted, key == 13 ? 1 : 0);
    }
}

// Typed through the window as a person types (each key down, the keyboard's auto-repeat while a
// loaded machine takes its release late, up), the name box that NEW GAME opens takes one letter
// a key: "go batter" and "alice" come out as typed.
class TypedText : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_GT(initmemmansize(100, 4 << 20), 0);
        setfont(defaultfont, defaultfontsize);
        setidlehook(inkeytranslated);
    }
    void TearDown() override {
        setidlehook(nullptr);
        freeglyphpainter();
        textstate = textstaterecord{};
        restorememman();
        MainWindowFixture::TearDown();
    }
    // The set-1 scan code of a letter or space.
    static uint8_t ScanOf(char c) {
        static const char rows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        static const uint8_t first[] = {0x10, 0x1E, 0x2C};
        if (c == ' ') return 0x39;
        for (int r = 0; r < 3; ++r)
            if (const char *at = std::strchr(rows[r], c)) return uint8_t(first[r] + (at - rows[r]));
        return 0;
    }
    static void Type(const std::string &text, int repeats) {
        for (char c : text) {
            const uint8_t scan = ScanOf(c);
            for (int r = 0; r <= repeats; ++r)
                plat::headlesskey(scan, false, true, uint32_t(uint8_t(c)));
            plat::headlesskey(scan, false, false);
        }
        plat::headlesskey(0x1C, false, true, 13);
        plat::headlesskey(0x1C, false, false);
        settle();
    }
    FEInput in{};
};

TEST_F(TypedText, OneKeyTypesOneLetterInTheNameBox) {
    for (const char *typed : {"go batter", "alice", "bob"}) {
        for (int repeats : {0, 3, 11}) {
            SCOPED_TRACE(::testing::Message() << typed << ", " << repeats << " repeats");
            TextEntryBox box{};
            FEDIALOG_OpenTextEntry(&box, 80, 90);
            char name[32] = {};
            FEDIALOG_ShowTextEntry(&box, "NEW GAME", name);
            Type(typed, repeats);
            for (int frame = 0; frame < 64 && !FEDIALOG_UpdateTextEntry(&box, &in); ++frame) {
            }
            EXPECT_EQ(box.accepted, 1);
            EXPECT_STREQ(name, typed);
        }
    }
}

// ---- load/save box -----------------------------------------------------------------------------

class LoadSave : public LeagueTest {
protected:
    void SetUp() override {
        LeagueTest::SetUp();
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        setfont(defaultfont, defaultfontsize);
        setidlehook(NextKey);
        gKeys.clear();
        RecordSounds();
        folder = fs::temp_directory_path() / ("fedialog_" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        SAVE_SetFolder(folder.string().c_str());
        SAVE_InitDirectory();
        SAVE_FreeMatchSnapshot();
        gFEGameFileFlag = gFELineupFileFlag = 0;
        box = LoadSaveBox{};
    }
    void TearDown() override {
        SAVE_FreeMatchSnapshot();
        SAVE_SetFolder(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        setidlehook(nullptr);
        FE_SetServices({});
        freeglyphpainter();
        textstate = textstaterecord{};
        LeagueTest::TearDown();
    }
    int32_t Frame(int32_t word) {
        in = FEInput{};
        in.live = 1;
        in.clickx = in.clicky = -1;
        in.buttons = word;
        return FELOADSAVE_Update(&box, &in);
    }
    int32_t ClickButton(int32_t id) {
        const ShapeButton &b = box.buttons[id];
        in = FEInput{};
        in.live = 1;
        in.clickFlag = 1;
        in.clickx = 2 * (b.x + 1);
        in.clicky = 2 * (b.y + 1);
        in.x = in.clickx;
        in.y = in.clicky;
        return FELOADSAVE_Update(&box, &in);
    }
    void ClickSlot(int32_t slot) {
        in = FEInput{};
        in.live = 1;
        in.clickFlag = 1;
        in.clickx = 2 * (box.x + 10);
        in.clicky = 2 * (box.y + 15 + 15 * slot + 5);
        FELOADSAVE_Update(&box, &in);
    }
    void OpenSeason(bool saving) {
        FELOADSAVE_SetKind(&box, 1);
        if (saving)
            FELOADSAVE_SaveMode(&box);
        else
            FELOADSAVE_LoadMode(&box);
    }
    // Saves the league into a season slot through the box: SAVE, the typed name, Enter, YES.
    int32_t SaveAs(int32_t slot, const std::string &name) {
        OpenSeason(true);
        ClickSlot(slot);
        ClickButton(FELOADSAVE_SAVE);
        EXPECT_EQ(box.sub, FELOADSAVE_NAMING);
        Type(name);
        gKeys.push_back(13);
        for (size_t i = 0; i <= name.size(); ++i)
            Frame(0);
        EXPECT_EQ(box.sub, FELOADSAVE_ASKING);
        EXPECT_EQ(box.dialog.message, 4);
        return Frame(FEBTN_ACCEPT);
    }
    // The name a slot's file carries: 32 bytes before its closing checksum.
    std::string FileName(const char *file) {
        std::ifstream f(folder / file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(f)), {});
        if (bytes.size() < 36) return "<no name>";
        return std::string(bytes.c_str() + bytes.size() - 36);
    }
    LoadSaveBox box{};
    FEInput in{};
    fs::path folder;
};

TEST_F(LoadSave, SavingUnderATypedNameAndLoadingItBack) {
    gLeague.teams[4].head[2] = 77;
    EXPECT_EQ(SaveAs(2, "SPRING"), 2);
    EXPECT_EQ(box.open, 0);
    EXPECT_EQ(in.buttons, FELOADSAVE_CLOSEDWORD);
    EXPECT_EQ(gFEGameFileFlag, 1);
    EXPECT_EQ(box.done, 1);
    EXPECT_TRUE(fs::exists(folder / "SEAS03.SAV"));
    EXPECT_EQ(FileName("SEAS03.SAV"), "SPRING");

    // Loading alone: the list shows the name, SAVE is no choice and DELETE moves up a row.
    gLeague.teams[4].head[2] = 0;
    OpenSeason(false);
    EXPECT_STREQ(box.names[2], "SPRING");
    EXPECT_EQ(box.buttons[FELOADSAVE_SAVE].disabled, 1);
    EXPECT_EQ(box.buttons[FELOADSAVE_DELETE].y, box.y + 75);
    EXPECT_EQ(box.buttons[FELOADSAVE_CANCEL].y, box.y + 90);
    ClickSlot(2);
    EXPECT_EQ(ClickButton(FELOADSAVE_LOAD), 1);
    EXPECT_EQ(in.buttons, FEBTN_ACCEPT);
    EXPECT_EQ(gLeague.teams[4].head[2], 77);
}

TEST_F(LoadSave, EscapeStillAsksAndCancelForgetsTheTypedName) {
    OpenSeason(true);
    ClickSlot(0);
    ClickButton(FELOADSAVE_SAVE);
    Type("AUTUMN");
    gKeys.push_back(27);
    for (int i = 0; i < 7; ++i)
        Frame(0);
    ASSERT_EQ(box.sub, FELOADSAVE_ASKING) << "Escape with a name still asks";
    EXPECT_EQ(box.dialog.message, 4);
    EXPECT_STREQ(box.names[0], "AUTUMN");
    EXPECT_EQ(Frame(FEBTN_BACK), 0); // CANCEL on "SAVE SEASON GAME?"
    EXPECT_EQ(box.sub, FELOADSAVE_LIST);
    EXPECT_STREQ(box.names[0], "") << "the directory was read again";
    EXPECT_FALSE(fs::exists(folder / "SEAS01.SAV"));
    EXPECT_EQ(box.open, 1);
}

TEST_F(LoadSave, OverwritingAndDeleting) {
    ASSERT_EQ(SaveAs(0, "OLD"), 2);
    OpenSeason(true);
    ClickSlot(0);
    ClickButton(FELOADSAVE_SAVE);
    EXPECT_EQ(box.dialog.message, 8);
    Frame(FEBTN_ACCEPT);
    ASSERT_EQ(box.sub, FELOADSAVE_NAMING);
    gKeys.insert(gKeys.end(), {8, 8, 8});
    Type("NEW");
    gKeys.push_back(9);
    for (int i = 0; i < 7; ++i)
        Frame(0);
    EXPECT_EQ(box.dialog.message, 4);
    EXPECT_EQ(Frame(FEBTN_ACCEPT), 2);
    EXPECT_EQ(FileName("SEAS01.SAV"), "NEW");

    OpenSeason(true);
    ClickButton(FELOADSAVE_DELETE);
    EXPECT_EQ(box.dialog.message, 3);
    Frame(FEBTN_ACCEPT);
    EXPECT_STREQ(box.names[0], "");
    EXPECT_EQ(FileName("SEAS01.SAV"), "<no name>");
    EXPECT_EQ(fs::file_size(folder / "SEAS01.SAV"), 0u);
    // An empty slot neither loads nor deletes.
    ClickButton(FELOADSAVE_LOAD);
    ClickButton(FELOADSAVE_DELETE);
    EXPECT_EQ(box.sub, FELOADSAVE_LIST);
    EXPECT_EQ(box.open, 1);
}

// CANCEL on the overwrite question pressed with the mouse and held as a person holds it (a fifth
// of a second, past the held button's re-click): the question goes and the slot row that was
// under the button stays unchosen.
TEST_F(LoadSave, ACancelHeldOnTheQuestionChoosesNoRowBeneathIt) {
    ASSERT_EQ(SaveAs(0, "OLD"), 2);
    OpenSeason(true);
    ClickSlot(0);
    ClickButton(FELOADSAVE_SAVE);
    ASSERT_EQ(box.dialog.message, 8);
    const ShapeButton &cancel = *box.dialog.panel.okCancel.buttons[1];
    const int32_t px = cancel.x + 2, py = cancel.y + 2;
    const int32_t beneath = (py - (box.y + 15)) / 15;
    ASSERT_TRUE(px > box.x + 3 && px < box.x + 153 && beneath > 0 && beneath < FELOADSAVE_SLOTS)
        << "the button stands over a row other than the chosen one";

    plat::usevirtualclock(true);
    inittimer(100);
    initmouse();
    setmouselimits(0, 0, 640, 480);
    FEInput pad{};
    pad.live = 1;
    pad.noRepeat = 1;
    pad.stamp = timerticks();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            plat::advance(10);
            FEPAD_Read(&pad);
            FELOADSAVE_Update(&box, &pad);
        }
    };
    mousemoved(2 * px, 2 * py, 1, 0);
    frames(20);
    mousemoved(2 * px, 2 * py, 0, 0);
    frames(2);
    deinittimer();
    plat::usevirtualclock(false);
    EXPECT_EQ(box.open, 1);
    EXPECT_EQ(box.sub, FELOADSAVE_LIST);
    EXPECT_EQ(box.selected, 0);
    EXPECT_STREQ(box.names[0], "OLD");
}

TEST_F(LoadSave, AFailingStoreShowsItsMessageAndKeepsTheList) {
    ASSERT_EQ(SaveAs(0, "KEPT"), 2);
    // The slot's new file cannot be made: a folder of that name stands in its way.
    fs::create_directories(folder / "SEAS01.SAV.new" / "blocked");
    OpenSeason(true);
    ClickButton(FELOADSAVE_DELETE);
    Frame(FEBTN_ACCEPT);
    EXPECT_EQ(box.dialog.message, 22);
    EXPECT_EQ(box.sub, FELOADSAVE_ASKING);
    EXPECT_STREQ(box.names[0], "KEPT") << "the slot is not shown empty";
    Frame(FEBTN_ACCEPT);
    EXPECT_EQ(box.sub, FELOADSAVE_LIST);
    EXPECT_STREQ(box.names[0], "KEPT");

    // A save file that no longer loads.
    std::ofstream(folder / "SEAS01.SAV", std::ios::binary | std::ios::trunc) << "short";
    ClickButton(FELOADSAVE_LOAD);
    EXPECT_EQ(box.dialog.message, 21);
    EXPECT_EQ(box.open, 1);
}

TEST_F(LoadSave, WithoutASaveFolderNothingIsSavedOrLoaded) {
    ASSERT_EQ(SaveAs(0, "HERE"), 2);
    SAVE_SetFolder("");
    OpenSeason(true);
    std::memcpy(box.names[0], "HERE", 5); // the list as it was
    ClickButton(FELOADSAVE_LOAD);
    EXPECT_EQ(box.dialog.message, 21);
    Frame(FEBTN_ACCEPT);
    ClickSlot(1);
    ClickButton(FELOADSAVE_SAVE);
    Type("ROOT");
    gKeys.push_back(13);
    for (int i = 0; i < 5; ++i)
        Frame(0);
    Frame(FEBTN_ACCEPT);
    EXPECT_EQ(box.dialog.message, 22);
    EXPECT_FALSE(fs::exists("SEAS02.SAV"));
}

TEST_F(LoadSave, LineupCardsAndTheListKeys) {
    FELOADSAVE_SetKind(&box, -1);
    FELOADSAVE_SaveMode(&box);
    box.team = 3;
    Frame(FEBTN_DOWN);
    Frame(FEBTN_DOWN);
    Frame(FEBTN_UP);
    EXPECT_EQ(box.selected, 1);
    // Left and right step along the buttons, the marker with them.
    Frame(FEBTN_LEFT);
    EXPECT_EQ(box.group.focus, 3);
    EXPECT_EQ(box.marker.y, box.y + 15 * 7);
    Frame(FEBTN_RIGHT);
    Frame(FEBTN_RIGHT);
    EXPECT_EQ(box.group.focus, 1);
    EXPECT_EQ(box.marker.y, box.y + 15 * 5);
    for (int i = 0; i < 12; ++i)
        Frame(FEBTN_DOWN);
    EXPECT_EQ(box.selected, 9) << "not past the last slot";
    ClickSlot(4);
    ClickButton(FELOADSAVE_SAVE);
    Type("CARD");
    gKeys.push_back(13);
    for (int i = 0; i < 5; ++i)
        Frame(0);
    EXPECT_EQ(box.dialog.message, 7);
    EXPECT_EQ(Frame(FEBTN_ACCEPT), 2);
    EXPECT_EQ(FileName("LINE05.SAV"), "CARD");

    FELOADSAVE_SetKind(&box, -1);
    FELOADSAVE_LoadMode(&box);
    ClickSlot(4);
    EXPECT_EQ(ClickButton(FELOADSAVE_LOAD), 2);
    EXPECT_EQ(gFELineupFileFlag, 1);
    EXPECT_EQ(in.buttons, FELOADSAVE_CLOSEDWORD);
}

// ---- quick options -----------------------------------------------------------------------------

class QuickOptions : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        std::memset(&gGameOptions, 0, sizeof gGameOptions);
        box = std::make_unique<QuickOptionsBox>();
        FEOPTIONS_Build(box.get());
        marks = gFESliderMarks[0];
        gFESliderMarks[0].width = 184; // the track: 92 units
        gFESliderMarks[0].height = 16;
    }
    void TearDown() override {
        gFESliderMarks[0] = marks;
        Dialogs::TearDown();
    }
    int32_t ClickAt(int32_t x, int32_t y) {
        in = FEInput{};
        in.live = 1;
        in.clickFlag = 1;
        in.clickx = in.x = 2 * x;
        in.clicky = in.y = 2 * y;
        return FEOPTIONS_Update(box.get(), &in);
    }
    int32_t Click(const ShapeButton &b) { return ClickAt(b.x + 1, b.y + 1); }
    // A click at the foot of the scroll track.
    void ScrollToEnd() {
        const Slider &s = box->slider;
        ClickAt(s.trackX + s.trackWidth / 2, s.trackY + s.trackHeight - 1);
    }
    int32_t Press(int32_t x, int32_t y) {
        in = FEInput{};
        in.live = 1;
        in.pressState = 1;
        in.x = 2 * x;
        in.y = 2 * y;
        in.clickx = in.clicky = -1;
        return FEOPTIONS_Update(box.get(), &in);
    }
    std::unique_ptr<QuickOptionsBox> box;
    ShapeRef marks{};
};

TEST_F(QuickOptions, RowsShowAndStoreTheirOptionBytes) {
    // Each row's choices, left to right, against the byte (or bytes) they store.
    const struct {
        int32_t row;
        uint8_t GameOptions::*field;
        uint8_t values[3];
    } rows[] = {
        {0, &GameOptions::fieldingAid, {1, 0}},   {1, &GameOptions::errors, {1, 0}},
        {2, &GameOptions::radarGun, {1, 0}},      {3, &GameOptions::wind, {1, 0}},
        {4, &GameOptions::skySetting, {0, 1, 2}}, {5, &GameOptions::timeOfDay, {0, 1, 2}},
        {7, &GameOptions::runnerWindows, {1, 0}},
    };
    for (const auto &r : rows) {
        for (int32_t choice = 0; choice < box->choiceCount[r.row]; ++choice) {
            std::memset(&gGameOptions, 0, sizeof gGameOptions);
            gGameOptions.*r.field = r.values[choice];
            FEOPTIONS_Open(box.get());
            EXPECT_EQ(FEOPTIONS_RowChoice(box.get(), r.row), choice) << "row " << r.row;
            // Every other choice clicked and stored by DONE.
            const int32_t other = (choice + 1) % box->choiceCount[r.row];
            Click(box->rowButtons[r.row][other + 1]);
            EXPECT_EQ(Click(box->done), 1);
            EXPECT_EQ(gGameOptions.*r.field, r.values[other]) << "row " << r.row;
        }
    }
    // The designated hitter: league 0 only, on, off over two bytes.
    const struct {
        uint8_t l0, l1;
        int32_t shown;
    } dh[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 2}, {0, 1, 1}};
    for (const auto &c : dh) {
        gGameOptions.dhLeague0 = c.l0;
        gGameOptions.dhLeague1 = c.l1;
        FEOPTIONS_Open(box.get());
        EXPECT_EQ(FEOPTIONS_RowChoice(box.get(), 6), c.shown);
    }
    const uint8_t stored[3][2] = {{1, 0}, {1, 1}, {0, 0}};
    for (int32_t choice = 0; choice < 3; ++choice) {
        FEOPTIONS_Open(box.get());
        Click(box->rowButtons[6][choice + 1]);
        in = FEInput{};
        in.buttons = FEBTN_BACK; // back stores as DONE does
        EXPECT_EQ(FEOPTIONS_Update(box.get(), &in), 1);
        EXPECT_EQ(gGameOptions.dhLeague0, stored[choice][0]) << choice;
        EXPECT_EQ(gGameOptions.dhLeague1, stored[choice][1]) << choice;
    }
}

TEST_F(QuickOptions, LabelsAreNoChoicesButCredits) {
    FEOPTIONS_Open(box.get());
    gGameOptions.fieldingAid = 1;
    FEOPTIONS_Open(box.get());
    EXPECT_EQ(Click(box->rowButtons[0][0]), 0) << "FIELDING AID";
    EXPECT_EQ(FEOPTIONS_RowChoice(box.get(), 0), 0);
    EXPECT_EQ(box->open, 1);
    // The choices end flush at the row's right edge, the label just left of them.
    EXPECT_EQ(box->rowButtons[0][2].x + box->rowButtons[0][2].width, FEOPTIONS_X + 187);
    EXPECT_EQ(box->rowButtons[0][0].x + box->rowButtons[0][0].width + 3, box->rowButtons[0][1].x);
}

TEST_F(QuickOptions, ScrolledToTheEndShowsRowsFiveToTwelve) {
    FEOPTIONS_Open(box.get());
    ScrollToEnd();
    ASSERT_EQ(box->first, 5);
    EXPECT_EQ(box->rowButtons[5][0].y, FEOPTIONS_Y + 2 + 15);
    EXPECT_EQ(box->rowButtons[12][0].y, FEOPTIONS_Y + 2 + 15 * 8);
    // CREDITS is now a choice: it leaves for the credits screen at once.
    SoundsSent().clear();
    EXPECT_EQ(Click(box->rowButtons[12][0]), 1);
    EXPECT_EQ(gFESkipScreen, 1);
    EXPECT_EQ(FESCREEN_GetNext(), FEOPTIONS_CREDITSSLOT);
    gFESkipScreen = 0;
}

TEST_F(QuickOptions, VolumesFollowThePointer) {
    const struct {
        int32_t d;
        uint32_t volume;
    } cases[] = {{0, 0},      {2, 0},     {3, (3 * 65536 - 1) / 90}, {45, (45 * 65536 - 1) / 90},
                 {90, 65535}, {91, 65535}};
    for (const auto &c : cases)
        EXPECT_EQ(FEOPTIONS_VolumeAt(c.d, 92), c.volume) << c.d;
    EXPECT_EQ(FEOPTIONS_FillEnd(0), 0);
    EXPECT_EQ(FEOPTIONS_FillEnd(65535), 89);
    EXPECT_EQ(FEOPTIONS_FillEnd(32768), 45);

    // Scrolled to the end, the music (row 8) is in place 4 and the SFX (row 9) in place 5.
    gGameOptions.musicVolume = gGameOptions.effectsVolume = 1000;
    FEOPTIONS_Open(box.get());
    ScrollToEnd();
    ASSERT_EQ(box->first, 5);
    SoundsSent().clear();
    Press(FEOPTIONS_X + 95 + 45, FEOPTIONS_Y + 3 + 15 * 4 + 1);
    EXPECT_EQ(gGameOptions.musicVolume, uint32_t((45 * 65536 - 1) / 90)) << "music at once";
    EXPECT_EQ(SoundsSent(), std::vector<int32_t>{FESOUND_MUSICVOLUME});
    Press(FEOPTIONS_X + 95 + 1, FEOPTIONS_Y + 3 + 15 * 5 + 1);
    EXPECT_EQ(box->volumes[1], 0u);
    EXPECT_EQ(gGameOptions.effectsVolume, 1000u) << "the others wait for the box to close";
    EXPECT_EQ(Click(box->done), 1);
    EXPECT_EQ(gGameOptions.effectsVolume, 0u);
}

} // namespace

// ---- set-up exchange ---------------------------------------------------------------------------

namespace {

// Two machines' ends of a loopback link in one process: each call works on the end of the side
// that plays now.
struct LoopEnd {
    std::deque<std::vector<uint8_t>> inbox;
    bool inputFlag = false;
};
LoopEnd gEnd[2];
int gSide = 0;
bool gFailed = false;

FENetLink LoopLink() {
    FENetLink l{};
    l.send = [](const void *data, int32_t n) {
        if (gFailed) return -1;
        const auto *b = static_cast<const uint8_t *>(data);
        gEnd[1 - gSide].inbox.emplace_back(b, b + n);
        return n;
    };
    l.receive = [](void *buffer, int32_t size) {
        auto &in = gEnd[gSide].inbox;
        if (in.empty()) return 0;
        const int32_t n = std::min<int32_t>(size, int32_t(in.front().size()));
        std::memcpy(buffer, in.front().data(), size_t(n));
        in.pop_front();
        return n;
    };
    l.peek = [](void *buffer, int32_t size) {
        auto &in = gEnd[gSide].inbox;
        if (in.empty()) return 0;
        const int32_t n = std::min<int32_t>(size, int32_t(in.front().size()));
        std::memcpy(buffer, in.front().data(), size_t(n));
        return n;
    };
    l.nextLength = [] {
        auto &in = gEnd[gSide].inbox;
        return in.empty() ? 0 : int32_t(in.front().size());
    };
    l.dropMessage = [] {
        auto &in = gEnd[gSide].inbox;
        if (in.empty()) return 0;
        in.pop_front();
        return 1;
    };
    l.failed = [] { return gFailed ? 1 : 0; };
    l.fail = [] { gFailed = true; };
    l.inputFlag = [] { return gEnd[gSide].inputFlag ? 1 : 0; };
    return l;
}

void Put32(uint8_t *b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> Chat(const char *text, size_t size = 32, uint8_t fill = 0) {
    std::vector<uint8_t> m(size, fill);
    m[0] = 2;
    m[1] = 0;
    std::memcpy(m.data() + 2, text, std::strlen(text));
    return m;
}

class SetupExchange : public ::testing::Test {
protected:
    void SetUp() override {
        gEnd[0] = gEnd[1] = LoopEnd{};
        gFailed = false;
        FENET_SetLink(LoopLink());
    }
    void TearDown() override { FENET_SetLink({}); }
    // Side s plays one frame of the 56-byte exchange.
    int32_t Frame56(int s) {
        gSide = s;
        changed[s] = 0;
        return FENET_SyncBlock56(block[s], reply[s], chat[s], &changed[s]);
    }
    int32_t Frame40(int s) {
        gSide = s;
        changed[s] = 0;
        return FENET_SyncBlock40(block[s], peer[s], chat[s], &changed[s]);
    }
    uint8_t block[2][56] = {};
    uint8_t reply[2][12] = {};
    uint8_t peer[2][40] = {};
    char chat[2][32] = {};
    int32_t changed[2] = {};
};

TEST_F(SetupExchange, TheStadiumBlockInBothRolesWithChatBetween) {
    for (int sender = 0; sender < 2; ++sender) {
        SCOPED_TRACE(sender);
        const int other = 1 - sender;
        std::memset(block, 0, sizeof block);
        std::memset(reply, 0, sizeof reply);
        gEnd[sender].inputFlag = true;
        gEnd[other].inputFlag = false;
        FENET_ResetSync();
        Put32(block[sender], 4, 12);
        Put32(block[sender], 20, 7);
        Put32(block[sender], 52, 99); // carried, not compared
        Put32(reply[other], 4, 3);
        Put32(reply[other], 8, 1); // accepted, but the block is not ready yet

        EXPECT_EQ(Frame56(sender), -1) << "sent, nothing answered yet";
        EXPECT_EQ(Frame56(sender), -1);
        EXPECT_EQ(gEnd[other].inbox.size(), 1u) << "the block is sent once until answered";
        // The other side says something before it answers.
        gSide = other;
        gEnd[sender].inbox.push_back(Chat("HELLO"));
        EXPECT_EQ(Frame56(other), 0);
        EXPECT_EQ(changed[other], 1);
        EXPECT_EQ(std::memcmp(block[other], block[sender], 56), 0);
        EXPECT_EQ(reply[other][8], 0) << "a block not ready is not accepted";
        EXPECT_EQ(Frame56(sender), -1);
        EXPECT_EQ(changed[sender], 1);
        EXPECT_STREQ(chat[sender] + 2, "HELLO") << "the text after the kind";
        EXPECT_EQ(Frame56(sender), 0);
        EXPECT_EQ(changed[sender], 1) << "the reply's word changed";
        EXPECT_EQ(reply[sender][4], 3);

        // Ready now, and accepted: the carried word and the ready flag change nothing compared.
        Put32(block[sender], 48, 1);
        Put32(block[sender], 52, 100);
        Put32(reply[other], 8, 1);
        EXPECT_EQ(Frame56(sender), -1);
        EXPECT_EQ(Frame56(other), 1);
        EXPECT_EQ(changed[other], 0);
        EXPECT_EQ(Frame56(sender), 1);
        EXPECT_EQ(changed[sender], 0);
        // A compared field changes on the next round.
        Put32(block[sender], 44, 5);
        Frame56(sender);
        EXPECT_EQ(Frame56(other), 1);
        EXPECT_EQ(changed[other], 1);
        EXPECT_EQ(Frame56(sender), 1);
    }
}

TEST_F(SetupExchange, TheControllerBlockInBothRoles) {
    for (int sender = 0; sender < 2; ++sender) {
        SCOPED_TRACE(sender);
        const int other = 1 - sender;
        std::memset(block, 0, sizeof block);
        std::memset(peer, 0, sizeof peer);
        gEnd[sender].inputFlag = true;
        gEnd[other].inputFlag = false;
        FENET_ResetSync();
        Put32(block[sender], 8, 2);
        Put32(block[other], 32, 6);
        Put32(block[sender], 36, 1);
        EXPECT_EQ(Frame40(sender), -1);
        EXPECT_EQ(Frame40(other), 0) << "the other side is not ready";
        EXPECT_EQ(changed[other], 1);
        EXPECT_EQ(peer[other][8], 2);
        EXPECT_EQ(Frame40(sender), 0);
        EXPECT_EQ(peer[sender][32], 6) << "the answer carries the other side's own block";
        Put32(block[other], 36, 1);
        Frame40(sender);
        EXPECT_EQ(Frame40(other), 1);
        EXPECT_EQ(changed[other], 0);
        EXPECT_EQ(Frame40(sender), 1);
    }
}

// The sending side changes screens while its block waits for an answer: the new screen's block
// goes only once that answer is in (and dropped), so one block at a time is in flight and the
// next screen's exchange finds no answer left over from this one.
TEST_F(SetupExchange, ANewScreenWaitsForTheAnswerToTheLastScreensBlock) {
    gEnd[0].inputFlag = true;
    gEnd[1].inputFlag = false;
    FENET_ResetSync();
    EXPECT_EQ(Frame56(0), -1);
    FENET_ResetSync(); // another 56-byte screen
    Put32(block[0], 40, 17);
    EXPECT_EQ(Frame56(0), -1);
    EXPECT_EQ(gEnd[1].inbox.size(), 1u) << "the new block waits";
    Put32(reply[1], 4, 9);
    EXPECT_EQ(Frame56(1), 0);
    EXPECT_EQ(Frame56(0), -1) << "the old screen's answer is not this one's";
    EXPECT_NE(reply[0][4], 9);
    EXPECT_EQ(Frame56(0), -1);
    Put32(reply[1], 4, 4);
    EXPECT_EQ(Frame56(1), 0);
    EXPECT_EQ(block[1][40], 17);
    EXPECT_EQ(Frame56(0), 0);
    EXPECT_EQ(reply[0][4], 4);
    EXPECT_TRUE(gEnd[0].inbox.empty() && gEnd[1].inbox.empty()) << "nothing left in flight";
    // On to a 40-byte screen with a block unanswered: its answer is dropped, not a broken link.
    EXPECT_EQ(Frame56(0), -1);
    FENET_ResetSync();
    EXPECT_EQ(Frame56(1), 0);
    Put32(block[0], 36, 1);
    Put32(block[1], 36, 1);
    EXPECT_EQ(Frame40(0), -1);
    EXPECT_FALSE(gFailed);
    EXPECT_EQ(Frame40(0), -1) << "the ready block goes out";
    EXPECT_EQ(Frame40(1), 1);
    EXPECT_EQ(Frame40(0), 1);
    EXPECT_FALSE(gFailed);
}

// The sender turns ready while its last block (not ready) is still unanswered: the answer,
// ready as it is, is to a block that said "not ready", so the other side has not seen this one
// ready and both are ready only after the next round.
TEST_F(SetupExchange, TheControllerBlockIsReadyOnlyOnceItsReadyFlagWasSent) {
    gEnd[0].inputFlag = true;
    gEnd[1].inputFlag = false;
    FENET_ResetSync();
    Put32(block[1], 36, 1);
    EXPECT_EQ(Frame40(0), -1);
    Put32(block[0], 36, 1); // ready, unsent
    EXPECT_EQ(Frame40(1), 0) << "the other side saw a block not ready";
    EXPECT_EQ(Frame40(0), 0) << "the answer is to the block without the flag";
    EXPECT_EQ(Frame40(0), -1) << "the ready block goes out";
    EXPECT_EQ(Frame40(1), 1);
    EXPECT_EQ(Frame40(0), 1);
}

TEST_F(SetupExchange, MalformedMessages) {
    gEnd[0].inputFlag = true;
    std::strcpy(chat[0], "KEPT");
    // A chat line one byte short, a block one byte short, a message without a kind: dropped.
    gEnd[0].inbox.push_back(Chat("SHORT", 31));
    gEnd[0].inbox.push_back(std::vector<uint8_t>(11, 0));
    gEnd[0].inbox.back()[0] = 5;
    gEnd[0].inbox.push_back({7});
    gEnd[0].inbox.push_back(std::vector<uint8_t>{9, 0, 1, 2});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Frame56(0), -1);
    EXPECT_STREQ(chat[0], "KEPT");
    EXPECT_EQ(changed[0], 0);
    EXPECT_TRUE(gEnd[0].inbox.empty());
    // A chat line with no end inside its 32 bytes ends at byte 31.
    gEnd[0].inbox.push_back(Chat("", 32, 'x'));
    EXPECT_EQ(Frame56(0), -1);
    EXPECT_EQ(std::strlen(chat[0] + 2), 29u);
    EXPECT_EQ(chat[0][31], 0);

    // The other screen's block: the link is failed and the exchange answers 0 from then on.
    std::vector<uint8_t> wrong(40, 0);
    wrong[0] = 3;
    gEnd[0].inbox.push_back(wrong);
    EXPECT_EQ(Frame56(0), 0);
    EXPECT_TRUE(gFailed);
    Put32(block[0], 48, 1);
    EXPECT_EQ(Frame56(0), 0);
    EXPECT_EQ(Frame40(1), 0);

    // Without a link installed the exchange does nothing.
    FENET_SetLink({});
    EXPECT_EQ(FENET_SyncBlock56(block[0], reply[0], chat[0], &changed[0]), 0);
}

} // namespace

// ---- join game, choose controller --------------------------------------------------------------

namespace {

int gListed = 0;

TEST_F(Dialogs, JoiningAGame) {
    char names[5][32] = {"FIRST", "", "THIRD", "", ""};
    JoinGameBox box;
    FEDIALOG_OpenJoin(&box, names);
    FENetLink link{};
    link.listGames = [](char(*list)[32]) {
        ++gListed;
        std::strcpy(list[1], "SECOND");
        std::memset(list[4], 'Z', 32); // a name without its end
    };
    FENET_SetLink(link);
    gListed = 0;
    auto click = [&](int32_t x, int32_t y) {
        in = FEInput{};
        in.live = 1;
        in.clickFlag = 1;
        in.clickx = in.x = 2 * x;
        in.clicky = in.y = 2 * y;
        return FEDIALOG_UpdateJoin(&box, &in);
    };
    EXPECT_EQ(click(box.x + 10, box.y + 15 + 15 * 1 + 5), -1) << "an empty row is no game";
    in = FEInput{};
    in.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEDIALOG_UpdateJoin(&box, &in), -1);
    EXPECT_EQ(box.panel.closed, 0) << "OKAY with nothing chosen keeps the box open";
    EXPECT_EQ(click(box.refresh.x + 1, box.refresh.y + 1), -1);
    EXPECT_EQ(gListed, 1);
    EXPECT_EQ(std::strlen(names[4]), 31u) << "a listed name ends inside its 32 bytes";
    EXPECT_EQ(click(box.x + 10, box.y + 15 + 15 * 1 + 5), 1) << "listed now";
    SoundsSent().clear();
    for (int i = 0; i < 6; ++i) {
        in = FEInput{};
        in.buttons = FEBTN_DOWN;
        FEDIALOG_UpdateJoin(&box, &in);
    }
    EXPECT_EQ(box.selection, 4) << "not past the fifth row";
    EXPECT_EQ(SoundsSent().size(), 6u);
    in = FEInput{};
    in.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEDIALOG_UpdateJoin(&box, &in), 4);
    EXPECT_EQ(box.panel.closed, 1);
    EXPECT_EQ(box.panel.accepted, 1);
    FENET_SetLink({});
}

uint16_t gDeviceWords[8];

TEST_F(LoadSave, ChoosingAController) {
    FEServices services{};
    services.deviceAvailable = [](int32_t d) { return d == 0 || d == 3 ? 1 : 0; };
    services.readDevice = [](int32_t d) { return gDeviceWords[d]; };
    FE_SetServices(services);
    std::memset(gDeviceWords, 0, sizeof gDeviceWords);
    for (PadRecord &pad : gMatch.pads)
        pad.controlKind = 0;
    ControllerBox box;
    FEDIALOG_OpenController(&box, 70, 60);
    FEDIALOG_FillController(&box, 2, 0);
    EXPECT_EQ(box.enabled[0], 1);
    EXPECT_EQ(box.enabled[1], 0);
    EXPECT_EQ(box.enabled[3], 1);
    EXPECT_GT(std::strlen(box.player), 0u);
    for (const char *c = box.player; *c; ++c)
        EXPECT_FALSE(std::islower(uint8_t(*c))) << box.player;

    in = FEInput{};
    in.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEDIALOG_UpdateController(&box, &in), 0) << "no controller chosen: the box stays";
    gDeviceWords[1] = 8; // absent: ignored
    in = FEInput{};
    FEDIALOG_UpdateController(&box, &in);
    EXPECT_EQ(box.chosen, -1);
    gDeviceWords[3] = 8;
    FEDIALOG_UpdateController(&box, &in);
    EXPECT_EQ(box.chosen, 3);
    gDeviceWords[3] = 4;
    FEDIALOG_UpdateController(&box, &in);
    EXPECT_EQ(box.chosen, -1);
    gDeviceWords[3] = 0;
    gDeviceWords[0] = 8;
    FEDIALOG_UpdateController(&box, &in);
    in = FEInput{};
    in.buttons = FEBTN_ACCEPT;
    EXPECT_EQ(FEDIALOG_UpdateController(&box, &in), 1);
    EXPECT_EQ(box.chosen, 0);
    for (const PadRecord &pad : gMatch.pads)
        EXPECT_EQ(pad.controlKind, 2);
}

// The keyboard is both a device of the box and the front end's keys: its Left chooses it and
// takes the focus to OKAY (Right clears the choice and leaves the focus), so Enter then
// confirms; the press may reach the box's device read and the front end's button word in the
// same frame or in frames apart.
TEST_F(LoadSave, TheKeyboardsLeftChoosesItAndEnterConfirms) {
    FEServices services{};
    services.deviceAvailable = [](int32_t d) { return d == 0 ? 1 : 0; };
    services.readDevice = [](int32_t d) { return gDeviceWords[d]; };
    FE_SetServices(services);
    // Each script: per frame the keyboard's device bits and the front end's button word.
    struct Frame {
        uint16_t device;
        int32_t word;
    };
    const struct {
        const char *what;
        std::vector<Frame> frames;
        int32_t chosen;
        int32_t accepted;
    } cases[] = {
        {"Left read by both in one frame, Enter", {{8, FEBTN_LEFT}, {0, FEBTN_ACCEPT}}, 0, 1},
        {"the word a frame before the device", {{0, FEBTN_LEFT}, {8, 0}, {0, FEBTN_ACCEPT}}, 0, 1},
        {"the device a frame before the word", {{8, 0}, {8, FEBTN_LEFT}, {0, FEBTN_ACCEPT}}, 0, 1},
        {"Left, Right, Left, Enter",
         {{8, FEBTN_LEFT}, {4, FEBTN_RIGHT}, {8, FEBTN_LEFT}, {0, FEBTN_ACCEPT}},
         0,
         1},
        {"Escape still cancels", {{8, FEBTN_LEFT}, {0, FEBTN_BACK}}, 0, 0},
    };
    for (const auto &c : cases) {
        std::memset(gDeviceWords, 0, sizeof gDeviceWords);
        ControllerBox box;
        FEDIALOG_OpenController(&box, 70, 60);
        FEDIALOG_FillController(&box, 2, 0);
        int32_t closed = 0;
        for (const Frame &f : c.frames) {
            gDeviceWords[0] = f.device;
            in = FEInput{};
            in.buttons = f.word;
            closed = FEDIALOG_UpdateController(&box, &in);
        }
        EXPECT_EQ(closed, 1) << c.what;
        EXPECT_EQ(box.chosen, c.chosen) << c.what;
        EXPECT_EQ(box.panel.accepted, c.accepted) << c.what;
    }
}

// CANCEL focused by the pointer (moved onto it, then resting there) or by a click on it: the
// keys bring OKAY back from it, the resting pointer does not take the focus again, and a box
// closed on CANCEL opens again with OKAY in focus.
TEST_F(LoadSave, KeysReachOkayFromCancelAndTheBoxOpensOnOkay) {
    FEServices services{};
    services.deviceAvailable = [](int32_t d) { return d == 0 ? 1 : 0; };
    services.readDevice = [](int32_t d) { return gDeviceWords[d]; };
    FE_SetServices(services);
    // Per frame: the keyboard's device bits, the button word and the pointer: 0 away from the
    // box, 1 moved onto CANCEL, 2 resting on CANCEL, 3 a click on CANCEL.
    struct Frame {
        uint16_t device;
        int32_t word, pointer;
    };
    const struct {
        const char *what;
        std::vector<Frame> frames;
        int32_t closed, chosen, accepted;
    } cases[] = {
        {"onto CANCEL, Left, Enter",
         {{0, 0, 1}, {8, FEBTN_LEFT, 2}, {0, FEBTN_ACCEPT, 2}},
         1,
         0,
         1},
        {"Left, onto CANCEL, Up, Enter",
         {{8, FEBTN_LEFT, 0}, {0, 0, 1}, {0, FEBTN_UP, 2}, {0, FEBTN_ACCEPT, 2}},
         1,
         0,
         1},
        {"Left, onto CANCEL, Down, Enter",
         {{8, FEBTN_LEFT, 0}, {0, 0, 1}, {0, FEBTN_DOWN, 2}, {0, FEBTN_ACCEPT, 2}},
         1,
         0,
         1},
        {"Left, onto CANCEL, Tab, Enter",
         {{8, FEBTN_LEFT, 0}, {0, 0, 1}, {0, FEBTN_SELECT, 2}, {0, FEBTN_ACCEPT, 2}},
         1,
         0,
         1},
        {"Tab from OKAY steps to CANCEL",
         {{8, FEBTN_LEFT, 0}, {0, FEBTN_SELECT, 0}, {0, FEBTN_ACCEPT, 0}},
         1,
         0,
         0},
        {"Right clears the choice and leaves CANCEL",
         {{8, FEBTN_LEFT, 0}, {0, 0, 1}, {4, FEBTN_RIGHT, 2}, {0, FEBTN_ACCEPT, 2}},
         1,
         -1,
         0},
        {"moved onto CANCEL again after Left, Enter cancels",
         {{0, 0, 1}, {8, FEBTN_LEFT, 2}, {0, 0, 0}, {0, 0, 1}, {0, FEBTN_ACCEPT, 2}},
         1,
         0,
         0},
        {"a click on CANCEL", {{8, FEBTN_LEFT, 0}, {0, 0, 3}}, 1, 0, 0},
    };
    for (const auto &c : cases) {
        std::memset(gDeviceWords, 0, sizeof gDeviceWords);
        ControllerBox box;
        FEDIALOG_OpenController(&box, 70, 60);
        FEDIALOG_FillController(&box, 2, 0);
        const ShapeButton &cancel = box.panel.cancelButton;
        const int32_t cx = 2 * (cancel.x + cancel.width / 2),
                      cy = 2 * (cancel.y + cancel.height / 2);
        int32_t closed = 0, x = 0, y = 0;
        for (const Frame &f : c.frames) {
            gDeviceWords[0] = f.device;
            in = FEInput{};
            in.live = 1;
            in.prevx = x;
            in.prevy = y;
            x = f.pointer ? cx : 0;
            y = f.pointer ? cy : 0;
            in.x = x;
            in.y = y;
            in.buttons = f.word;
            if (f.pointer == 3) {
                in.clickFlag = 1;
                in.clickx = cx;
                in.clicky = cy;
            }
            closed = FEDIALOG_UpdateController(&box, &in);
        }
        EXPECT_EQ(closed, c.closed) << c.what;
        EXPECT_EQ(box.chosen, c.chosen) << c.what;
        EXPECT_EQ(box.panel.accepted, c.accepted) << c.what;
        // Opened again (as the practice set-up opens it on each start): OKAY in focus.
        FEDIALOG_FillController(&box, 2, 0);
        EXPECT_EQ(box.panel.okCancel.focus, 0) << c.what;
    }
}

// The box on the page: each device in its cell (two rows of four under the player's name) by
// the picture of its layout and mode, an absent one dimmed, the chosen one framed in the
// highlight, and each present device's lamps lit by the bits it holds.
class ControllerBoxPage : public FrontEndPage {
protected:
    void TearDown() override {
        for (PadRecord &pad : gMatch.pads)
            pad = PadRecord{};
        FE_SetServices({});
        FrontEndPage::TearDown();
    }
    FEInput in{};
};

TEST_F(ControllerBoxPage, EachDeviceShowsItsPictureAndLiveLamps) {
    FEServices services{};
    services.deviceAvailable = [](int32_t d) { return d == 0 || d == 3 || d == 6 ? 1 : 0; };
    services.readDevice = [](int32_t d) { return gDeviceWords[d]; };
    FE_SetServices(services);
    std::memset(gDeviceWords, 0, sizeof gDeviceWords);
    gFEInterfaceColours.highlight = 0x7AE0;
    // Twenty pictures, each one colour: picture i is 0x4208 + 0x0841 i.
    std::vector<ShapeEntry> entries;
    for (int i = 0; i < 20; ++i) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "%04d", i);
        entries.push_back(
            {tag,
             {makeshapeimage(SHAPE_16, 32, 20, std::vector<uint32_t>(640, 0x4208 + 0x0841 * i))}});
    }
    const std::vector<uint8_t> bank = writeshapebank(entries);
    ShapeRef pictures[20];
    std::string tags;
    for (const ShapeEntry &e : entries)
        tags += e.tag;
    ASSERT_EQ(FEART_LocateShapes(bank.data(), tags.c_str(), pictures), 20);
    // Layouts and modes: device 0 the keyboard in mode 0, 3 a joystick in mode 3, 6 the gamepad
    // (shown as the four-button pad) in mode 4, 1 an absent pad in mode 1, 5 beyond the tables.
    const struct {
        int32_t device, layout, mode, picture;
    } devices[] = {{0, 0, 0, 0}, {3, 3, 3, 18}, {6, 4, 4, 14}, {1, 2, 1, 11}, {5, 9, 7, 0}};
    for (const auto &d : devices) {
        gMatch.pads[d.device].configuration = uint16_t(d.layout);
        gMatch.pads[d.device].deviceWord = uint32_t(d.mode) << PADDEV_MODESHIFT;
        EXPECT_EQ(FEDIALOG_ControllerPicture(d.layout, d.mode, 0), d.picture);
    }
    EXPECT_EQ(FEDIALOG_ControllerPicture(1, 2, 1), 22) << "the other machine's pads on row 4";
    ControllerBox box;
    FEDIALOG_OpenController(&box, 70, 60);
    FEDIALOG_SetControllerPictures(&box, pictures, 20);
    // The devices as the box's filling reads them (its player's name needs a league).
    for (int32_t d = 0; d < FECONTROLLER_DEVICES; ++d)
        box.enabled[d] = services.deviceAvailable(d);
    FEPANEL_Refresh(&box.panel);
    gDeviceWords[3] = 8; // chosen
    in = FEInput{};
    FEDIALOG_UpdateController(&box, &in);
    gDeviceWords[3] = 0;
    gDeviceWords[0] = 0x10 | 0x01; // the stick up and the first button held
    FEDIALOG_UpdateController(&box, &in);
    ASSERT_EQ(box.chosen, 3);
    FEDIALOG_DrawController(&box);
    auto cell = [](int32_t d, int32_t *x, int32_t *y) {
        *x = 70 + 1 + 42 * (d % 4);
        *y = 60 + 31 + 23 * (d / 4);
    };
    for (const auto &d : devices) {
        SCOPED_TRACE(d.device);
        int32_t x = 0, y = 0;
        cell(d.device, &x, &y);
        const uint32_t colour = 0x4208 + 0x0841 * uint32_t(d.picture);
        const uint32_t shown = At(2 * (x + 2) + 10, 2 * (y + 2) + 10);
        if (box.enabled[d.device]) {
            EXPECT_EQ(shown, colour) << "its picture";
        } else {
            EXPECT_NE(shown, colour) << "dimmed";
            EXPECT_LT(shown & 0x1F, colour & 0x1F) << "darker";
        }
        EXPECT_EQ(At(2 * x, 2 * y) == 0x7AE0, d.device == 3) << "the chosen one's frame";
    }
    // The lamps beside the keyboard: the stick's and the first button's lit, the others not;
    // the joystick holds nothing.
    auto lamp = [&](int32_t d, int32_t k) {
        int32_t x = 0, y = 0;
        cell(d, &x, &y);
        return At(2 * (x + 36) + 1, 2 * (y + 2 + 5 * k) + 1);
    };
    EXPECT_EQ(lamp(0, 0), 0x07E0u);
    EXPECT_EQ(lamp(0, 1), 0x07E0u);
    EXPECT_NE(lamp(0, 2), 0x07E0u);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_NE(lamp(3, k), 0x07E0u) << k;
    // Without pictures the devices' numbers stand in: no picture colour anywhere in the cells.
    FEDIALOG_SetControllerPictures(&box, nullptr, 0);
    clearwindow(0);
    FEDIALOG_DrawController(&box);
    int32_t x = 0, y = 0;
    cell(0, &x, &y);
    EXPECT_NE(At(2 * (x + 2) + 10, 2 * (y + 2) + 10), 0x4208u);
}

} // namespace
