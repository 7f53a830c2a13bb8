#include "game/flow/gamemain.h"

#include "game/flow/flyin.h"
#include "game/flow/frameloop.h"
#include "game/flow/joydevice.h"
#include "game/flow/keyseq.h"
#include "game/flow/matchservices.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/flow/paths.h"
#include "game/flow/startcheck.h"
#include "game/frontend/fe.h"
#include "game/frontend/feart.h"
#include "game/frontend/fedialog.h"
#include "game/frontend/fescheme.h"
#include "game/frontend/movie.h"
#include "game/frontend/pict.h"
#include "game/frontend/stadiums.h"
#include "game/ingame/sound.h"
#include "game/league/league.h"
#include "game/league/namefit.h"
#include "game/league/options.h"
#include "game/league/roster.h"
#include "game/league/savegame.h"
#include "game/league/stock.h"
#include "game/net/modemsetup.h"
#include "game/net/netlink.h"
#include "game/net/netsetup.h"
#include "game/play/matchstate.h"
#include "game/present/stadiumassets.h"
#include "game/screens/boxscore.h"
#include "game/screens/choosectrl.h"
#include "game/screens/legal.h"
#include "game/screens/screens.h"
#include "game/screens/stadsel.h"
#include "game/screens/teamsel.h"
#include "lib/font/text.h"
#include "lib/gfx/display.h"
#include "lib/gfx/draw.h"
#include "lib/gfx/palette.h"
#include "lib/gfx/pointer.h"
#include "lib/gfx/shape.h"
#include "lib/gfx/window.h"
#include "lib/sys/archive.h"
#include "lib/sys/blockcopy.h"
#include "lib/sys/crcload.h"
#include "lib/sys/fatal.h"
#include "lib/sys/file.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/joystick.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/machine.h"
#include "lib/sys/memory.h"
#include "lib/sys/mouse.h"
#include "lib/sys/projection.h"
#include "lib/sys/shutdown.h"
#include "lib/sys/thread.h"
#include "lib/sys/timer.h"
#include "lib/sys/window.h"
#include "platform/clock.h"
#include "platform/system.h"

#include <cstdio>
#include <ctime>

uint32_t gProgramState = PROGSTATE_START;

namespace {

uint16_t frontenddevice(int32_t device) {
    return JOY_ReadDevice(device, 0);
}
void frontendsound(int32_t code, int32_t value) {
    SOUND_Command(code, value);
}

} // namespace

namespace {
// The stadium grid's and team select's hidden sequences.
KeySeq gStadiumSequence;
KeySeq gTeamSequence;

void listgames(char (*names)[32]) {
    NET_ListGames(names);
}
} // namespace

