/*
 * Runs the song sequencer on the virtual clock and checks what its calls return, which track
 * states follow and how many notes sound. Each test writes a short song, registers it against a
 * generated bank, starts it on a track and advances time in server steps. The order is fixed:
 * sound, then the song player, then the bank, since a song is added under a bank's id. In these
 * tests a track's status reads 3 while it plays, 6 while it fades and 2 once it has ended or been
 * stopped.
 */
#include "lib/snd/sndsong.h"

#include "lib/snd/sndbank.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/snddriver.h"
#include "lib/sys/archive.h"
#include "mkdata/bankwriter.h"
#include "mkdata/songwriter.h"
#include "soundfixture.h"

#include <list>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A bank of eight looped tones, patch p at split volume 40 + 10 p.
Bytes toneBank() {
    BankSample m;
    m.frames = 2205;
    m.loopstart = 0;
    m.loopend = 2204;
    m.data.resize(2 * 2205, 0);
    for (size_t i = 0; i < 2205; ++i)
        m.data[2 * i + 1] = uint8_t(i % 7 == 0 ? 0x10 : 0x08);
    std::vector<BankPatch> patches;
    for (int p = 0; p < 8; ++p) {
        BankPatch patch;
        BankSplit s;
        // Patch 3 gets 70, which the drum test looks for as a channel level; patch 7 gets 110,
        // still inside int8_t.
        s.volume = int8_t(40 + 10 * p);
        s.envelope = {{-1, 127}, {5, 0}};
        s.releasestage = 1;
        patch.splits.push_back(s);
        patches.push_back(patch);
    }
    return writebank(patches, {m});
}

class SoundSongs : public SoundStarted {
protected:
    // The banks' spoken calls are spoken by worker processes, started before sound's threads.
    static void SetUpTestSuite() { makecalls(); }
    void SetUp() override {
        SoundStarted::SetUp();
        ASSERT_EQ(SNDinit(-1, SND_DRIVER_CAPTURE), 0);
        ASSERT_EQ(SNDsonginit(), 0);
        EXPECT_EQ(SNDsonginit(), SNDERR_ACTIVE);
        bank = toneBank();
        ASSERT_EQ(SNDbankadd(&id, bank.data(), uint32_t(bank.size())), 8);
    }
    void TearDown() override {
        SNDrestore();
        SoundStarted::TearDown();
    }
    // Callers pass temporaries, so the song is copied into the list and the library gets the
    // copy's address, which stays put while later songs are added.
    int32_t add(const Bytes &song, int32_t drum = -1) {
        songs.push_back(song);
        return SNDsongadd(id, drum, songs.back().data(), uint32_t(song.size()));
    }
    Bytes bank;
    int32_t id = -1;
    std::list<Bytes> songs;
};

} // namespace

TEST_F(SoundSongs, SeventeenthPlayAndRemoval) {
    const int32_t h = add(writesong({noteon(0, 60, 100, 200), endoftrack()}));
    ASSERT_EQ(h, 256);
    EXPECT_EQ(SNDsongadd(id, -1, "XXXX", 4), SNDERR_FORMAT);
    EXPECT_EQ(SNDsongadd(7, -1, songs.back().data(), 8), SNDERR_ARGUMENT);
    for (int t = 0; t < SNDTRACKS; ++t)
        EXPECT_EQ(SNDsongplay(h, -1, -1), t);
    EXPECT_EQ(SNDsongplay(h, -1, -1), SNDERR_FULL);
    EXPECT_EQ(SNDsongremove(h), SNDERR_ACTIVE) << "tracks still play it";
    EXPECT_EQ(SNDsongplay(h + 1, -1, -1), SNDERR_ARGUMENT);
    // The argument is track 3; the expected 3 is the playing status.
    EXPECT_EQ(SNDsongstatus(3), 3);
    SNDsongstopall();
    EXPECT_EQ(SNDsongremove(h), 0);
    EXPECT_EQ(SNDsongremove(h), SNDERR_ARGUMENT);
}

TEST_F(SoundSongs, FullNoteSlotsDropTheNote) {
    std::vector<SongEvent> e;
    // Seventeen keys, 40 to 56, start with no wait between them, one more than the 16 notes that
    // can sound. The controller's wait of 50 keeps the track from ending before the check.
    for (uint8_t k = 0; k < 17; ++k)
        e.push_back(noteon(0, uint8_t(40 + k), 100, 0));
    e.push_back(controller(0, 7, 100, 50));
    e.push_back(endoftrack());
    const int32_t t = SNDsongplay(add(writesong(e)), -1, -1);
    ASSERT_GE(t, 0);
    steps(3);
    EXPECT_EQ(sndsongnotes(), 16);
    EXPECT_EQ(SNDsongstatus(t), 3) << "the song goes on";
}

