// The announcer's costs: a weighted phrase draw with a 20-slot history, the per-game build of
// the hard-disk speech copy for two full lineups (files in the page cache), and the speech
// player's step of a frame.
#include "game/ingame/announcer.h"
#include "benchquick.h"
#include "game/ingame/phrasecatalog.h"
#include "game/ingame/phrasepick.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/league/gamelineup.h"
#include "game/league/options.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "lib/snd/sndchan.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/memory.h"
#include "mkdata/speechwriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

void BM_PickPhraseWithHistory(benchmark::State &state) {
    // 40 phrases, history 20: the largest group the builders draw from.
    const PhraseChoice list[] = {{0, 39, 1}};
    PhraseHistory h;
    PBYP_ClearHistory(&h, 20);
    seedrandom(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PBYP_PickPhrase(list, &h, 40, 20));
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PickPhraseWithHistory)->Unit(benchmark::kNanosecond);

std::string gFolder;
const char *InFolder(const char *name) {
    static std::string path;
    path = gFolder + "/" + name;
    return path.c_str();
}

// The ids the short pass gives one side's lineup (25 of them, three apart).
constexpr int kSideIds = 75;

// A data set's phrase database (stand-in voice) in a temporary folder, written once for the
// program's benchmarks (the writer speaks every phrase: most of the program's time) and removed
// at its end.
struct PhraseFolder {
    PhraseFolder() {
        gFolder = (std::filesystem::temp_directory_path() /
                   ("benchspeech" + std::to_string(std::random_device{}())))
                      .string();
        // The short pass speaks a roster's worth of names: every one the lineups below name.
        const int players = benchquick() ? 2 * kSideIds : 825;
        SpeechContent content;
        for (int i = 1; i <= players; ++i)
            content.players.push_back("Player Number" + std::to_string(i));
        content.stars.assign(kStarPitchers, SpeechContent::Star{12, 8, 0, 160, 50, 32, 1, 380});
        std::string error;
        ok = writephrasedatabase(gFolder, gFolder, content, true, error);
    }
    ~PhraseFolder() { std::filesystem::remove_all(gFolder); }
    bool ok = false;
};

// Each benchmark's speech: the phrase database from the hard disk, two lineups of 25 with a
// star pitcher on each side, a park with remarks.
struct SpeechFiles {
    SpeechFiles() {
        static const PhraseFolder folder;
        ok = folder.ok;
        initmemmansize(400, 16 << 20);
        SOUND_SetFiles({InFolder, InFolder, InFolder, InFolder}, 2);
        gMatch = MatchState{};
        MATCH_UseAreas();
        MatchLineupArea *l = LINEUP_Area();
        for (int side = 0; side < 2; ++side) {
            l->lineupCount[side] = 25;
            for (int slot = 0; slot < 25; ++slot)
                l->playerIds[side][slot] =
                    int16_t(1 + side * (benchquick() ? kSideIds : 400) + slot * 3);
            gMatch.players[side * 10 + 1].idWord = uint32_t(side ? ID_SIDE : 0u); // slot 0
        }
        GAME_SetStadium(20);
    }
    ~SpeechFiles() {
        SOUND_SetFiles({}, 0);
        restorememman();
    }
    bool ok = false;
};

void BM_RuntimeBuildTwoLineups(benchmark::State &state) {
    SpeechFiles files;
    if (!files.ok) {
        state.SkipWithError("no phrase database");
        return;
    }
    PBYP_BuildRuntimeFile(); // the files into the page cache
    for (auto _ : state)
        PBYP_BuildRuntimeFile();
}
BENCHMARK(BM_RuntimeBuildTwoLineups)->Unit(benchmark::kMillisecond);

int64_t gHandedOut = 0;

// A sound library that takes every call and is always idle: the player's own cost.
void UseIdleLibrary() {
    SoundLibrary l = SOUND_RealLibrary();
    l.init = [](int32_t, int32_t) { return 0; };
    l.songinit = [] { return 0; };
    l.streaminit = [](cdstream *, int32_t, int32_t, int32_t, uint8_t) { return 1; };
    l.streamstart = [](int32_t, int32_t) { return 1; };
    l.streamposition = [] { return 0; };
    l.openstream = [](int32_t, int32_t, uint32_t, int32_t) {
        static int fake;
        return reinterpret_cast<cdstream *>(&fake);
    };
    l.startfile = [](cdstream *, const char *) { return 1; };
    l.startat = [](cdstream *, int32_t) { return ++gHandedOut, 1; };
    l.idle = [] { return 1; };
    l.volume = [](int32_t, int32_t) { return 0; };
    l.fade = [](int32_t, int32_t, int32_t) { return 0; };
    l.finished = [](int32_t) { return 1; };
    l.streamrestore = [] { return 0; };
    l.delstream = [](cdstream *) {};
    l.restore = [] { return 0; };
    l.songrestore = [] { return 0; };
    gSoundLib = l;
}

void BM_SpeechUpdate(benchmark::State &state) {
    SpeechFiles files;
    if (!files.ok) {
        state.SkipWithError("no phrase database");
        return;
    }
    UseIdleLibrary();
    gGameOptions.speechVolume = 36864;
    SOUND_Command(1, 200000);
    PBYP_Init();
    if (!PBYP_PhraseIndex(nullptr)) {
        state.SkipWithError("speech is off");
        return;
    }
    gHandedOut = 0;
    int32_t frame = 0;
    for (auto _ : state) {
        // Now and then a comment to hand out, as in a game.
        if ((++frame & 63) == 0) {
            PBYP_QueuePhrase(2706);
            PBYP_QueuePhrase(100);
            PBYP_EndUtterance();
        }
        PBYP_Update(1);
    }
    state.counters["phrases"] = double(gHandedOut);
    state.counters["frames"] = double(frame);
    PBYP_Shutdown();
    gSoundLib = SOUND_RealLibrary();
}
BENCHMARK(BM_SpeechUpdate)->Unit(benchmark::kNanosecond);

// A commentary event with speech on: the pitch comment or the batter's introduction, built,
// queued and closed, then the player's step that hands it out.
void BM_CommentaryEvent(benchmark::State &state) {
    SpeechFiles files;
    if (!files.ok) {
        state.SkipWithError("no phrase database");
        return;
    }
    UseIdleLibrary();
    gGameOptions.speechVolume = 36864;
    SOUND_Command(1, 200000);
    PBYP_Init();
    if (!PBYP_PhraseIndex(nullptr)) {
        state.SkipWithError("speech is off");
        return;
    }
    gMatch.figBatter = &gMatch.players[1];
    gMatch.figPitcher = &gMatch.players[11];
    seedrandom(3);
    int32_t n = 0;
    for (auto _ : state) {
        if (++n & 1) {
            PBYP_SetPriority(4);
            PBYP_SetCaption("NonhitPlay");
            PBYP_NonhitPlay(1, 401, 2, 5, n % 4, n % 3, 0, 0, 0);
        } else {
            PBYP_SetPriority(1);
            PBYP_SetCaption("AnnounceBatter");
            PBYP_AnnounceBatter(1, 3, 0);
        }
        PBYP_Update(1);
        if (PBYP_Events().size() > 60000) PBYP_ClearEvents();
    }
    state.counters["phrases"] = double(gHandedOut);
    PBYP_Shutdown();
    gSoundLib = SOUND_RealLibrary();
}
BENCHMARK(BM_CommentaryEvent)->Unit(benchmark::kNanosecond);

} // namespace