void GAME_InstallFrontEnd() {
    FEServices services{};
    services.readDevice = frontenddevice;
    services.keyTaps = JOY_FrontEndKeyTaps;
    services.deviceAvailable = JOY_DeviceAvailable;
    services.keyboardOn = JOY_KeyboardOn;
    services.keyboardOff = JOY_KeyboardOff;
    services.unlimitButtons = JOY_UnlimitButtons;
    services.limitButtons = JOY_LimitButtons;
    services.soundCommand = frontendsound;
    services.frontendPath = PATH_Frontend;
    services.supportPath = PATH_Support;
    FE_SetServices(services);
    FENetLink link{};
    link.send = NET_Send;
    link.receive = NET_Receive;
    link.peek = NET_Peek;
    link.nextLength = NET_NextLength;
    link.dropMessage = NET_DropMessage;
    link.failed = NET_LinkFailed;
    link.fail = NET_Fail;
    link.inputFlag = CTRL_GetInputFlag;
    link.listGames = listgames;
    FENET_SetLink(link);
    MOVIE_SetStopSender(NET_SendKind3);
    NET_SetMovieAbortFlag(MOVIE_AbortFlag());
    PICT_SetPath(PATH_Photo);
    StadSelHooks stadium{};
    stadium.feedSequence = [](int32_t word, uint32_t tick) {
        return int32_t(KEYSEQ_Feed(&gStadiumSequence, word, int32_t(tick)));
    };
    stadium.resetSequence = [] { KEYSEQ_Init(&gStadiumSequence, kStadiumSequence); };
    stadium.hosting = CTRL_GetInputFlag;
    stadium.send = NET_Send;
    STADSEL_SetHooks(stadium);
    TeamSelHooks teams{};
    teams.feedSequence = [](int32_t word, uint32_t tick) {
        return int32_t(KEYSEQ_Feed(&gTeamSequence, word, int32_t(tick)));
    };
    teams.resetSequence = [] { KEYSEQ_Init(&gTeamSequence, kNewGameSequence); };
    teams.hostGame = NET_HostGame;
    teams.joinGame = NET_JoinGame;
    teams.openGame = NET_OpenGame;
    teams.linkFailed = NET_LinkFailed;
    teams.userAborted = NET_UserAborted;
    teams.closeLink = NET_Close;
    teams.resetLink = [] { NET_ResetState(); };
    static_assert(kCutOffOutOfStep == TEAMSEL_CUTOFF_PARTED);
    teams.wasCutOff = NET_WasCutOff;
    teams.clearCutOff = NET_ClearCutOff;
    teams.setInputFlag = CTRL_SetInputFlag;
    teams.linkUp = [] {
        CTRL_ResetInputTables();
        gFEModemEntered = 0;
    };
    teams.listGames = listgames;
    TEAMSEL_SetHooks(teams);
    ChooseCtrlHooks controllers{};
    controllers.pollAll = CTRL_PollAll;
    controllers.atMostOneActive = CTRL_AtMostOneActive;
    controllers.toggleActiveList = CTRL_ToggleActiveList;
    controllers.activeEntry = CTRL_GetActiveListEntry;
    controllers.resetDeviceTables = CTRL_ResetDeviceTables;
    controllers.storeInput = CTRL_StoreInput;
    controllers.inputFlag = CTRL_GetInputFlag;
    controllers.deviceCount = JOY_DeviceCount;
    controllers.send = NET_Send;
    controllers.linkFailed = NET_LinkFailed;
    controllers.closeLink = NET_Close;
    controllers.failLink = NET_Fail;
    CHOOSECTRL_SetHooks(controllers);
    SCREENS_Install();
    // The set-up screens of the game link stand beside it, above the screens' folder.
    NETSETUP_SetInputFlag(CTRL_GetInputFlag);
    ModemHooks modem{};
    modem.setInputFlag = CTRL_SetInputFlag;
    modem.resetInputTables = CTRL_ResetInputTables;
    MODEM_SetHooks(modem);
    FESCREEN_SetScreen(FESLOT_NETWORK, NETSETUP_Screen);
    FESCREEN_SetScreen(FESLOT_MODEM, MODEM_Screen);
}
int32_t (*GAME_FrontEnd)(uint32_t state) = GAME_RunFrontEnd;
void (*GAME_Results)() = RESULTS_BoxScore;

namespace {

// Record pool of the game's heap: every named block the program holds at once (and the class
// boundaries). The start takes 7; the game adds its pages, fonts, shape banks, sound banks,
// streams, models and textures, many of them kept cached. 1,024 records cost 72 KiB of the
// 8 to 16 MiB heap, and a reservation that is allowed to fail is refused when they run out.
constexpr int32_t kHeapRecords = 1024;
constexpr int32_t kTimerRate = 100;
constexpr int32_t kFirstChoice = 2; // the "previous choice" before the first pass
constexpr uint32_t kDisplayFlags = 20, kDisplayFlagsStartup = 21;

// The seeds' constants, one per word, in the order of the words.
constexpr uint32_t kSeedMasks[6] = {0xDEADF00D, 0x883126E9, 0xC624DD2F,
                                    0x0702C49C, 0x9E353F7D, 0x6FDF3B64};

// The library's memory map goes with every fatal report made after start-up.
void dumpmemorymap() {
    printmemorymap();
}

// The loading picture of a game, from the support archive; a missing archive, entry, shape or
// page is skipped.
void showloadingpicture() {
    void *archive = FEART_LoadBig(PATH_Support("zovaduz.edo"));
    if (!archive) return;
    const uint8_t *bank = FEART_LoadFile(archive, "loading.psh");
    // The bank's count and offsets come from the file: a bank that does not hold together
    // inside its entry is skipped like a missing one.
    if (bank && !validateshapebank(bank, lastbigentrysize, 0)) bank = nullptr;
    const shape *picture = bank ? findshape(bank, "load") : nullptr;
    if (picture && gethiddenwindow()) {
        hiddenwindow();
        drawshapexy(picture, 0, 0);
        pageflip();
        resetwindow();
    }
    purgemem(archive);
}

} // namespace

