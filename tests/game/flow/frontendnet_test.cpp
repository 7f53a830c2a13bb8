// Two copies of this test program, each one machine, each driven by its own key script through
// the real front end: over the loopback network (one hosts a new game from team select's menu,
// the other joins it from the list), over a null-modem cable or over two simulated modems in a
// call (the modem screen: one waits, the other dials). Both reach network set-up, confirm,
// arrive at choose controller together with the other machine's pads as 5 and 6, confirm, and
// hand the program a game with the network byte set. Each copy writes the screens it entered
// and what it ended with. In one run the host visits stadium select from network set-up on the
// way, and both say a chat line.
// RealClock: FrontEndOverNetwork
#include "game/flow/gamemain.h"
#include "game/flow/paths.h"
#include "game/frontend/feart.h"
#include "game/frontend/feframe.h"
#include "game/frontend/fepad.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/feservices.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/stats.h"
#include "game/league/stock.h"
#include "game/net/netlink.h"
#include "game/play/matchstate.h"
#include "game/screens/choosectrl.h"
#include "game/screens/trade.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/net/netconnection.h"
#include "lib/net/netservice.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "netsim/simmodem.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/udp.h"
#include "platform/window.h"
#include "tools/mkdata/artdataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char *Setting(const char *name, const char *otherwise) {
    const char *v = std::getenv(name);
    return v && *v ? v : otherwise;
}

