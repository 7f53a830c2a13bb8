// The game's sound commands against a recording stand-in of the sound library (which effect
// each command plays, at which level, and what the streams are told), then on the real library
// with the capture driver.
#include "game/ingame/sound.h"

#include <gtest/gtest.h>

#include "lib/sys/fixmath.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/ingame/phrasecatalog.h"
#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/crowdnoise.h"
#include "game/present/presenthooks.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/snd/sndsong.h"
#include "lib/snd/soundfixture.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "mkdata/archivewriter.h"
#include "mkdata/bankwriter.h"
#include "mkdata/songwriter.h"
#include "mkdata/speechwriter.h"
#include "platform/audio.h"

namespace {

// What the stand-in library was asked, one line per call.
std::vector<std::string> gCalls;
// The next handle songadd gives out. Counting up gives every added song its own handle, which lets
// songplay trace a handle back to an effect's name.
int32_t gNextSong = 0;
// The answers of idle, streamposition and finished. With finished at 1 a closing stream has no
// fade to wait for; the tests on timing change these by hand.
int32_t gIdle = 1, gBuffered = 0, gFinished = 1;

void note(const std::string &s) {
    gCalls.push_back(s);
}

// The library is a table of plain function pointers, so the lambdas can capture nothing and keep
// their state in the globals above. In "return note(x), 0" the comma notes the call first and then
// gives 0 as the result.
SoundLibrary Recorder() {
    SoundLibrary l{};
    l.init = [](int32_t f, int32_t d) {
        note("init " + std::to_string(f) + " " + std::to_string(d));
        return 0;
    };
    l.restore = [] { return note("restore"), 0; };
    l.songinit = [] { return note("songinit"), 0; };
    l.songrestore = [] { return note("songrestore"), 0; };
    // Hands out bank id 3 through the pointer before returning 8, so a patch played from the
    // loaded bank would be noted with bank 3.
    l.bankadd = [](int32_t *id, const void *, uint32_t) { return note("bankadd"), *id = 3, 8; };
    l.bankheadersize = [](int32_t) { return 0; };
    l.bankheadercopy = [](void *, int32_t) { return 0; };
    l.bankremove = [](int32_t id) { return note("bankremove " + std::to_string(id)), 0; };
    l.songadd = [](int32_t, int32_t, const void *, uint32_t) { return gNextSong++; };
    l.songremove = [](int32_t) { return 0; };
    // The library knows a song by its handle alone, so the name is looked up in the sound module's
    // own effect table. A handle that is not in the table is noted as "?", which fails a
    // comparison of names.
    l.songplay = [](int32_t h, int32_t pan, int32_t v) {
        const SoundState &s = SOUND_State();
        const char *name = "?";
        for (int32_t i = 0; i < s.effectCount; ++i)
            if (s.effects[i].songHandle == h) name = s.effects[i].name;
        note(std::string("play ") + name + " " + std::to_string(pan) + " " + std::to_string(v));
        return 0;
    };
    l.songstopall = [] { return 0; };
    l.stopall = [] { return 0; };
    l.volume = [](int32_t h, int32_t v) {
        return note("volume " + std::to_string(h) + " " + std::to_string(v)), 0;
    };
    l.fade = [](int32_t, int32_t s, int32_t t) {
        return note("fade " + std::to_string(s) + " " + std::to_string(t)), 0;
    };
    l.finished = [](int32_t) { return gFinished; };
    // The real defaults are filled in, so the record that play notes holds true values in the
    // fields the caller leaves alone.
    l.playsetdef = [](SNDplayparams *p) { return SNDplaysetdef(p); };
    l.play = [](const SNDplayparams *p) {
        note("patch " + std::to_string(p->patch) + " bank " + std::to_string(p->bank) + " vol " +
             std::to_string(p->volume) + " fx " + std::to_string(p->effect0));
        return 0;
    };
    l.streaminit = [](cdstream *, int32_t c, int32_t s, int32_t b, uint8_t loop) {
        note("streaminit " + std::to_string(c) + " " + std::to_string(s) + " " + std::to_string(b) +
             " " + std::to_string(loop));
        return 1;
    };
    // The 9 returned here is the stream's handle; it comes back in the tests as "volume 9 71".
    l.streamstart = [](int32_t r, int32_t v) {
        return note("streamstart " + std::to_string(r) + " " + std::to_string(v)), 9;
    };
    l.streamrestore = [] { return note("streamrestore"), 0; };
    l.streamposition = [] { return gBuffered; };
    l.openstream = [](int32_t, int32_t, uint32_t, int32_t) {
        static int fake;
        return reinterpret_cast<cdstream *>(&fake);
    };
    l.delstream = [](cdstream *) { note("delstream"); };
    // Notes the bare file name, because the folder in front of it has a random number and differs
    // from run to run.
    l.startfile = [](cdstream *, const char *name) {
        return note(std::string("file ") + std::filesystem::path(name).filename().string()), 1;
    };
    l.startat = [](cdstream *, int32_t at) { return note("at " + std::to_string(at)), 1; };
    l.idle = [] { return gIdle; };
    return l;
}

std::string gFolder;
// The result points into a static string and is good until the next call, which overwrites it.
const char *InFolder(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

class SoundCommands : public ::testing::Test {
protected:
    // The order matters: memory and files must be there before command 3 loads the bank, and the
    // recorder must be installed before command 1 starts the sound. The calls made on the way are
    // cleared at the end, so a test begins with an empty record.
    void SetUp() override {
        ASSERT_GT(initmemmansize(400, 16 << 20), 0);
        // A random number in the name keeps test processes that run at the same time out of each
        // other's folders.
        gFolder = (std::filesystem::temp_directory_path() /
                   ("soundcmd" + std::to_string(std::random_device{}())))
                      .string();
        std::filesystem::create_directories(gFolder);
        SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 0);
        // Team 0's bank and an archive of every effect, under its name.
        save("ZSND" + std::string(SoundNameTable[0]) + ".GEN", makesoundbank(SoundNameTable[0]));
        std::vector<ArchiveEntry> entries;
        for (int32_t k = 0; k < kSoundEffects; ++k)
            if (k != 65) // effect 65 is 40's "updown" again
                entries.push_back({std::string(SoundNameTable[kSoundEffectBase + k]) + ".mid",
                                   writesong({endoftrack()}), DataKind::raw});
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(buildarchive(ArchiveForm::bigf, entries, image, error)) << error;
        save("ZSND" + std::string(SoundNameTable[0]) + ".VIV", image);

        gSoundLib = Recorder();
        gCalls.clear();
        gNextSong = 0;
        gIdle = 1, gBuffered = 0, gFinished = 1;
        gMatch = MatchState{};
        // 36864 is 9/16 of 65536. The level of 71 expected below agrees with 127 * 9 / 16 = 71.4
        // with the fraction dropped.
        gGameOptions.effectsVolume = gGameOptions.crowdVolume = 36864;
        gGameOptions.musicVolume = gGameOptions.speechVolume = 36864;
        SOUND_Command(1, 200000);
        SOUND_Command(3, 0);
        gCalls.clear();
    }
    // The bank is freed and the sound shut down while the recorder is still in place, so the real
    // library never receives the recorder's made-up handles. The memory is given back after that.
    void TearDown() override {
        SOUND_Command(4);
        SOUND_Command(2);
        gSoundLib = SOUND_RealLibrary();
        SOUND_SetFiles({}, 0);
        restorememman();
        std::filesystem::remove_all(gFolder);
    }
    // Opening the stream truncates a file of the same name, which lets a test replace the archive
    // written by SetUp.
    static void save(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::ofstream(gFolder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The effects one command played, names only.
    static std::vector<std::string> Played(int32_t code, int32_t a1 = -1, int32_t a2 = -1) {
        gCalls.clear();
        SOUND_Command(code, a1, a2);
        std::vector<std::string> names;
        for (const std::string &c : gCalls)
            if (c.rfind("play ", 0) == 0) names.push_back(c.substr(5, c.find(' ', 5) - 5));
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(SoundCommands, LevelsComeFromTheOptionsVolumes) {
    EXPECT_EQ(SOUND_EffectsLevel(), 71);
    EXPECT_EQ(SOUND_CrowdLevel(), 53);
    EXPECT_EQ(Played(100), Names{"time"});
    EXPECT_EQ(gCalls.back(), "play time -1 71");
    EXPECT_EQ(Played(124), Names{"aah1"});
    EXPECT_EQ(gCalls.back(), "play aah1 -1 53");
    // The slide and the grunt of 109 at their own fractions of the volume itself.
    SOUND_Command(109);
    // Stops the test here if there are fewer than two calls; size() - 2 would otherwise wrap round
    // to a huge index.
    ASSERT_GE(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[gCalls.size() - 2], "play slide -1 25");
    EXPECT_EQ(gCalls.back(), "play oof -1 6");
}

TEST_F(SoundCommands, ApplauseAndBatContactByTheirThresholds) {
    // Most rows sit on the two sides of a threshold. For 122 the sound changes between 15 and 16,
    // 27 and 28, 35 and 36, and 40 and 41; a second argument of 1 adds "hitpop" before the hit.
    // For 130 the values 800 and 801 differ, as do 1400 and 1401. An empty list means the command
    // must play nothing.
    const struct {
        int32_t code, a1, a2;
        Names played;
    } cases[] = {
        {130, 800, -1, {"applaus2"}},
        {130, 801, -1, {"applaus3"}},
        {130, 1300, -1, {"applaus2"}},
        {130, 1400, -1, {"applaus2"}},
        {130, 1401, -1, {"applaus1"}},
        {122, 15, -1, {"hitshit"}},
        {122, 16, -1, {"hit1"}},
        {122, 27, -1, {"hit1"}},
        {122, 28, -1, {"hit1line"}},
        {122, 35, -1, {"hit1line"}},
        {122, 36, -1, {"hit2bgun"}},
        {122, 40, -1, {"hit2bgun"}},
        {122, 41, -1, {"hit3bgun"}},
        {122, 41, 1, {"hitpop", "hit3bgun"}},
        {115, 2, -1, {"strike2"}},
        {115, 3, -1, {"stk3out"}},
        {115, 4, -1, {}},
        {117, -1, -1, {"safe"}},
        {1004, -1, -1, {"updown"}},
        {1006, -1, -1, {"leftrite"}},
        {136, 3, -1, {"catch2"}},
        {8, -1, -1, {}},
        {1002, -1, -1, {}},
        {131, -1, -1, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Played(c.code, c.a1, c.a2), c.played) << c.code << " " << c.a1 << " " << c.a2;
}

TEST_F(SoundCommands, RandomChoicesStayInTheirSets) {
    // Each set must be met exactly: a name outside it fails at once, and a name never drawn fails
    // the count after the loop.
    const struct {
        int32_t code, a1;
        Names set;
    } cases[] = {
        {115, 1, {"stee", "streike", "strike"}},
        {116, -1, {"out", "yerout"}},
        {130, -1, {"applaus1", "applaus2", "applaus3"}},
        {136, -1, {"rd1", "rd2", "rd3", "rd4", "rd5", "rd6", "rd7", "rd8", "rd9", "rd10"}},
        {137, -1, {"firewrk1", "firewrk2", "firewrk3", "firewrk4"}},
        {123, -1, {"vendor2", "vendor1", "heckle2", "heckle1"}},
    };
    // The choices come from the presentation's stream: the library's generator, which the game
    // draws from, is left as it was (a machine with sound and one without stay in step).
    const uint32_t library[6] = {1, 2, 3, 4, 5, 6};
    // Fills the generator with a known pattern. One draw from it during the loops would change
    // these words and fail the memcmp below.
    std::memcpy(randomstate, library, sizeof library);
    for (const auto &c : cases) {
        std::vector<bool> seen(c.set.size());
        // 400 draws make a missed name very unlikely. With ten equal choices, a given one stays
        // away with a chance of 0.9 to the 400th, far below one in a billion.
        for (int i = 0; i < 400; ++i) {
            const Names p = Played(c.code, c.a1);
            ASSERT_EQ(p.size(), 1u) << c.code;
            const auto at = std::find(c.set.begin(), c.set.end(), p[0]);
            // Must stop the test before the next line, since the end iterator would index past the
            // end of seen.
            ASSERT_NE(at, c.set.end()) << c.code << " " << p[0];
            seen[size_t(at - c.set.begin())] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), long(c.set.size())) << c.code;
    }
    EXPECT_EQ(std::memcmp(randomstate, library, sizeof library), 0);
    // With an all-star team in the game only the vendors call.
    gMatch.stats.sideTeam[1] = 31;
    // If the two heckles were still in an even draw of four, 100 calls in a row without one would
    // have a chance of a half to the 100th.
    for (int i = 0; i < 100; ++i) {
        const Names p = Played(123);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_TRUE(p[0] == "vendor1" || p[0] == "vendor2") << p[0];
    }
}

TEST_F(SoundCommands, UmpireAndBooAreSilentOutsideAGame) {
    for (uint8_t mode : {uint8_t(PLAYMODE_DERBY), uint8_t(PLAYMODE_PITCHING)}) {
        gMatch.playMode = mode;
        // The argument 1 matters for 115, which plays one of its strike calls for it during a
        // game. The silence here therefore comes from the mode and not from a missing argument.
        for (int32_t code : {115, 116, 117, 118, 125})
            EXPECT_TRUE(Played(code, 1).empty()) << code << " mode " << int(mode);
        EXPECT_EQ(Played(119), Names{"bounce"}); // the rest plays on
    }
    gMatch.playMode = PLAYMODE_GAME;
    EXPECT_EQ(Played(118), Names{"time"});
    EXPECT_EQ(Played(125), Names{"boo"});
}

TEST_F(SoundCommands, SideAndHomeTeamChooseTheFanfare) {
    gMatch.battingSideNo = 0;
    EXPECT_EQ(Played(128), Names{"chargea"});
    EXPECT_EQ(Played(132), Names{"gotgo"});
    // Side 0's team alone is changed and side 1's stays 0, yet 132 plays "unique2" once side 1
    // bats. The team in slot 0 thus picks the pair of tunes, and the batting side picks which of
    // the two is heard.
    gMatch.stats.sideTeam[0] = 25;
    EXPECT_EQ(Played(132), Names{"unique1"});
    gMatch.battingSideNo = 1;
    EXPECT_EQ(Played(128), Names{"chargeb"});
    EXPECT_EQ(Played(132), Names{"unique2"});
    // Side 2 is neither of the two batting sides: 128 then plays nothing, while 127 still follows
    // its cheer with "chargea".
    gMatch.battingSideNo = 2;
    EXPECT_TRUE(Played(128).empty());
    EXPECT_EQ(Played(127), (Names{"bigcheer", "chargea"}));
}

TEST_F(SoundCommands, BanksOutOfRangeLoadTeamZeroAndEffectsNeedABank) {
    // The folder holds files for team 0 alone, so a successful load for -1 or 40 shows that team 0
    // was taken in their place.
    for (int32_t team : {-1, 40}) {
        SOUND_Command(4);
        EXPECT_TRUE(Played(100).empty()) << "no bank, no effect";
        SOUND_Command(3, team);
        EXPECT_EQ(SOUND_State().soundOn, 1) << team;
        // One less than the number of effects, because the archive has no second "updown" for
        // effect 65.
        EXPECT_EQ(SOUND_State().effectCount, kSoundEffects - 1);
        EXPECT_EQ(Played(100), Names{"time"}) << team;
    }
    // A team whose files are missing leaves the effects silent.
    SOUND_Command(4);
    // Team 5 is within the table, so it is not replaced by team 0; its files do not exist and the
    // load fails.
    SOUND_Command(3, 5);
    EXPECT_EQ(SOUND_State().soundOn, 0);
    EXPECT_TRUE(Played(100).empty());
}

TEST_F(SoundCommands, AnEmptyArchivePlaysNothingAndAMissingNameTheFirstRecord) {
    SOUND_Command(4);
    std::vector<uint8_t> image;
    std::string error;
    // The order of the two records matters: the overlong name comes first, so it is the one an
    // unknown effect falls back to.
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf,
                             {{"waytoolonganame.mid", writesong({endoftrack()}), DataKind::raw},
                              {"bounce.mid", writesong({endoftrack()}), DataKind::raw}},
                             image, error));
    save("ZSND" + std::string(SoundNameTable[0]) + ".VIV", image);
    SOUND_Command(3, 0);
    ASSERT_EQ(SOUND_State().effectCount, 2);
    EXPECT_STREQ(SOUND_State().effects[0].name, "waytoolongan"); // twelve characters kept
    EXPECT_EQ(Played(119), Names{"bounce"});
    EXPECT_EQ(Played(100), Names{"waytoolongan"}); // "time" is missing: the first record
    SOUND_Command(4);
    ASSERT_TRUE(buildarchive(ArchiveForm::bigf, {}, image, error));
    save("ZSND" + std::string(SoundNameTable[0]) + ".VIV", image);
    SOUND_Command(3, 0);
    // With no records there is no first one to fall back to, so the search gives null and the
    // command plays nothing.
    EXPECT_EQ(SOUND_FindEffect(37), nullptr);
    EXPECT_TRUE(Played(100).empty());
}

TEST_F(SoundCommands, StreamsOpenTheirFilesAndSpeechPlaysAtItsOffset) {
    gCalls.clear();
    SOUND_Command(1009, 4);
    // The whole opening sequence: the file is started, the stream set up, the voice started at
    // level 71, and the volume then set on the handle 9 that streamstart returned.
    EXPECT_EQ(gCalls, (Names{"file zmenu06.asf", "streaminit 40 200 200000 1", "streamstart 15 71",
                             "volume 9 71"}));
    gCalls.clear();
    SOUND_Command(1009, 8 + 3); // team 3's tune
    // A stream is already open, so it is closed first with three calls: fade, streamrestore and
    // delstream. These take indexes 0 to 2, and the new file's name follows at index 3 here and in
    // the checks below.
    EXPECT_EQ(gCalls[2], "delstream");
    EXPECT_EQ(gCalls[3], "file ZSTFDUNE.ASF");
    gMatch.musicTrack = 2;
    gCalls.clear();
    SOUND_Command(1009, 3);
    EXPECT_EQ(gCalls[3], "file zmenu03.asf");
    // The last argument decides which speech archive command 5 opens; with 2 it is zpbyprt.big.
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 2);
    gCalls.clear();
    SOUND_Command(5, 7);
    EXPECT_EQ(gCalls[3], "file zpbyprt.big");
    EXPECT_EQ(gCalls.back(), "streamstart 15 71"); // speech keeps the speech level
    gCalls.clear();
    SOUND_Command(6, 4096);
    // Command 6 opens nothing. It sets the volume on the open stream's handle and then starts
    // playing at the offset given.
    EXPECT_EQ(gCalls, (Names{"volume 9 71", "at 4096"}));
    gCalls.clear();
    // A negative offset stands for a phrase without a recording, and must not reach the library at
    // all, not even to set the volume.
    SOUND_Command(6, -1);
    EXPECT_TRUE(gCalls.empty());
    SOUND_Command(7);
    EXPECT_EQ(SOUND_State().streamOpen, 0);
}

TEST_F(SoundCommands, AStreamThatNeverEndsItsFadeIsLeftAfterTwoSeconds) {
    plat::usevirtualclock(true);
    initthreads();
    inittimer(100);
    SOUND_Command(1009, 0);
    // From here the library reports the fade as still running, so the closing can end by its own
    // time limit alone.
    gFinished = 0;
    gCalls.clear();
    const uint32_t before = timerticks();
    SOUND_CloseStream();
    // The timer runs at 100 ticks a second, so two seconds are 200 ticks. The stream must still be
    // restored and deleted after the wait, as the list of calls below shows.
    EXPECT_NEAR(double(timerticks() - before), 200.0, 3.0);
    EXPECT_EQ(SOUND_State().streamOpen, 0);
    EXPECT_EQ(gCalls, (Names{"fade 75 -1", "streamrestore", "delstream"}));
    // Set back before TearDown runs its commands against the recorder.
    gFinished = 1;
    deinittimer();
    plat::usevirtualclock(false);
}

TEST_F(SoundCommands, MusicTracksFollowTwoOneZeroWithSevenSecondGaps) {
    // A timer on the virtual clock, so that the deadline counts ticks.
    plat::usevirtualclock(true);
    initthreads();
    inittimer(100);
    gMatch.musicTrack = 0;
    SOUND_Command(1009, 3);
    std::vector<int32_t> order;
    std::vector<uint32_t> gaps;
    uint32_t idleSince = 0;
    for (int track = 0; track < 4; ++track) {
        // Nothing in the recorder changes these two when a track starts, so they are set by hand
        // to say that the track has ended and no data is left.
        gIdle = 1, gBuffered = 0; // the track has played out
        idleSince = timerticks();
        SOUND_MusicService();
        const int32_t deadline = SOUND_State().musicDeadline;
        ASSERT_GT(deadline, 0);
        // The first service call after the end starts no music; it sets a deadline 700 ticks
        // ahead, which is seven seconds at 100 ticks a second.
        EXPECT_EQ(uint32_t(deadline) - idleSince, 700u);
        // A deadline of 0 means that none is pending, so the loop ends when the service has
        // started the next track. The clock is moved forward here between calls to bring the
        // deadline round.
        while (SOUND_State().musicDeadline != 0) {
            plat::advance(10);
            SOUND_MusicService();
        }
        gaps.push_back(timerticks() - idleSince);
        order.push_back(gMatch.musicTrack);
    }
    // Starting from track 0 the number counts down and wraps: 0 goes to 2, then 1, 0 and 2 again.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 1, 0, 2}));
    for (uint32_t g : gaps)
        EXPECT_NEAR(double(g), 700.0, 5.0);
    deinittimer();
    plat::usevirtualclock(false);
}

TEST_F(SoundCommands, CrowdPatchesPlayThroughThePlayRecord) {
    gCalls.clear();
    // The arguments are bank, patch and volume, in that order, while the record is noted with the
    // patch first. A volume of 0 must still start the patch and not drop it.
    SOUND_PlayPatch(3, 2, 0);
    EXPECT_EQ(gCalls, Names{"patch 2 bank 3 vol 0 fx 0"});
}

// The same commands on the sound library itself: an effect is heard, and silence after the bank
// is freed.
class SoundCommandsHeard : public SoundStarted {
protected:
    // The banks' spoken calls are spoken by worker processes, started before sound's threads.
    static void SetUpTestSuite() { makecalls(); }
};

TEST_F(SoundCommandsHeard, AnEffectIsHeardThroughTheCaptureDriver) {
    ASSERT_GT(initmemmansize(400, 16 << 20), 0);
    gFolder = (std::filesystem::temp_directory_path() /
               ("soundheard" + std::to_string(std::random_device{}())))
                  .string();
    std::filesystem::create_directories(gFolder);
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 0);
    std::string error;
    ASSERT_TRUE(writesoundbanks(gFolder, error)) << error;
    ASSERT_TRUE(writeeffectarchives(gFolder, {SoundNameTable[0]}, error)) << error;
    gSoundLib = SOUND_RealLibrary();
    // Keeps the caller's flags but ignores the driver it asks for, so the output goes into the
    // capture buffer and not to a sound device.
    gSoundLib.init = [](int32_t flags, int32_t) { return SNDinit(flags, SND_DRIVER_CAPTURE); };
    gGameOptions.effectsVolume = 65536;
    SOUND_Command(1, 200000);
    ASSERT_EQ(SOUND_State().outputOn, 1);
    SOUND_Command(3, 0);
    ASSERT_EQ(SOUND_State().soundOn, 1);
    // Empties the capture buffer, so that the next take holds just what the effect adds.
    sndcapturetake();
    SOUND_Command(122, 41); // the big bat crack
    steps(60);
    const std::vector<uint8_t> heard = sndcapturetake();
    int32_t peak = 0;
    // The samples are 16 bits wide, low byte first. Bytes 0x18 and 0xFC make 0xFC18, which the
    // cast to int16_t turns into -1000, a peak of 1000. The test of i + 1 keeps an odd last byte
    // from being read as half a sample.
    for (size_t i = 0; i + 1 < heard.size(); i += 2)
        peak = std::max(peak, std::abs(int32_t(int16_t(heard[i] | heard[i + 1] << 8))));
    EXPECT_GT(peak, 1000);
    // Freeing the bank must also cut whatever is left of the first hit: the peak over the
    // following steps has to be exactly 0, not merely low.
    SOUND_Command(4);
    SOUND_Command(122, 41);
    steps(60);
    const std::vector<uint8_t> after = sndcapturetake();
    peak = 0;
    for (size_t i = 0; i + 1 < after.size(); i += 2)
        peak = std::max(peak, std::abs(int32_t(int16_t(after[i] | after[i + 1] << 8))));
    EXPECT_EQ(peak, 0);
    SOUND_Command(2);
    SOUND_SetFiles({}, 0);
    restorememman();
    std::filesystem::remove_all(gFolder);
}

// The crowd's noise on the library: four looping voices of the team bank, whose levels follow
// the excitement down, and silence once it is stopped.
TEST_F(SoundCommandsHeard, TheCrowdsFourLoopsFallWithTheExcitement) {
    ASSERT_GT(initmemmansize(400, 16 << 20), 0);
    gFolder = (std::filesystem::temp_directory_path() /
               ("crowdheard" + std::to_string(std::random_device{}())))
                  .string();
    std::filesystem::create_directories(gFolder);
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 0);
    std::string error;
    ASSERT_TRUE(writesoundbanks(gFolder, error)) << error;
    ASSERT_TRUE(writeeffectarchives(gFolder, {SoundNameTable[0]}, error)) << error;
    gSoundLib = SOUND_RealLibrary();
    gSoundLib.init = [](int32_t flags, int32_t) { return SNDinit(flags, SND_DRIVER_CAPTURE); };
    SOUND_Command(1, 200000);
    SOUND_Command(3, 0);
    ASSERT_EQ(SOUND_State().soundOn, 1);
    // The crowd code starts its voices through this hook. The bank id is read when a voice is
    // started, so it is the id of the bank loaded at that time.
    gPresentHooks.playPatch = [](int32_t patch, int32_t volume) {
        return SOUND_PlayPatch(SOUND_State().bankId, patch, volume);
    };
    gGameOptions.crowdVolume = 36864;
    gGameOptions.crowdCode = 3;
    // Gives the mean square of the samples captured since the last take, and empties the buffer in
    // doing so. Samples 100 and -300 give (10000 + 90000) / 2 = 50000. With nothing captured it
    // returns 0 and avoids a division by zero.
    const auto energy = [] {
        const std::vector<uint8_t> heard = sndcapturetake();
        double sum = 0;
        for (size_t i = 0; i + 1 < heard.size(); i += 2) {
            const double v = int16_t(heard[i] | heard[i + 1] << 8);
            sum += v * v;
        }
        return heard.size() > 1 ? sum / double(heard.size() / 2) : 0.0;
    };