TEST_F(SoundSongs, LoopValueTwoPlaysThreeTimes) {
    const Bytes song = writesong({controller(0, 20, 0), noteon(0, 60, 100, 2), noteoff(0, 60, 2),
                                  controller(0, 30, 2), endoftrack()});
    const int32_t t = SNDsongplay(add(song), -1, -1);
    ASSERT_GE(t, 0);
    int notes = 0, last = 0;
    for (int i = 0; i < 40; ++i) {
        steps(1);
        const int now = sndsongnotes();
        // A rise in the count marks a new note. It shows only because the wait after each note off
        // lets the count fall first. A loop value of 2 means two jumps back, so 1 + 2 = 3 passes.
        if (now > last) ++notes;
        last = now;
    }
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(SNDsongstatus(t), 2) << "then the end of the track";
}

TEST_F(SoundSongs, FadeToMinusOneStops) {
    const int32_t t = SNDsongplay(add(writesong({noteon(0, 60, 100, 250), endoftrack()})), -1, -1);
    steps(2);
    EXPECT_EQ(SNDsongfade(t, 100, -1), 256);
    EXPECT_EQ(SNDsongstatus(t), 6);
    steps(100); // a step of -1 each step (127 / 100 rounded toward zero)
    EXPECT_EQ(SNDsongstatus(t), 6);
    // At 1 a step the volume has gone from 127 to 27 by now, so the last 27 steps fall inside
    // these 40.
    steps(40);
    EXPECT_EQ(SNDsongstatus(t), 2) << "stopped when the volume reached 0";
    EXPECT_EQ(sndsongnotes(), 0);
}

TEST_F(SoundSongs, DrumChannelPlaysThePatchOfTheKey) {
    // On channel 9 with a drum bank the key is the patch number, so key 3 picks patch 3; velocity
    // 127 leaves its volume unscaled.
    const Bytes song = writesong({noteon(9, 3, 127, 100), endoftrack()});
    const int32_t t = SNDsongplay(add(song, id), -1, -1);
    ASSERT_GE(t, 0);
    steps(2);
    int32_t found = -1;
    for (int i = 0; i < SNDCHANNELS; ++i)
        if (sndchannels[i].state != 0) found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(sndchannels[found].level, 70) << "patch 3 (split volume 70) at full velocity";
    EXPECT_EQ(sndchannels[found].basepitch, 0) << "at key 60, its root";
}

TEST_F(SoundSongs, StoppingTwiceIsSafe) {
    const int32_t h = add(writesong({noteon(0, 60, 100, 200), endoftrack()}));
    const int32_t t = SNDsongplay(h, -1, -1);
    steps(2);
    EXPECT_EQ(SNDsongstop(t), h);
    EXPECT_EQ(SNDsongstop(t), SNDERR_ACTIVE);
    EXPECT_EQ(SNDsongstop(5), SNDERR_ACTIVE) << "a track never used";
    EXPECT_EQ(SNDsongremove(h), 0) << "its count is 0, not -1";
    // Track numbers run from 0 to 15, so 16 is a bad argument, while the unused track 5 is merely
    // not active.
    EXPECT_EQ(SNDsongstop(16), SNDERR_ARGUMENT);
}

TEST_F(SoundSongs, AZeroWaitLoopIsBounded) {
    // Loop start and an endless loop end with no wait between: the step must end.
    const Bytes song = writesong({controller(0, 20, 0), controller(0, 30, 200), endoftrack()});
    const int32_t t = SNDsongplay(add(song), -1, -1);
    ASSERT_GE(t, 0);
    steps(5);
    EXPECT_EQ(SNDsongstatus(t), 3);
    SNDsongstop(t);
    // A song cut short ends its track at the data's end.
    Bytes cut = writesong({noteon(0, 60, 100, 0), noteon(0, 62, 100, 0)});
    cut.resize(cut.size() - 2);
    const int32_t u = SNDsongplay(add(cut), -1, -1);
    steps(3);
    EXPECT_EQ(SNDsongstatus(u), 2);
}

// The effect archive the data set writes: every entry a song the sequencer plays on a written
// bank.
TEST_F(SoundSongs, EveryWrittenEffectPlays) {
    // This buffer is a local and goes when the body returns, before TearDown shuts sound down, so
    // the bank has to be removed by hand at the end.
    Bytes club = makesoundbank("ABNY");
    int32_t clubid = -1;
    ASSERT_EQ(SNDbankadd(&clubid, club.data(), uint32_t(club.size())), 8);
    for (auto &[name, song] : makeeffectsongs()) {
        songs.push_back(song);
        const int32_t h = SNDsongadd(clubid, -1, songs.back().data(), uint32_t(song.size()));
        ASSERT_GT(h, 0) << name;
        const int32_t t = SNDsongplay(h, -1, -1);
        ASSERT_GE(t, 0) << name;
        steps(2);
        EXPECT_GE(sndsongnotes(), 1) << name;
        steps(400);
        EXPECT_EQ(SNDsongstatus(t), 2) << name << " ends";
        EXPECT_EQ(SNDsongremove(h), 0);
    }
    EXPECT_EQ(SNDbankremove(clubid), 0); // before its memory goes
}