std::string ReadText(const fs::path &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- one machine ------------------------------------------------------------------------------

// A step of a key script: after a pause, a front-end button word held for two ticks, or a key
// typed on the keyboard.
struct Step {
    uint32_t after;
    uint16_t word;
    uint8_t scan = 0;
    uint32_t character = 0;
    int32_t clickX = -1, clickY = -1; // a left button at this display pixel
    bool release = false;
    bool gate = false; // waits until the other copy has marked that it waits for the call
    bool mark = false; // marks, once done, that this copy waits for the call
    const char *waitFor = nullptr; // waits until the other copy has made this mark
    const char *markAs = nullptr;  // makes this mark, once done (what it sent read)
    void (*act)() = nullptr;       // looks at the screen, once the pause is over
    bool (*until)() = nullptr;     // waits until this holds, the pause its bound
};

bool gHost = false;
fs::path gWaitMark; // the file through which the waiting copy tells the caller to dial
// The carrier: "network" (the loopback network), "cable" or "modem" (port 0 of each copy).
std::string gKind = "network";
// The run in which one copy vanishes at choose controller: it is killed there, and the other
// does not confirm (so no waiting box stands before the link-error box).
bool gVanish = false, gSurvive = false;
int32_t gBoxSeen = 0;
// The player's own league: the free agent catcher he traded for team 0's first catcher before
// network play (-1 none). While network play lasts the stock rosters stand in its place.
int32_t gTraded = -1;
void TradeACatcher() {
    TradeState t;
    TRADE_Enter(&t); // the free agents and team 0
    for (TradePanel &p : t.panels)
        for (int32_t i = 0; i < p.list.count; ++i) {
            PlayerInfo info;
            ROSTER_GetPlayerInfo(p.list.entries[i].team, p.list.entries[i].slot, &info);
            if (INFO_Position(info) != POS_CATCHER) continue;
            p.cursor = i;
            break;
        }
    const TradeEntry *agent = TRADE_Current(t, 0);
    gTraded = ROSTER_GetSlotPlayerId(agent->team, agent->slot);
    if (TRADE_MakeTrade(&t) != 0) gTraded = -1;
}
// "league kept k trade stands s": a league set aside, and the trade in the rosters standing.
void SayLeague() {
    uint8_t team = 0, slot = 0;
    const bool stands = gTraded >= 0 && ROSTER_FindPlayer(gTraded, &team, &slot) && team == 0;
    std::printf("league kept %d trade stands %d\n", LEAGUE_HasKept(), stands ? 1 : 0);
}
// The scripted button word: held for the next two reads of the device, however long a frame
// takes on a loaded machine (a press held for a time could fall between two frames).
uint16_t gWord = 0;
int32_t gWordReads = 0;
// The frames the front end has read the devices in (the scripted device's reads), and their
// count when the current step began: the pause before a press lasts its ticks and a frame for
// each four of them (the screens' fades and lists open frame by frame, and a loaded machine's
// frames come late).
int32_t gFrames = 0, gStepFrame = 0;
const char *gMarkOwed = nullptr; // a mark made once what its step sent has been read
int32_t gScreen = -1;
size_t gStep = 0;
uint32_t gStepTick = 0;
std::vector<int32_t> gEntered;

// The run in which the host visits stadium select from network set-up while the joiner stays
// there: the host moves to another park, both chat, both then confirm.
bool gStadium = false;

// A rectangle of the display (its pixels) as it is now.
std::vector<uint32_t> Grab(int32_t x, int32_t y, int32_t w, int32_t h) {
    plat::DisplayFrame f;
    std::vector<uint32_t> out;
    if (!plat::displayframe(f) || f.width < x + w || f.height < y + h) return out;
    for (int32_t r = y; r < y + h; ++r)
        for (int32_t c = x; c < x + w; ++c)
            out.push_back(f.pixels[size_t(r) * size_t(f.width) + size_t(c)]);
    return out;
}

// How many pixels two grabs of one rectangle differ in (all of them when one failed).
size_t Differ(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    if (a.size() != b.size() || a.empty()) return std::max(a.size(), b.size()) + 1;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The received chat line's label box at (142, 4), right of the header band's ticker (which
// moves on its own up to x 300), and network set-up's stadium name at (158, 151), in display
// pixels.
std::vector<uint32_t> ChatRegion() {
    return Grab(300, 8, 300, 28);
}
std::vector<uint32_t> ParkNameRegion() {
    return Grab(316, 302, 274, 20);
}
std::vector<uint32_t> gBefore, gShown, gStill;

// The whole screen as a picture, when FE_FRAME_DIR names a folder for them.
void Picture(const char *name) {
    const char *dir = std::getenv("FE_FRAME_DIR");
    plat::DisplayFrame f;
    if (!dir || !plat::displayframe(f) || f.width <= 0) return;
    std::ofstream out(fs::path(dir) / (std::string(gHost ? "host_" : "join_") + name + ".ppm"),
                      std::ios::binary);
    out << "P6\n" << f.width << " " << f.height << "\n255\n";
    for (uint32_t p : f.pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
}

void Say(const char *what, long value) {
    std::printf("%s %ld\n", what, value);
    std::fflush(stdout);
}

// The keys of a chat line typed into the open box, then its Enter.
void TypeLine(std::vector<Step> *s, const char *text, const char *markAs) {
    static const char kLetters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
    for (const char *c = text; *c; ++c) {
        const char *at = std::strchr(kLetters, *c);
        s->push_back({10, 0, uint8_t(16 + (at - kLetters)), uint32_t(*c)});
    }
    Step enter{20, 0, 28, 13};
    enter.markAs = markAs;
    s->push_back(enter);
}

Step Wait(const char *mark) {
    Step s{0, 0};
    s.waitFor = mark;
    return s;
}
Step Look(uint32_t after, void (*act)(), const char *markAs = nullptr) {
    Step s{after, 0};
    s.act = act;
    s.markAs = markAs;
    return s;
}
// Waits until the screen shows what holds says (at most bound ticks), then looks a few frames
// later, once it has settled.
std::vector<Step> LookOnce(bool (*holds)(), void (*act)(), uint32_t bound = 3000) {
    Step until{bound, 0};
    until.until = holds;
    until.act = [] {};
    return {until, Look(30, act)};
}

// The host at network set-up: first its menu's "STADIUM SELECT"; back from it, ready.
std::vector<Step> HostSetUpScript(int32_t visits) {
    if (visits == 1) return {{200, FEBTN_MENU}, {20, FEBTN_SELECT}};
    return {Look(
                50, [] { Say("host back with stadium", GAME_GetStadium()); }, "host_back"),
            {150, FEBTN_ACCEPT}};
}

// The host at stadium select: another park (two right, one down), then the joiner's chat line
// seen for its 1,000 ticks, then a line of its own from the menu's chat, then confirm.
std::vector<Step> HostStadiumScript() {
    std::vector<Step> s = {
        Look(
            100, [] { Say("host at stadium select with", GAME_GetStadium()); }, "in_stadium"),
        {20, FEBTN_RIGHT},
        {20, FEBTN_RIGHT},
        {20, FEBTN_DOWN},
        {20, FEBTN_SELECT},
        Look(
            30,
            [] {
                gBefore = ChatRegion();
                Picture("chosen");
            },
            "chosen"),
        Wait("joiner_chatted")};
    for (const Step &step : LookOnce([] { return Differ(gBefore, ChatRegion()) > 2000; },
                                     [] {
                                         gShown = ChatRegion();
                                         Picture("chat_shown");
                                     }))
        s.push_back(step);
    s.insert(s.end(), {Look(800, [] { gStill = ChatRegion(); }),
                       Look(250,
                            [] {
                                const std::vector<uint32_t> gone = ChatRegion();
                                Picture("chat_gone");
                                Say("chat shown", long(Differ(gBefore, gShown)));
                                Say("chat still", long(Differ(gShown, gStill)));
                                Say("chat gone", long(Differ(gBefore, gone)));
                            }),
                       {20, FEBTN_MENU},
                       {20, FEBTN_SELECT}});
    TypeLine(&s, "HELLO", "host_chatted");
    s.push_back({100, FEBTN_ACCEPT});
    return s;
}

// The joiner stays at network set-up: its keys while the host chooses, its park's name before
// and after the host's choice, a chat line out and the host's in, then ready once the host is
// back.
std::vector<Step> JoinerSetUpScript() {
    std::vector<Step> s = {Look(100, [] { gBefore = ParkNameRegion(); }),
                           Wait("in_stadium"),
                           {30, FEBTN_LEFT},
                           {20, FEBTN_RIGHT},
                           {20, FEBTN_UP},
                           {20, FEBTN_DOWN},
                           {20, FEBTN_SELECT},
                           Wait("chosen")};
    for (const Step &step : LookOnce([] { return Differ(gBefore, ParkNameRegion()) > 50; },
                                     [] {
                                         Say("park name changed",
                                             long(Differ(gBefore, ParkNameRegion())));
                                         gBefore = ChatRegion();
                                         Picture("host_chose");
                                     }))
        s.push_back(step);
    s.push_back({20, FEBTN_MENU});
    s.push_back({20, FEBTN_SELECT});
    TypeLine(&s, "JOIN", "joiner_chatted");
    s.push_back(Wait("host_chatted"));
    for (const Step &step : LookOnce([] { return Differ(gBefore, ChatRegion()) > 2000; },
                                     [] {
                                         Say("chat received", long(Differ(gBefore, ChatRegion())));
                                         Picture("chat_received");
                                     }))
        s.push_back(step);
    s.push_back(Wait("host_back"));
    s.push_back({100, FEBTN_ACCEPT});
    return s;
}

// Choose controller after the visit: the host says a line from the menu's chat and confirms
// (so the strip must have let the keys go); the joiner looks for the line, then confirms.
std::vector<Step> ChooseControllerChatScript() {
    if (!gHost) {
        std::vector<Step> s = {Look(100, [] { gBefore = ChatRegion(); }), Wait("host_said_go")};
        for (const Step &step : LookOnce(
                 [] { return Differ(gBefore, ChatRegion()) > 2000; },
                 [] { Say("chat at choose controller", long(Differ(gBefore, ChatRegion()))); }))
            s.push_back(step);
        s.push_back({20, FEBTN_ACCEPT});
        return s;
    }
    std::vector<Step> s = {{150, FEBTN_MENU}, {20, FEBTN_SELECT}};
    TypeLine(&s, "GO", "host_said_go");
    s.push_back({100, FEBTN_ACCEPT});
    return s;
}

uint16_t ScriptedDevice(int32_t device) {
    if (device == 0) ++gFrames;
    if (device != 0 || gWordReads <= 0) return 0;
    --gWordReads;
    return gWord;
}

void Press(uint16_t word) {
    gWord = word;
    gWordReads = 2;
}

// The input events the window must have handled, and a frame read, before the script goes on
// (-1: none owed).
int32_t gEventsOwed = -1;

// Whether what the script sent last is still unread: the button word until two reads of the
// device took it, a key or a click until the window has handled its events and a frame has read
// them. On a loaded machine a frame can come later than the next step's pause: a second word
// would replace the first unread, and keys sent between two frames would be read as one.
bool Unread() {
    if (gWordReads > 0) return true;
    if (gEventsOwed < 0) return false;
    const int32_t handled = windowinputevents();
    if (handled < gEventsOwed || FEPAD_InputsRead() < handled) return true;
    gEventsOwed = -1;
    return false;
}

// Team select: the strip, the third column (GAME/MODE), its seventh item (the network game)
// then NEW and a name, or JOIN and the first listed game; or its eighth (the modem game).
std::vector<Step> TeamSelectScript() {
    std::vector<Step> s = {
        {150, FEBTN_MENU}, {20, FEBTN_RIGHT}, {20, FEBTN_RIGHT}, {20, FEBTN_SELECT}};
    for (int i = 0; i < (gKind == "network" ? 6 : 7); ++i)
        s.push_back({15, FEBTN_DOWN});
    s.push_back({20, FEBTN_ACCEPT});
    if (gKind != "network") return s;
    if (gHost) {
        s.push_back({30, FEBTN_ACCEPT}); // "NEW"
        s.push_back({40, 0, 34, 'G'});
        s.push_back({20, 0, 28, 13});
    } else {
        s.push_back({30, FEBTN_RIGHT}); // "JOIN"
        s.push_back({20, FEBTN_ACCEPT});
        s.push_back({200, FEBTN_DOWN}); // the first row
        s.push_back({20, FEBTN_ACCEPT});
    }
    return s;
}

// The modem screen: the null modem (row 0) or the first modem (row 1); the caller types the
// other's number; then "WAIT" (the first column) or, a little later, "DIAL" (the second).
std::vector<Step> ModemScript() {
    std::vector<Step> s = {{100, FEBTN_DOWN}};
    if (gKind == "cable") s.push_back({20, FEBTN_UP});
    if (gKind == "modem" && gHost) {
        Step click{20, 0};
        click.clickX = 470;
        click.clickY = 150;
        s.push_back(click);
        click.after = 5;
        click.release = true;
        s.push_back(click);
        for (const char c : std::string("5551234"))
            s.push_back({10, 0, uint8_t(c == '0' ? 11 : c - '0' + 1), uint32_t(c)});
        s.push_back({20, 0, 28, 13});
    }
    Step menu{uint32_t(gHost ? 300 : 50), FEBTN_MENU};
    menu.gate = gHost;
    s.push_back(menu);
    if (gHost) s.push_back({20, FEBTN_RIGHT});
    Step choose{20, FEBTN_SELECT};
    // The joiner's modem is answering once the test has seen it told to (its mark then); a
    // cable's end waits as soon as it is chosen.
    choose.mark = !gHost && gKind != "modem";
    s.push_back(choose);
    return s;
}

void Click(const Step &s) {
    plat::WindowEvent e;
    e.type = plat::EventType::MouseMove;
    e.x = s.clickX;
    e.y = s.clickY;
    e.buttons = s.release ? 0 : 1;
    plat::headlesspush(e);
    e.type = plat::EventType::MouseButton;
    e.down = !s.release;
    e.button = 1;
    e.clicks = 1;
    plat::headlesspush(e);
}

// A picture of the screen shown, as a binary PPM in the folder FE_FRAME_DIR names (the data set's
// when unset): the copy's role and the screen's slot name it.
bool gShot = false;
void Shoot(int32_t screen) {
    plat::DisplayFrame f;
    if (!plat::displayframe(f) || f.width <= 0) return;
    const fs::path dir = Setting("FE_FRAME_DIR", gWaitMark.parent_path().c_str());
    const std::string name = std::string(gHost ? "host" : "join") + "_" + gKind + "_screen" +
                             std::to_string(screen) + ".ppm";
    std::ofstream out(dir / name, std::ios::binary);
    out << "P6\n" << f.width << " " << f.height << "\n255\n";
    for (uint32_t p : f.pixels) {
        const char rgb[3] = {char(p >> 16), char(p >> 8), char(p)};
        out.write(rgb, 3);
    }
}

int32_t RunScript(int32_t, uint32_t) {
    const int32_t screen = FESCREEN_GetCurrent();
    const uint32_t now = timerticks();
    if (screen != gScreen) gShot = false;
    if (!gShot && screen == gScreen && now - gStepTick >= 80) {
        Shoot(screen);
        gShot = true;
    }
    if (screen != gScreen) {
        gScreen = screen;
        gEntered.push_back(screen);
        std::printf("screen %d\n", screen);
        std::fflush(stdout);
        gStep = 0;
        gStepTick = now;
        gStepFrame = gFrames;
    }
    if (gVanish && screen == FESLOT_CHOOSECONTROLLER && now - gStepTick > 100) plat::killself();
    if (FEMENU_BoxState() == FEBOX_DIALOG && gFEDialog.message && !gFEDialog.panel.closed &&
        gFEDialog.message != gBoxSeen) {
        gBoxSeen = gFEDialog.message;
        std::printf("box %d %s\n", gBoxSeen, FEDIALOG_Message(gBoxSeen).lines[0]);
        std::fflush(stdout);
    }
    if (gSurvive && screen == FESLOT_TEAMSELECT && gEntered.size() > 1) {
        // Back at team select after the link's loss.
        std::printf("back network %d\n", gGameOptions.networkLink);
        SayLeague();
        std::fflush(stdout);
        std::_Exit(0);
    }
    std::vector<Step> script;
    if (screen == FESLOT_CHOOSECONTROLLER && gSurvive)
        script = {};
    else if (screen == FESLOT_TEAMSELECT)
        script = TeamSelectScript();
    else if (screen == FESLOT_MODEM)
        script = ModemScript();
    else if (gStadium && screen == FESLOT_NETWORK)
        script = gHost ? HostSetUpScript(int32_t(
                             std::count(gEntered.begin(), gEntered.end(), int32_t(FESLOT_NETWORK))))
                       : JoinerSetUpScript();
    else if (gStadium && screen == FESLOT_STADIUMSELECT && gHost)
        script = HostStadiumScript();
    else if (gStadium && screen == FESLOT_CHOOSECONTROLLER)
        script = ChooseControllerChatScript();
    else if (screen == FESLOT_NETWORK || screen == FESLOT_CHOOSECONTROLLER)
        script = {{200, FEBTN_ACCEPT}};
    if (gSurvive && gBoxSeen == 10 && screen == FESLOT_CHOOSECONTROLLER) {
        // "LINK ERROR:": its OK.
        if (now - gStepTick > 100) {
            Press(FEBTN_ACCEPT);
            gStepTick = now;
        }
        return 0;
    }
    if (screen == FESLOT_MODEM && FEMENU_BoxState() == FEBOX_DIALOG && !gFEDialog.panel.closed &&
        (gFEDialog.message == 26 || gFEDialog.message == 27) && !Unread()) {
        // A failed call (the dial's failure, "CONNECTION TIMEOUT." for the waiting side) is
        // tried again, as a person would: the box's OK, then WAIT or DIAL once more.
        if (now - gStepTick > 100) {
            Press(FEBTN_ACCEPT);
            gStep = size_t(std::find_if(script.begin(), script.end(),
                                        [](const Step &m) { return m.word == FEBTN_MENU; }) -
                           script.begin());
            gStepTick = now;
            gStepFrame = gFrames;
            std::printf("call failed (box %d): again\n", gFEDialog.message);
            std::fflush(stdout);
        }
        return 0;
    }
    if (Unread()) {
        // The next step's pause counts from the read.
        gStepTick = now;
        gStepFrame = gFrames;
        return 0;
    }
    if (gMarkOwed) {
        std::ofstream(gWaitMark.parent_path() / gMarkOwed) << "done\n";
        gMarkOwed = nullptr;
    }
    if (gStep >= script.size()) {
        // A join that found no game yet leaves team select as it was: try again.
        if (screen == FESLOT_TEAMSELECT && !gHost && gKind == "network" && now - gStepTick > 300) {
            gStep = 0;
            gStepTick = now;
        }
        return 0;
    }
    const Step &s = script[gStep];
    // A look's pause is the program's time alone (what it shows for a number of ticks).
    const bool looks = s.act || s.waitFor;
    const bool paused =
        now - gStepTick >= s.after && (looks || gFrames - gStepFrame >= int32_t(s.after / 4));
    if (s.until ? !paused && !s.until() : !paused) return 0;
    if (s.gate && !fs::exists(gWaitMark)) return 0;
    if (s.waitFor && !fs::exists(gWaitMark.parent_path() / s.waitFor)) return 0;
    if (s.mark) std::ofstream(gWaitMark) << "waiting\n";
    if (s.act) s.act();
    if (s.markAs) gMarkOwed = s.markAs;
    if (s.act || s.waitFor) {
        // Looks and waits press nothing.
    } else if (s.clickX >= 0) {
        gEventsOwed = windowinputevents() + 2; // the move and the button
        Click(s);
    } else if (s.scan) {
        gEventsOwed = windowinputevents() + 2; // down and up
        plat::headlesskey(s.scan, false, true, s.character);
        plat::headlesskey(s.scan, false, false);
    } else {
        Press(s.word);
    }
    ++gStep;
    gStepTick = now;
    gStepFrame = gFrames;
    return 0;
}

} // namespace

TEST(FrontEndOverNetwork, DISABLED_Machine) {
    gHost = std::string(Setting("FENET_ROLE", "")) == "host";
    gVanish = std::string(Setting("FENET_END", "")) == "vanish";
    gSurvive = std::string(Setting("FENET_END", "")) == "survive";
    gKind = Setting("FENET_KIND", "network");
    gStadium = std::string(Setting("FENET_END", "")) == "stadium";
    const fs::path root = Setting("FENET_DATA", "");
    gWaitMark = root / "waiting";
    plat::setwindowbackend(plat::WindowBackend::Headless);
    initthreads();
    ASSERT_GT(initmemmansize(2048, 96 << 20), 0);
    windowtitle = gHost ? "host" : "joiner";
    displayoptions = 20;
    selectdisplaymode(640, 480, 16);
    ASSERT_TRUE(displayopen());
    inittimer(100);
    initfontstate();
    setfont(defaultfont, defaultfontsize);
    initmouse();
    initkeyboard();
    setidlehook(inkeytranslated);
    plat::NetSettings net;
    net.broadcast = 0x7FFFFFFF;
    net.advertise = uint16_t(std::atoi(Setting("FENET_ADVERTISE", "0")));
    plat::setnetsettings(net);
    initnetconnections();
    initnetservices();

    std::ifstream in(root / "install.dat", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    PATH_ParseInstallText(text.str().c_str(), uint32_t(text.str().size()));
    PATH_SetInstallFolder(root.string().c_str());
    LEAGUE_SetPathHook(PATH_Data);
    ASSERT_EQ(STOCK_Load0(PATH_Data(kStockFileName)), 1);
    ROSTER_Init();
    MATCH_UseAreas();
    gMatch = MatchState{};
    OPTIONS_SetDefaults();
    gGameOptions.expansionDone = 1;
    TradeACatcher();
    GAME_InstallFrontEnd();
    FEServices services = FE_Services();
    services.readDevice = ScriptedDevice;
    services.deviceAvailable = [](int32_t device) { return device == 0 ? 1 : 0; };
    FE_SetServices(services);
    FEART_Init();
    FEPAD_InitPointer(&gFEInput);
    addsystemtask(RunScript, 1, 10);

    const int32_t result = FE_Run(0);
    std::printf(
        "result %d network %d home %d visitors %d remote %d %d sides %d %d own %d stadium %d\n",
        result, gGameOptions.networkLink, GAME_GetSideTeam(0), GAME_GetSideTeam(1),
        CHOOSECTRL_RemotePadPresent(5), CHOOSECTRL_RemotePadPresent(6), GAME_GetPadSide(5),
        GAME_GetPadSide(6), GAME_GetPadSide(0), GAME_GetStadium());
    std::printf("entered");
    for (int32_t s : gEntered)
        std::printf(" %d", s);
    std::printf("\n");
    SayLeague();
    std::fflush(stdout);
    removesystemtask(RunScript);
    // The game would start now and keep the link busy; here the link stays up a while, so the
    // other copy's last exchange (its ready block, still on the line) reaches it.
    systemtaskwait(300);
    NET_Close();
    std::_Exit(0);
}

namespace {

// What a copy said: the result line's numbers by name.
struct Outcome {
    int result = -1, network = -1, home = -1, visitors = -1, remote5 = -1, remote6 = -1;
    int side5 = -1, side6 = -1, own = -1, stadium = -1;
    std::string entered;
};

// The lines of a copy's log that say where it went: screens, boxes, the result.
std::string Trail(const std::string &log) {
    std::istringstream in(log);
    std::string line, trail;
    while (std::getline(in, line))
        if (line.rfind("screen ", 0) == 0 || line.rfind("box ", 0) == 0 ||
            line.rfind("result ", 0) == 0 || line.rfind("back ", 0) == 0 ||
            line.rfind("host ", 0) == 0 || line.rfind("chat ", 0) == 0 ||
            line.rfind("park ", 0) == 0 || line.rfind("chat at", 0) == 0)
            trail += line + "\n";
    return trail;
}

Outcome Read(const std::string &log) {
    Outcome o;
    const size_t at = log.find("result ");
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at,
                    "result %d network %d home %d visitors %d remote %d %d sides %d %d own %d "
                    "stadium %d",
                    &o.result, &o.network, &o.home, &o.visitors, &o.remote5, &o.remote6, &o.side5,
                    &o.side6, &o.own, &o.stadium);
    const size_t e = log.find("entered");
    if (e != std::string::npos) o.entered = log.substr(e, log.find('\n', e) - e);
    return o;
}

uint16_t FreeUdpPort() {
    plat::UdpSocket *s = plat::udpopen(0, false, nullptr);
    const uint16_t port = plat::udpport(s);
    plat::udpclose(s);
    return port;
}

// A number a copy's log gives after a label ("chat shown 1234"), or -1.
long Said(const std::string &log, const std::string &label) {
    const size_t at = log.find(label + " ");
    return at == std::string::npos ? -1 : std::atol(log.c_str() + at + label.size() + 1);
}

// Runs the two copies over a carrier (each copy's environment given) and checks they met; more
// checks the two logs further. answering, for modems: true once the joiner's modem has been told
// to answer, when the host is let dial (a call that comes sooner rings out unanswered).
void MeetOver(const char *kind, const std::string &hostEnv, const std::string &joinEnv,
              void (*more)(const std::string &host, const std::string &join) = nullptr,
              const std::function<bool()> &answering = nullptr) {
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_network"), "");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string advertise = std::to_string(FreeUdpPort());
    auto run = [&](const char *role, const std::string &env) {
        const fs::path log = data.root / (std::string(role) + ".log");
        const std::string command = env + " VARNOBY_FE_TRACE=1 FENET_KIND=" + kind +
                                    " FENET_ROLE=" + role + " FENET_DATA='" + data.root.string() +
                                    "' FENET_ADVERTISE=" + advertise + " timeout 400 '" + self +
                                    "' --gtest_also_run_disabled_tests "
                                    "--gtest_filter=FrontEndOverNetwork.DISABLED_Machine > '" +
                                    log.string() + "' 2>&1";
        [[maybe_unused]] int rc = std::system(command.c_str());
    };
    std::atomic<int> running{2};
    std::thread host([&] { run("host", hostEnv), --running; });
    std::thread joiner([&] { run("join", joinEnv), --running; });
    if (answering) {
        while (running == 2 && !answering())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ofstream(data.root / "waiting") << "answering\n";
    }
    host.join();
    joiner.join();
    const std::string hostLog = ReadText(data.root / "host.log");
    const std::string joinLog = ReadText(data.root / "join.log");
    const Outcome h = Read(hostLog), j = Read(joinLog);
    for (const auto &[o, log] : {std::pair{h, hostLog}, {j, joinLog}}) {
        EXPECT_EQ(o.result, 1) << Trail(log);
        EXPECT_EQ(o.network, 1) << "the network byte";
        EXPECT_EQ(o.remote5, 1) << "the other machine's first pad";
        EXPECT_NE(o.entered.find(" 9 6"), std::string::npos)
            << "network set-up, then choose controller: " << o.entered;
        EXPECT_NE(log.find("league kept 1 trade stands 0"), std::string::npos)
            << "the game is set on the stock clubs, the player's league (with his trade) aside";
        const size_t setup = log.find("front end: screen 9\n");
        EXPECT_NE(setup, std::string::npos) << "the front end's own trace of the screens entered";
        EXPECT_NE(log.find("front end: screen 6\n", setup), std::string::npos)
            << "the front end's own trace of the screens entered";
    }
    EXPECT_EQ(h.own, 0) << "the host's pad plays at home";
    EXPECT_EQ(j.own, 1) << "the joiner's pad plays the visitors";
    EXPECT_EQ(h.side5, 1) << "the host sees the joiner's pad on the visiting side";
    EXPECT_EQ(j.side5, 0) << "the joiner sees the host's pad at home";
    EXPECT_EQ(h.home, j.home) << "one game";
    EXPECT_EQ(h.visitors, j.visitors) << "one game";
    EXPECT_NE(h.home, h.visitors);
    EXPECT_EQ(h.stadium, j.stadium) << "one park";
    if (more) more(hostLog, joinLog);
    data.remove();
}

} // namespace

TEST(FrontEndOverNetwork, HostAndJoinerMeetAtChooseControllerAndStartOneGame) {
    MeetOver("network", "", "");
}

// The host opens stadium select from network set-up's menu and moves to another park while the
// joiner, at network set-up, presses its own keys: the joiner's park follows the host's, each
// machine's chat line shows on the other for its time, and both games are set in the host's park.
TEST(FrontEndOverNetwork, TheJoinerFollowsTheHostsStadiumAndTheyChatMeanwhile) {
    MeetOver("network", "FENET_END=stadium", "FENET_END=stadium",
             [](const std::string &host, const std::string &join) {
                 const Outcome h = Read(host), j = Read(join);
                 EXPECT_NE(h.entered.find(" 9 3 9 6"), std::string::npos)
                     << "network set-up, stadium select, back, choose controller: " << h.entered;
                 EXPECT_EQ(j.entered.find(" 3"), std::string::npos) << j.entered;
                 const long entered = Said(host, "host at stadium select with");
                 const long chosen = Said(host, "host back with stadium");
                 ASSERT_GE(entered, 0) << Trail(host);
                 SCOPED_TRACE("host:\n" + Trail(host) + "joiner:\n" + Trail(join));
                 EXPECT_NE(chosen, entered) << "the host moved to another park";
                 EXPECT_EQ(h.stadium, chosen);
                 EXPECT_EQ(j.stadium, chosen) << "the joiner's game is in the host's park";
                 EXPECT_GT(Said(join, "park name changed"), 50)
                     << "the joiner's screen showed the host's new park while the host was "
                        "still at stadium select";
                 const long shown = Said(host, "chat shown");
                 EXPECT_GT(shown, 2000) << "the joiner's line on the host's grid";
                 EXPECT_EQ(Said(host, "chat still"), 0) << "still there 800 ticks later";
                 EXPECT_EQ(Said(host, "chat gone"), 0) << "gone after its 1,000 ticks";
                 EXPECT_GT(Said(join, "chat received"), 2000)
                     << "the line typed at stadium select reached the joiner";
                 EXPECT_GT(Said(join, "chat at choose controller"), 2000)
                     << "and the host's line from choose controller's chat";
             });
}

// A null-modem cable between the two copies' port 0: one waits, the other dials.
TEST(FrontEndOverNetwork, ACableBetweenTwoCopiesCarriesTheSameGame) {
    simexchange line;
    std::string paths[2];
    ASSERT_EQ(line.addcable(115200, paths), 0);
    line.start();
    MeetOver("cable", "VARNOBY_SERIAL0='" + paths[0] + "'", "VARNOBY_SERIAL0='" + paths[1] + "'");
    line.stop();
}

// Two simulated modems: the host's dials the number of the joiner's, which answers.
TEST(FrontEndOverNetwork, TwoModemsInACallCarryTheSameGame) {
    simexchange line;
    std::string paths[2];
    simmodemsettings a, b;
    a.bitrate = b.bitrate = 57600;
    a.number = "4441111";
    b.number = "5551234";
    ASSERT_EQ(line.add(a, paths[0]), 0);
    ASSERT_EQ(line.add(b, paths[1]), 1);
    line.start();
    // The joiner's modem (the second) told to answer on the first ring.
    const auto answering = [&line] {
        for (const std::string &c : line.commands(1))
            if (c.find("S0=1") != std::string::npos) return true;
        return false;
    };
    MeetOver("modem", "VARNOBY_SERIAL0='" + paths[0] + "'", "VARNOBY_SERIAL0='" + paths[1] + "'",
             nullptr, answering);
    line.stop();
}

TEST(FrontEndOverNetwork, AMachineKilledAtChooseControllerSendsTheOtherBackToTeamSelect) {
    ArtDataSet data;
    ASSERT_EQ(data.write("fe_network_loss"), "");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string advertise = std::to_string(FreeUdpPort());
    auto run = [&](const char *role, const char *end) {
        const fs::path log = data.root / (std::string(role) + ".log");
        const std::string command = "FENET_ROLE=" + std::string(role) + " FENET_END=" + end +
                                    " FENET_DATA='" + data.root.string() +
                                    "' FENET_ADVERTISE=" + advertise + " timeout 120 '" + self +
                                    "' --gtest_also_run_disabled_tests "
                                    "--gtest_filter=FrontEndOverNetwork.DISABLED_Machine > '" +
                                    log.string() + "' 2>&1";
        [[maybe_unused]] int rc = std::system(command.c_str());
    };
    std::thread host(run, "host", "survive");
    std::thread joiner(run, "join", "vanish");
    host.join();
    joiner.join();
    const std::string log = ReadText(data.root / "host.log");
    EXPECT_NE(log.find("screen 6"), std::string::npos) << log;
    EXPECT_NE(log.find("box 10 LINK ERROR:"), std::string::npos) << log;
    EXPECT_NE(log.find("back network 0"), std::string::npos) << log;
    EXPECT_NE(log.find("back network 0\nleague kept 0 trade stands 1"), std::string::npos)
        << "the player's league his again, his trade standing: " << log;
    data.remove();
}