    CROWD_InitNoise();
    CROWD_StartNoise();
    for (int32_t v : CROWD_NoiseState().voice)
        EXPECT_GT(v, 0);
    gMatch.steps = 1;
    CROWD_SetLevels(1233, 1233);
    CROWD_UpdateNoise(0);
    steps(300); // past the loops' fade-in and past the end of every sample: they loop
    sndcapturetake();
    steps(60);
    const double loud = energy();
    // The voices have by now run longer than their samples, so one that did not loop would be
    // reported as finished.
    for (int32_t v : CROWD_NoiseState().voice)
        EXPECT_EQ(SNDfinished(v), 0) << v;

    CROWD_SetLevels(400, 400);
    CROWD_UpdateNoise(0);
    // Lets the voices settle at the lower level; what is captured meanwhile is thrown away and
    // does not count towards the quiet measurement.
    steps(60);
    sndcapturetake();
    steps(60);
    const double quiet = energy();
    EXPECT_GT(loud, 0);
    EXPECT_GT(quiet, 0);
    // Energy goes with the square of the amplitude, so half the energy is already reached when the
    // amplitude falls to about 0.71 of what it was.
    EXPECT_LT(quiet * 2, loud);

    CROWD_StopNoise();
    // Leaves time for the voices to die away before the measurement, which must then be exactly
    // zero.
    steps(300);
    sndcapturetake();
    steps(60);
    EXPECT_EQ(energy(), 0.0);