int32_t GAME_KeyHookCallback(int32_t, int32_t) {
    return 1;
}

void SYS_NoOp() {}

int32_t GAME_RunFrontEnd(uint32_t state) {
    return FE_Run(state);
}

void GAME_InitLibrary() {
    initthreads();
    if (!lowmemadr) initmemauto(kHeapRecords);
    gGameHeapStart = lowmemadr;
    gGameHeapLength = size_t(highmemadr - lowmemadr);

    displayoptions = startupdisplayflag ? kDisplayFlagsStartup : kDisplayFlags;
    selectdisplaymode(640, 480, 16);

    if (displayopen()) {
        rgbpalette(0, 256, defaultpalette.data());
        // The timer may not run yet: its rate is then 0, which it refuses.
        const int32_t rate = TIMERHZ.load();
        inittimer(rate ? rate : kTimerRate);
        getcpuvendor();
        getcpuspeed();
        initfontstate();
        setfont(defaultfont, defaultfontsize);
        textcolour(rgbtopixel(0xFFFFFFFF), rgbtopixel(0xFF000000));
        TEXT_SetWidthFunction(textpixels); // names are fitted in the current font from now on
        initmouse();
        numlockoff();
        initkeyboard();
        detectjapanesekeyboard();
        setidlehook(inkeytranslated);
        fataldumphook = dumpmemorymap;
        enablecrcload();
        setprojection(30, 20, 640, 480);
        setprojectionorigin(0, 0);
    }

    updateinversetable();
    inittimer(kTimerRate);
    seedrandom(uint32_t(std::time(nullptr)));
}

void GAME_MakeSeeds() {
    unsigned fixed = 0;
    if (plat::gameseed(&fixed)) {
        // A watched run's games play the same each time: the words follow from its number alone
        // (the library's generator is left as it stands).
        uint32_t w = fixed;
        for (int i = 0; i < 6; ++i) {
            w = w * 1664525u + 1013904223u;
            gGameOptions.seeds[i] = w ^ kSeedMasks[i];
        }
        return;
    }
    for (int i = 0; i < 6; ++i)
        gGameOptions.seeds[i] = randomnum() ^ kSeedMasks[i];
}

int32_t GAME_RunGame() {
    gMatch.simulatedGame = 0;
    STOCK_Free();
    SOUND_Command(SOUNDCMD_STOP);
    SOUND_Command(SOUNDCMD_OFF);
    RESULTS_PlayFlyin();
    showloadingpicture();
    SOUND_Command(SOUNDCMD_ON, 200000);
    SOUND_Command(SOUNDCMD_BANK, gMatch.stats.sideTeam[0]);

    const GameMode mode = OPTIONS_GameMode();
    if (mode == GameMode::Derby) {
        GAME_FrameLoop(1);
        gGameOptions.derbyPlayed = 1;
    } else if (mode == GameMode::Practice) {
        GAME_FrameLoop(int32_t(gMatch.practice.kind));
    } else {
        GAME_FrameLoop(0);
    }

    SOUND_Command(SOUNDCMD_ON, 200000);
    SOUND_Command(SOUNDCMD_BANK, SOUNDBANK_FRONTEND);
    const int32_t abandoned = gMatch.endCode == ENDCODE_ABANDONED ? 1 : 0;
    if (mode == GameMode::Derby && abandoned) gGameOptions.derbyPlayed = 0;
    STOCK_Load();
    gGameOptions.gameCounter = gGameOptions.gameCounter < 4 ? gGameOptions.gameCounter + 1 : 0;
    return abandoned;
}

