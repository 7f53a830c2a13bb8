// The phrase database of the data set: every phrase the program's tables can say has its own
// recording, the index rises, phrase 0 is silence, the hard-disk copy holds the game-independent
// recordings, and the stream reader plays one recording and stops at its end.
#include "mkdata/speechwriter.h"

#include <gtest/gtest.h>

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
#include "game/ingame/speech.h"
#include "game/ingame/spoken.h"
#include "game/league/stock.h"
#include "lib/mix/adpcm.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/snd/sndstream.h"
#include "lib/snd/soundfixture.h"
#include "lib/sys/bytes.h"
#include "lib/sys/memory.h"
#include "lib/sys/stream.h"
#include "mkdata/leaguewriter.h"
#include "mkdata/streamwriter.h"

namespace {

// Fixed content whose words the tests can spell out: name i sits at index i - 1, so index 4 is
// "Player Number5". Nothing here depends on a written league, which keeps the expected strings
// below constant.
SpeechContent MakeContent() {
    SpeechContent c;
    for (int i = 1; i <= 825; ++i)
        c.players.push_back("Player Number" + std::to_string(i));
    // Neighbouring stars get different first figures (10, 11, 12 and so on up to 18, then 10
    // again), so a lookup that takes the wrong star shows in the words.
    for (int k = 0; k < kStarPitchers; ++k)
        c.stars.push_back({10 + k % 9, 7, 0, 150 + k, 40, 31, 1, 345});
    return c;
}

// The same object for every caller, so the words a test expects come from the content the database
// was built from.
const SpeechContent &Content() {
    static const SpeechContent c = MakeContent();
    return c;
}

// Built at the first call and shared by the tests, which only read it. The check inside is an
// EXPECT because the lambda returns a value and ASSERT needs a void function; after a failed build
// the tests therefore run on whatever was filled in.
const PhraseDatabase &Database() {
    static const PhraseDatabase db = [] {
        PhraseDatabase d;
        std::string error;
        EXPECT_TRUE(buildphrasedatabase(Content(), true, d, error)) << error;
        return d;
    }();
    return db;
}

// The bytes from a phrase's offset up to the next phrase's. The last phrase works too, since the
// index has one more entry for the end. It needs a rising index, so it can't be used on the
// hard-disk copy, where phrases of the game have offset 0.
std::vector<uint8_t> Recording(const PhraseDatabase &db, int32_t p) {
    return std::vector<uint8_t>(db.archive.begin() + db.index[size_t(p)],
                                db.archive.begin() + db.index[size_t(p) + 1]);
}

// The mono IMA samples of one recording.
std::vector<int16_t> Decoded(const std::vector<uint8_t> &file) {
    std::vector<StreamChunk> chunks;
    EXPECT_TRUE(readstreamchunks(file, &chunks));
    std::vector<int16_t> out;
    for (const StreamChunk &c : chunks) {
        // Only the sound data chunks hold samples; the others are passed over.
        if (c.tag != "SCDl") continue;
        // The payload starts with the frame count in four bytes, then the predictor at 4 and the
        // step index at 6; the coded samples start at 12.
        const int32_t frames = int32_t(getle32(c.payload.data()));
        // Each chunk brings its own decoder state, so nothing carries over from the chunk before.
        SNDimachannel st[2];
        st[0].predictor = int16_t(getle16(&c.payload[4]));
        st[0].index = int16_t(getle16(&c.payload[6]));
        std::vector<int16_t> v(static_cast<size_t>(frames));
        sndimadecode(&c.payload[12], 1, 0, frames, st, v.data());
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

TEST(PhraseDatabase, EveryTablePhraseHasItsOwnRecordingAndTheIndexRises) {
    const PhraseDatabase &db = Database();
    // Phrases 0 to PHRASE_Last() make PHRASE_Last() + 1 entries, and the end of the archive is one
    // more.
    ASSERT_EQ(db.index.size(), size_t(PHRASE_Last()) + 2);
    EXPECT_EQ(db.index.back(), db.archive.size());
    for (int32_t p = 0; p <= PHRASE_Last(); ++p) {
        // Strictly less: an empty recording, or two neighbouring phrases sharing one, fails here.
        ASSERT_LT(db.index[size_t(p)], db.index[size_t(p) + 1]) << p;
        ASSERT_LE(db.index[size_t(p) + 1] - db.index[size_t(p)], kMaxRecording) << p;
    }
    // The numbers the lookups produce all lie in the catalogue, with words to say.
    std::vector<int32_t> made;
    // All 119 pairs of hits and at-bats up to 14. The first argument alternates with the hits, so
    // each pair is tried with one of its two values.
    for (int32_t n = 1; n <= 14; ++n)
        for (int32_t h = 0; h <= n; ++h)
            made.push_back(PBYP_HitsForAtBatsPhrase(h % 2, h, n));
    for (int32_t b = 0; b < 4; ++b)
        for (int32_t s = 0; s < 3; ++s)
            made.push_back(PBYP_CountPhrase(b, s));
    // The bases are one below the first number of each form of a name: 2705 + 1 is 2706. The
    // content has 825 names, so n from 826 to 840 asks for words where no player stands.
    for (int32_t n = 1; n <= 840; ++n)
        for (int32_t base : {2705, 3565, 4425})
            made.push_back(base + n);
    for (int32_t s = 0; s < kParks; ++s)
        for (int32_t i = 0; i < PBYP_StadiumPhraseCount(s); ++i)
            made.push_back(kParkFirstPhrase + PBYP_StadiumPhraseFirst(s) + i);
    for (int32_t i = 0; i < kStarPhrases; ++i)
        made.push_back(kStarFirstPhrase + i);
    made.push_back(9025);
    for (int32_t p : made) {
        ASSERT_GE(PHRASE_GroupOf(p), 0) << p;
        EXPECT_FALSE(phrasewords(p, Content()).empty()) << p;
    }
    // The list above covers what the lookups give; this goes through the catalogue's groups
    // themselves, whether or not a lookup reaches them.
    for (int32_t g = 1; g < PG_COUNT; ++g)
        for (int32_t i = 0; i < kPhraseGroups[g].count; ++i)
            EXPECT_FALSE(phrasewords(kPhraseGroups[g].first + i, Content()).empty())
                << g << " " << i;
}

// Offsets into the names count from zero, so 2706 + 4 is the fifth player. The three forms differ
// in more than punctuation: the one from 4426 says only the last name.
TEST(PhraseDatabase, WordsOfNamesNumbersAndStars) {
    const SpeechContent &c = Content();
    EXPECT_EQ(phrasewords(2706 + 4, c), "Player Number5,");
    EXPECT_EQ(phrasewords(4426 + 4, c), "Number5");
    EXPECT_EQ(phrasewords(3566 + 4, c), "Player Number5.");
    EXPECT_EQ(phrasewords(2706 + 825, c), "the newcomer,");
    EXPECT_EQ(phrasewords(PBYP_HitsForAtBatsPhrase(0, 3, 7), c), "three for seven.");
    EXPECT_EQ(phrasewords(PBYP_CountPhrase(3, 2), c), "three and two.");
    EXPECT_EQ(phrasewords(PHRASE_Number(PG_SCORE, 14), c), "seven to two.");
    EXPECT_EQ(phrasewords(PHRASE_Number(PG_MARGIN, 9), c), "by nine runs.");
    // The first star's first remarks, from his figures.
    EXPECT_EQ(phrasewords(7095, c), "Player Number1 went 10 and 7 last season.");
    // The earned run average is held in hundredths: 345 is spoken as 3 point 45.
    EXPECT_EQ(phrasewords(7096, c),
              "He finished last year with an earned run average of 3 point 45.");
    // Five numbers on is the second star, whose first figure is 10 + 1 = 11. He is player 4, so a
    // star's place in the list is not his player number.
    EXPECT_EQ(phrasewords(7100, c), "Player Number4 went 11 and 7 last season.");
}

TEST(PhraseDatabase, PhraseZeroIsAFifthOfASecondOfSilence) {
    const std::vector<int16_t> zero = Decoded(Recording(Database(), 0));
    EXPECT_EQ(zero.size(), size_t(kSpeechRate / 5));
    for (int16_t s : zero)
        ASSERT_EQ(s, 0);
    // A spoken name must be loud, or a builder or decoder that gives only zeros would pass the
    // silence check above.
    const std::vector<int16_t> name = Decoded(Recording(Database(), 2706));
    int32_t peak = 0;
    for (int16_t s : name)
        peak = std::max(peak, std::abs(int32_t(s)));
    EXPECT_GT(peak, 1000);
}

TEST(PhraseDatabase, TheHardDiskCopyHoldsWhatDoesNotDependOnTheGame) {
    const PhraseDatabase &db = Database();
    PhraseDatabase rt;
    buildruntimecopy(db, rt);
    EXPECT_LT(rt.archive.size(), size_t(kRuntimeBaseSize));
    EXPECT_EQ(rt.index.size(), db.index.size());
    for (int32_t p = 0; p <= PHRASE_Last(); ++p) {
        // Phrase 0 is kept out of this branch so that its silence is compared byte for byte: the
        // phrases of the game all point at it.
        if (p && phraseofgame(p)) {
            EXPECT_EQ(rt.index[size_t(p)], 0u) << p; // phrase 0's silence until a game's build
            continue;
        }
        // The length comes from the full database, because offsets in the copy don't rise from
        // phrase to phrase.
        const std::vector<uint8_t> want = Recording(db, p);
        ASSERT_LE(rt.index[size_t(p)] + want.size(), rt.archive.size()) << p;
        ASSERT_EQ(std::memcmp(&rt.archive[rt.index[size_t(p)]], want.data(), want.size()), 0) << p;
    }
    // The edges of the ranges: 2706 is the first name and 5265 the last (4425 + 840), while 7094
    // lies just before the first star's 7095.
    EXPECT_TRUE(phraseofgame(2706) && phraseofgame(5265) && phraseofgame(7095) &&
                phraseofgame(7529));
    EXPECT_FALSE(phraseofgame(9025) || phraseofgame(1) || phraseofgame(7094));
}

// (The database built once for the test's process, as the other tests read it: building it
// takes the sanitizer build about as long as the rest of the test.)
TEST(PhraseDatabase, FilesAreWrittenWithTheBasePadded) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("phrasedb" + std::to_string(std::random_device{}()));
    std::string error;
    ASSERT_TRUE(savephrasedatabase((dir / "cd").string(), (dir / "hd").string(), Database(), error))
        << error;
    // The recordings alone take less than this, so the exact size shows the padding.
    EXPECT_EQ(std::filesystem::file_size(dir / "hd" / "zpbyprt.big"), kRuntimeBaseSize);
    EXPECT_EQ(std::filesystem::file_size(dir / "cd" / "zpbypdat.off"),
              (size_t(PHRASE_Last()) + 2) * 4);
    EXPECT_EQ(std::filesystem::file_size(dir / "cd" / "zpbypdat.big"), Database().archive.size());
    std::filesystem::remove_all(dir);
}

// The stream reader started at a recording plays it and ends there: nothing of the next one.
class PhrasePlayback : public SoundStarted {};

TEST_F(PhrasePlayback, ARecordingPlaysAloneThroughTheStreamReader) {
    ASSERT_GT(initmemmansize(400, 16 << 20), 0);
    const PhraseDatabase &db = Database();
    const int32_t p = 2706 + 41;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("phraseplay" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // The archive from the recording's offset on, as a stream started there reads it.
    const std::string path = (dir / "tail.big").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(db.archive.data() + db.index[size_t(p)]),
               std::streamsize(db.archive.size() - db.index[size_t(p)]));
    sndmixintegerset = false;
    ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
    cdstream *reader = opencdstream(200000, 2048, 0, 1);
    ASSERT_NE(reader, nullptr);
    purgestartstreamcode13(reader, path.c_str());
    ASSERT_GE(SNDstreaminit(reader, 40, 200, 200000, 0), 1);
    const int32_t h = SNDstreamstart(15, 127);
    ASSERT_GE(h, 0);
    sndcapturetake();
    // The test moves the clock and runs the system task itself; the short real sleep gives other
    // threads time to work. The limit on passes turns a stream that never finishes into a failure
    // instead of a hang.
    for (int i = 0; i < 1500 && SNDfinished(h) != 1; ++i) {
        plat::advance(10);
        systemtask(0);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(SNDfinished(h), 1);
    const std::vector<uint8_t> heard = sndcapturetake();
    // What was heard: the recording's sound, at the output's rate, and no more.
    int32_t last = -1;
    // Finds the last sample that isn't zero, so silence at the end doesn't count. If nothing was
    // heard, last stays -1 and the length is 0, which fails the lower bound below.
    for (size_t i = 0; i + 1 < heard.size(); i += 2)
        if (int16_t(heard[i] | heard[i + 1] << 8) != 0) last = int32_t(i / 2);
    const double seconds = double(last + 1) / double(snd.rate) / 2.0; // stereo output
    const double own = double(Decoded(Recording(db, p)).size()) / kSpeechRate;
    const double next = double(Decoded(Recording(db, p + 1)).size()) / kSpeechRate;
    // The lower bound is loose because a recording's own quiet end is not counted in what was
    // heard.
    EXPECT_GT(seconds, own * 0.8);
    EXPECT_LT(seconds, own + 0.1) << "the next recording (" << next << " s) must not follow";
    // The sound side is shut down before the reader it streams from is deleted, and the memory
    // manager goes last.
    SNDstreamrestore();
    SNDrestore();
    delstream(reader);
    restorememman();
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

// The words come from the written league: every player's name, and each star's figures those
// of a pitcher who pitched last season.
TEST(PhraseContent, NamesAndStarFiguresComeFromTheLeague) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("phrasecontent" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    ASSERT_GT(initmemmansize(400, 8 << 20), 0);
    ASSERT_EQ(WriteLeagueData(dir.string()), "");
    // The league in memory is freed before its memory manager, and both are gone before the
    // content is loaded, so the names below can only come from the file.
    STOCK_Free();
    restorememman();
    SpeechContent c;
    std::string error;
    ASSERT_TRUE(loadspeechcontent((dir / "zplayers.att").string(), c, error)) << error;
    ASSERT_EQ(c.players.size(), 825u);
    for (const std::string &name : c.players)
        EXPECT_NE(name.find(' '), std::string::npos) << name;
    ASSERT_EQ(c.stars.size(), size_t(kStarPitchers));
    for (const SpeechContent::Star &s : c.stars) {
        EXPECT_GT(s.games, 0);
        EXPECT_GT(s.strikeouts, 0);
        // In hundredths again: between 1.00 and 9.00.
        EXPECT_GT(s.era100, 100);
        EXPECT_LT(s.era100, 900);
    }
    EXPECT_EQ(phrasewords(2706, c), c.players[0] + ",");
    std::filesystem::remove_all(dir);
}

} // namespace