    // The hook and the options are globals that outlive the test, so they are put back to their
    // defaults for the tests that follow.
    gPresentHooks = PresentHooks{};
    gGameOptions = GameOptions{};
    SOUND_Command(4);
    SOUND_Command(2);
    SOUND_SetFiles({}, 0);
    restorememman();
    std::filesystem::remove_all(gFolder);
}

} // namespace

namespace {

// The data set's archives and banks answer to the names the commands use.
TEST(SoundData, EveryEffectHasItsSongAndEveryClubItsCode) {
    std::vector<std::string> names;
    // The song names carry an extension, which is cut off at the first dot because the name table
    // has none.
    for (const auto &[name, song] : makeeffectsongs())
        names.push_back(name.substr(0, name.find('.')));
    for (int32_t k = 0; k < kSoundEffects; ++k)
        EXPECT_NE(std::find(names.begin(), names.end(), SoundNameTable[kSoundEffectBase + k]),
                  names.end())
            << k;
    EXPECT_EQ(names.size(), size_t(kSoundEffects - 1)); // "updown" serves effects 40 and 65
    const std::vector<std::string> &codes = soundteamcodes();
    ASSERT_EQ(codes.size(), 30u);
    // The order counts as well as the content: a team's number is its index in both lists.
    for (size_t t = 0; t < codes.size(); ++t)
        EXPECT_EQ(codes[t], SoundNameTable[t]) << t;
    EXPECT_STREQ(SoundNameTable[33], kFrontEndSoundCode);
    // The patches from BANKPATCH_CALLS up to the end of the bank are the spoken ones, and there
    // must be one text for each.
    EXPECT_EQ(bankcalltexts().size(), size_t(BANKPATCHES - BANKPATCH_CALLS));
}

} // namespace