int32_t GAME_LoopPass(int32_t previous) {
    if (gProgramState == PROGSTATE_GAMEOVER && gMatch.demoGame) gProgramState = PROGSTATE_DEMOOVER;
    if (previous == 1 || previous == 2) {
        FEART_Init();
        FEMENU_Init();
        SOUND_Command(SOUNDCMD_FEMUSIC, 3);
    }
    settimeout(100);
    waittimeout();
    readjoystick(0);

    const int32_t choice = GAME_FrontEnd(gProgramState);
    if (choice == 1 || choice == 2) {
        // A game runs without the front end's art: a screen archive left held goes too.
        FEART_FreeScreenArchive();
        FEART_FreeUnpackBuf();
        FEART_Release();
    }
    switch (choice) {
    case 1:
        GAME_MakeSeeds();
        gProgramState = GAME_RunGame() ? PROGSTATE_ABANDONED : PROGSTATE_GAMEOVER;
        break;
    case 2:
        GAME_MakeSeeds();
        GAME_RunGame();
        gProgramState = PROGSTATE_RETURN;
        break;
    case 3:
    case 4:
    case 5:
        GAME_Results();
        gProgramState = PROGSTATE_RETURN;
        break;
    case 6:
        GAME_Results();
        gProgramState = PROGSTATE_RESULTS;
        break;
    default: break;
    }
    return choice;
}

int32_t GAME_Main() {
    // A watched run may put the whole program on the virtual clock (a platform setting).
    plat::useclocksetting();
    MATCH_UseAreas();
    GAME_InstallPlayHooks();
    GAME_InstallFrontEnd();
    startupdisplayflag = 1;
    windowtitle = GAME_TITLE;
    // The library registers its stops in the program's shutdown list.
    shutdownregistrar = SYS_AddShutdownHandler;
    // Ctrl-C and a termination request end the program as closing its window does.
    SYS_EndOnInterrupt();
    checksingleinstance(GAME_TITLE);

    const int32_t installed = PATH_ReadInstallDat();
    if (installed <= 0) {
        if (installed == 0)
            SYS_ReportNotInstalled();
        else if (installed == -2)
            SYS_ReportInstallValueUnknown();
        else if (installed == -3)
            SYS_ReportInstallFolderMissing();
        else
            SYS_ReportInstallKeysMissing();
        return 0;
    }
    // The park and team art are found in the install's folders.
    STADIUM_SetFolders(PATH_Stadium, PATH_Team, PATH_Data);
    // An empty data path leaves the program where install.dat was found.
    if (gInstallPaths.path[PATH_DATA][0]) setdirectory(PATH_Folder(PATH_DATA));
    SOUND_SetFiles({PATH_Sfx, PATH_Music, PATH_Pbyp, PATH_PbypRt}, gInstallPaths.speech);
    if (!SYS_CheckDiskSpace(STARTUP_DISKBYTES, 0)) return 0;
    if (!SYS_CheckColourDepth()) return 0;

    GAME_InitLibrary();
    // Without a display there is nothing to play on: say so and end through the shutdown list.
    if (!SYS_CheckDisplay()) SYS_Shutdown();
    gGameOptions.dhThisGame = 0;
    gGameOptions.gameMode = 0;
    gMatch.demoGame = 0;
    gGameOptions.displayMode = -1;
    if (!SYS_CheckMemory()) return 0;

    gProgramState = PROGSTATE_START;
    installkeyhook(1, GAME_KeyHookCallback);
    JOY_Setup();
    initjoystick();
    CTRL_ResetPads();

    // The opening pictures in the front end's trace too, so that outside tools can follow a
    // copy from its first picture.
    const bool trace = plat::frontendtrace() > 0;
    if (plat::openingskipped()) {
        if (trace) std::printf("front end: opening skipped\n");
    } else {
        if (trace) std::printf("front end: legal notices\n");
        FELEGAL_ShowLegalScreens();
        if (trace) std::printf("front end: intro\n");
        std::fflush(stdout);
        const int32_t cut = MOVIE_PlayIntro(PATH_Intro);
        if (trace)
            std::printf("front end: intro %s\nfront end: logo\n", cut ? "cut short" : "ended");
        std::fflush(stdout);
        FELOGO_ShowProductLogo();
    }
    SOUND_Command(SOUNDCMD_ON, 200000);
    SOUND_Command(SOUNDCMD_BANK, SOUNDBANK_FRONTEND);

    LEAGUE_SetPathHook(PATH_Data);
    GAME_InstallLeagueServices();
    SAVE_SetFolder(PATH_SaveFolder());
    SAVE_InitDirectory();
    STOCK_Load();
    ROSTER_Init();
    setpointerfile(PATH_Data("mouse.fsh")); // the library pointer's shapes, from the data set
    FEPAD_InitPointer(&gFEInput);
    CTRL_ResetPads();

    int32_t previous = kFirstChoice;
    for (;;)
        previous = GAME_LoopPass(previous);
}