namespace {

// The speech stream end to end: the archive opened by command 5, a recording started by
// command 6 at its offset, heard through the capture driver.
class SpeechStreamHeard : public SoundStarted {};

TEST_F(SpeechStreamHeard, ARecordingStartedAtItsOffsetIsHeard) {
    ASSERT_GT(initmemmansize(400, 16 << 20), 0);
    gFolder = (std::filesystem::temp_directory_path() /
               ("speechheard" + std::to_string(std::random_device{}())))
                  .string();
    SpeechContent content;
    // The number in each name makes the players' recordings differ, so the words expected below
    // belong to one player.
    for (int i = 1; i <= 825; ++i)
        content.players.push_back("Player Number" + std::to_string(i));
    content.stars.assign(kStarPitchers, SpeechContent::Star{});
    std::string error;
    ASSERT_TRUE(writephrasedatabase(gFolder, gFolder, content, true, error)) << error;
    std::ifstream offsets(gFolder + "/zpbypdat.off", std::ios::binary);
    // Phrases 0 to PHRASE_Last() make PHRASE_Last() + 1 entries, and one more is read after them.
    // A shorter file sets the stream's fail bit, which the ASSERT_TRUE below catches.
    std::vector<uint32_t> index(size_t(PHRASE_Last()) + 2);
    offsets.read(reinterpret_cast<char *>(index.data()), std::streamsize(index.size() * 4));
    ASSERT_TRUE(offsets);
    // The 1 selects the zpbypdat pair of index and archive, the same index that was read above.
    // Offsets from another index would not fit the archive being played.
    SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 1);
    gSoundLib = SOUND_RealLibrary();
    gSoundLib.init = [](int32_t flags, int32_t) { return SNDinit(flags, SND_DRIVER_CAPTURE); };
    gGameOptions.speechVolume = 65536;
    SOUND_Command(1, 200000);
    SOUND_Command(5, 7);
    ASSERT_EQ(SOUND_State().streamOpen, 1);
    // Moves the clock and runs the system's tasks step by step. The short real sleep gives other
    // threads a chance to run between steps.
    auto run = [](int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            plat::advance(10);
            systemtask(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    run(100); // phrase 0's silence plays out
    sndcapturetake();
    // Phrase 2805. The same number picks the offset to start at and, further down, the words whose
    // length is expected.
    const int32_t p = 2706 + 99;
    SOUND_Command(6, int32_t(index[size_t(p)]));
    run(300);
    const std::vector<uint8_t> heard = sndcapturetake();
    int32_t peak = 0;
    int64_t first = -1, last = -1;
    for (size_t i = 0; i + 1 < heard.size(); i += 2) {
        const int32_t v = std::abs(int32_t(int16_t(heard[i] | heard[i + 1] << 8)));
        peak = std::max(peak, v);
        // Samples of 200 and below count as silence, so faint noise does not stretch the measured
        // length. A frame is two channels of two bytes, so byte 4000 belongs to frame 1000.
        if (v > 200) {
            if (first < 0) first = int64_t(i / 4);
            last = int64_t(i / 4); // stereo frames
        }
    }
    EXPECT_GT(peak, 1000);
    // The sound lasts as long as the recording, and the next one does not follow.
    const double heardSeconds = double(last - first + 1) / double(snd.rate);
    // The recording's samples are at the speech rate and the captured ones at the output rate, so
    // the two lengths are compared in seconds.
    const double own = double(standinspeech(phrasewords(p, content)).size()) / kSpeechRate;
    EXPECT_NEAR(heardSeconds, own, 0.1) << "next: " << phrasewords(p + 1, content);
    // Closes the stream before the library is shut down and before the folder with its open
    // archive is removed.
    SOUND_Command(7);
    SOUND_Command(2);
    gSoundLib = SOUND_RealLibrary();
    SOUND_SetFiles({}, 0);
    restorememman();
    std::filesystem::remove_all(gFolder);
}

} // namespace
