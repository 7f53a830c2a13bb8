/*
 * Turns numbered commands into effects, crowd noise, music and speech. SOUND_Command records each
 * command and then dispatches it: command 1 starts the library, command 3 loads a team's bank and
 * effect archive, and play commands look an effect up by name and play it as a song. Music and
 * speech share a single disk stream, so opening one closes the other. The state sits in gSound,
 * where soundOn gates the named effects and outputOn gates streams, so command 1 must come before
 * any bank or stream. SOUND_MusicService, called each frame, moves the music on after a pause.
 */
#include "game/ingame/sound.h"

#include "game/league/options.h"
#include "game/play/matchstate.h"
#include "game/present/presentrand.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndbank.h"
#include "lib/snd/sndchan.h"
#include "lib/snd/sndsong.h"
#include "lib/snd/sndstream.h"
#include "lib/sys/archive.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/loadfile.h"
#include "lib/sys/memory.h"
#include "lib/sys/stream.h"
#include "lib/sys/timer.h"

#include <cstdio>
#include <cstring>

// The order is the team index. The codes also build file names: index 2 loads ZSNDCALD.GEN for the
// bank and ZSNDCALD.VIV for the effects.
#define TEAMCODES                                                                                  \
    "ABNY", "BRKS", "CALD", "DUNE", "ELMS", "FALC", "GRAN", "HARB", "IRON", "JAYS", "KEYS",        \
        "LAKE", "MESA", "NORT", "OAKS", "PINE", "QUAR", "RIVR", "SAGE", "TIDE", "UNIO", "VALE",    \
        "WOLV", "XPRS", "YARD", "ZEPH", "BAYS", "COMT", "DELT", "EMBR"
// Joins adjacent string literals, so c must be a literal: "CALD" gives "ZSTFCALD.ASF". That is why
// the music entries below spell the codes out again.
#define TEAMTUNE(c) "ZSTF" c ".ASF"

// Position is meaning here, so inserting a name shifts everything after it. Effect 37 is entry 34
// + 37 = 71, "time"; team 2's music is stream 10, entry 114 + 10 = 124.
const char *const SoundNameTable[kSoundNames] = {
    // 0..33: team sound codes; the two all-star teams repeat 29's, 32 repeats 25's.
    TEAMCODES, "EMBR", "EMBR", "ZEPH", "FRNT",
    // 34..113: effects 0..79.
    "bounce", "bunt", "catch1", "catch2", "changdir", "collide", "fence", "hit1", "hit1line",
    "hit2bgun", "hit3bgun", "hitpop", "hitshit", "oof", "pitch", "slide", "swing", "throw",
    "bigbean", "applaus1", "applaus2", "applaus3", "boo", "crwoh1", "crwdoh2", "aah1", "cheer1",
    "cheer2", "bigcheer", "homerock", "out", "safe", "stee", "streike", "strike", "strike2",
    "stk3out", "time", "yerout", "playball", "updown", "accept", "chargea", "chargeb", "gotgo",
    "unique1", "unique2", "heckle1", "heckle2", "vendor1", "vendor2", "firewrk1", "firewrk2",
    "firewrk3", "firewrk4", "rd1", "rd2", "rd3", "rd4", "rd5", "rd6", "rd7", "rd8", "rd9", "rd10",
    "updown", "leftrite", "select", "start", "square", "x", "circle", "triangle", "boxin", "boxout",
    "flash", "helpopen", "helpclos", "logo", "playtree",
    // 114..121: streams 0..7.
    "zmenu01.asf", "zmenu02.asf", "zmenu03.asf", "placeholder", "zmenu06.asf", "zmenu07.asf",
    "placeholder", "zpbypdat.big",
    // 122..157: streams 8 + t, team t's music (the clubs 0..29 have their own).
    TEAMTUNE("ABNY"), TEAMTUNE("BRKS"), TEAMTUNE("CALD"), TEAMTUNE("DUNE"), TEAMTUNE("ELMS"),
    TEAMTUNE("FALC"), TEAMTUNE("GRAN"), TEAMTUNE("HARB"), TEAMTUNE("IRON"), TEAMTUNE("JAYS"),
    TEAMTUNE("KEYS"), TEAMTUNE("LAKE"), TEAMTUNE("MESA"), TEAMTUNE("NORT"), TEAMTUNE("OAKS"),
    TEAMTUNE("PINE"), TEAMTUNE("QUAR"), TEAMTUNE("RIVR"), TEAMTUNE("SAGE"), TEAMTUNE("TIDE"),
    TEAMTUNE("UNIO"), TEAMTUNE("VALE"), TEAMTUNE("WOLV"), TEAMTUNE("XPRS"), TEAMTUNE("YARD"),
    TEAMTUNE("ZEPH"), TEAMTUNE("BAYS"), TEAMTUNE("COMT"), TEAMTUNE("DELT"), TEAMTUNE("EMBR"),
    "zmenu01.asf", "zmenu01.asf", "zmenu01.asf", "zmenu01.asf", "zmenu01.asf", "zmenu01.asf"};

void (*gSoundWaitWhileInactive)() = nullptr;

namespace {

// Zero is a real team and a real stream number, so the fields that report what was asked for start
// at -1, meaning none; everything else starts at zero.
SoundState gSound = [] {
    SoundState s{};
    s.bank = s.music = s.lastCode = s.lastValue = -1;
    return s;
}();

constexpr uint32_t kSoundMemType = 0x20;
// The wait for a stream's fade to end before it is torn down: the fade takes 0.75 s; a stream
// that never reports the end is given up after two seconds.
constexpr int32_t kCloseWaitTicks = 200;

int32_t startfile(cdstream *stream, const char *name) {
    return purgestartstreamcode13q(stream, name);
}

void waitinactive() {
    if (gSoundWaitWhileInactive) gSoundWaitWhileInactive();
}

// Takes things down from user to used: songs stop, their handles are removed, and only then is the
// archive holding their data freed. The bank is likewise removed from the library before its
// memory goes. After a partial load the null and zero checks skip whatever was not there.
void freebank() {
    SoundLibrary &l = gSoundLib;
    l.songstopall();
    // Gives the stopped songs ten ticks before everything else is stopped; without a running timer
    // there are no ticks to wait for.
    if (TIMERHZ.load() > 0) waitticks(10);
    l.stopall();
    for (int32_t i = 0; i < gSound.effectCount; ++i)
        l.songremove(gSound.effects[i].songHandle);
    if (gSound.effectArchive) purgemem(gSound.effectArchive);
    if (gSound.effects) purgemem(gSound.effects);
    gSound.effectArchive = nullptr;
    gSound.effects = nullptr;
    gSound.effectArchiveSize = 0;
    gSound.effectCount = 0;
    if (gSound.bankBlock) l.bankremove(gSound.bankId);
    if (gSound.bankBlock) purgemem(gSound.bankBlock);
    gSound.bankBlock = nullptr;
    gSound.bankId = 0;
    gSound.soundOn = 0;
}

// Loads in two stages, bank first and then effect archive. soundOn is set only when both are in
// place, so a failure in between leaves named effects silent.
void loadbank(int32_t team) {
    SoundLibrary &l = gSoundLib;
    // An unknown team falls back to team 0's sounds rather than reading past the codes in the name
    // table.
    if (team < 0 || team >= kSoundTeamCodes) team = 0;
    if (gSound.soundOn) freebank();
    char name[32];
    std::snprintf(name, sizeof name, "ZSND%s.GEN", SoundNameTable[team]);
    void *file = loadfiletomem0(SOUND_FilePath(0, name), kSoundMemType);
    if (!file) return;
    // lastloadedsize describes the latest load only, so it must be read before the archive is
    // loaded further down.
    const uint32_t filebytes = uint32_t(lastloadedsize);
    const int32_t added = l.bankadd(&gSound.bankId, file, filebytes);
    if (added < 0) {
        purgemem(file);
        return;
    }
    gSound.bankBlock = file;
    if (added == 7) {
        // Every patch went to hardware buffers: only the header need stay.
        const int32_t size = l.bankheadersize(gSound.bankId);
        // If the smaller block can't be had, the whole file simply stays as the bank block; the
        // bank works either way.
        void *header = size > 0 ? safereservemem0("bhdr", size, kSoundMemType) : nullptr;
        // The header is copied out while the file is still in memory; freeing the file first would
        // leave nothing to copy.
        if (header) {
            l.bankheadercopy(header, gSound.bankId);
            purgemem(file);
            gSound.bankBlock = header;
        }
    }

    std::snprintf(name, sizeof name, "ZSND%s.VIV", SoundNameTable[team]);
    void *archive = loadfiletomem0(SOUND_FilePath(0, name), kSoundMemType);
    if (!archive) return; // the bank stays for the crowd's patches; effects are silent
    const uint32_t size = uint32_t(lastloadedsize);
    const uint32_t count = bigentrycount(archive, size);
    EffectRecord *records = nullptr;
    if (count > 0) {
        records = static_cast<EffectRecord *>(
            safereservemem0("mhnd", int32_t(count * sizeof(EffectRecord)), kSoundMemType));
        // Without room for the records the archive is useless and is freed, but the bank stays
        // loaded.
        if (!records) {
            purgemem(archive);
            return;
        }
    }
    gSound.effectArchive = archive;
    gSound.effectArchiveSize = size;
    gSound.effects = records;
    gSound.effectCount = 0;
    // effectCount grows only after a record is complete, so a break at a bad entry keeps the ones
    // before it, and freebank removes exactly the songs that were added.
    for (uint32_t i = 0; i < count; ++i) {
        EffectRecord &r = records[gSound.effectCount];
        char entry[64];
        if (!bigentryname(archive, size, int32_t(i), entry, sizeof entry)) break;
        size_t n = 0;
        // Stops at the first dot or after 12 characters, which leaves room for the closing zero in
        // the 13-byte name.
        while (entry[n] && entry[n] != '.' && n < sizeof r.name - 1)
            ++n;
        std::memcpy(r.name, entry, n);
        r.name[n] = 0;
        uint32_t offset = 0, bytes = 0;
        if (!locatebigentrya(archive, size, nullptr, int32_t(i), &offset, &bytes, 0)) break;
        // Compares with size - offset because offset + bytes could wrap round. With size 1,000 and
        // offset 900, an entry of 200 bytes fails, as only 100 remain.
        if (offset > size || bytes > size - offset) break;
        // Points into the archive block rather than at a copy, so the archive must outlive the
        // records and their songs.
        r.data = static_cast<const uint8_t *>(archive) + offset;
        r.size = bytes;
        r.songHandle = l.songadd(gSound.bankId, -1, r.data, bytes);
        ++gSound.effectCount;
    }
    gSound.soundOn = 1;
}

int32_t inagame() {
    return gMatch.playMode == PLAYMODE_GAME;
}

// A command's random value, from the presentation's own stream: the library's generator is
// the game's (the frame loop seeds it and the game draws from it), and a machine with sound
// draws here while one without does not, so two machines of one game would part.
uint32_t draw() {
    return gSound.soundOn ? PRESENT_Random() : 0;
}

// A pick of n among equals from the low four bits of r.
int32_t pick(uint32_t r, int32_t n) {
    // Scales 0..15 onto 0..n-1 without a division. For n = 3, the values 0..5 give 0, 6..10 give 1
    // and 11..15 give 2, so the shares are only nearly equal. Above 16, some picks could not come
    // up.
    return int32_t(((r & 15) * uint32_t(n)) >> 4);
}

// Cycles through 0, 1 and 2, the first three streams of the name table.
void nextmusictrack() {
    gMatch.musicTrack = uint8_t(gMatch.musicTrack + 1 >= 3 ? 0 : gMatch.musicTrack + 1);
}

} // namespace

// The entries are called without a null check, so a member added to SoundLibrary must be set here
// as well.
SoundLibrary SOUND_RealLibrary() {
    SoundLibrary l{};
    l.init = SNDinit;
    l.restore = SNDrestore;
    l.songinit = SNDsonginit;
    l.songrestore = SNDsongrestore;
    l.bankadd = SNDbankadd;
    l.bankheadersize = SNDbankheadersize;
    l.bankheadercopy = SNDbankheadercopy;
    l.bankremove = SNDbankremove;
    l.songadd = SNDsongadd;
    l.songremove = SNDsongremove;
    l.songplay = SNDsongplay;
    l.songstopall = SNDsongstopall;
    l.stopall = SNDstopall;
    l.volume = SNDvolume;
    l.fade = SNDfade;
    l.finished = SNDfinished;
    l.playsetdef = SNDplaysetdef;
    l.play = SNDplay;
    l.streaminit = SNDstreaminit;
    l.streamstart = SNDstreamstart;
    l.streamrestore = SNDstreamrestore;
    l.streamposition = SNDstreamposition;
    l.openstream = opencdstream;
    l.delstream = delstream;
    l.startfile = startfile;
    l.startat = startstreamcode16;
    l.idle = streamidle;
    return l;
}

SoundLibrary gSoundLib = SOUND_RealLibrary();

const SoundState &SOUND_State() {
    return gSound;
}

// Scales a 16.16 fraction to 0..127 with rounding: 65,536 gives 127 and 32,768 gives 64. The
// product is taken in 64 bits so a large volume can't overflow it.
int32_t SOUND_Level(uint32_t volume) {
    return int32_t((uint64_t(volume) * 127 + 32768) >> 16);
}
int32_t SOUND_EffectsLevel() {
    return SOUND_Level(gGameOptions.effectsVolume);
}
int32_t SOUND_CrowdLevel() {
    // The crowd sits at about 0.74 of its own option's level, so full volume gives 94 rather than
    // 127.
    return int32_t((int64_t(SOUND_Level(gGameOptions.crowdVolume)) * 48496 + 32768) >> 16);
}
int32_t SOUND_MusicLevel() {
    return SOUND_Level(gGameOptions.musicVolume);
}
int32_t SOUND_SpeechLevel() {
    return SOUND_Level(gGameOptions.speechVolume);
}

// Matching by name lets archives hold their effects in any order. Two numbers with one name, such
// as 40 and 65 ("updown"), find the same record. A missing name or an out-of-range k gets the
// first record; null comes back only when there are no records.
const EffectRecord *SOUND_FindEffect(int32_t k) {
    if (gSound.effectCount <= 0 || !gSound.effects) return nullptr;
    if (k >= 0 && k < kSoundEffects) {
        const char *want = SoundNameTable[kSoundEffectBase + k];
        for (int32_t i = 0; i < gSound.effectCount; ++i)
            if (!std::strcmp(gSound.effects[i].name, want)) return &gSound.effects[i];
    }
    return &gSound.effects[0];
}

// Returns -1 when no bank is loaded or no record exists, otherwise whatever the library's songplay
// returns.
int32_t SOUND_PlayEffectAt(int32_t k, int32_t volume) {
    if (!gSound.soundOn) return -1;
    const EffectRecord *r = SOUND_FindEffect(k);
    if (!r) return -1;
    return gSoundLib.songplay(r->songHandle, -1, volume);
}
int32_t SOUND_PlayEffect(int32_t k) {
    return SOUND_PlayEffectAt(k, SOUND_EffectsLevel());
}
int32_t SOUND_PlayCrowdEffect(int32_t k) {
    return SOUND_PlayEffectAt(k, SOUND_CrowdLevel());
}

int32_t SOUND_PlayPatch(int32_t bank, int32_t patch, int32_t value) {
    SNDplayparams p{};
    // The defaults fill the whole record, so they must come before the fields set below or they
    // would overwrite them.
    gSoundLib.playsetdef(&p);
    p.patch = patch;
    p.bank = int8_t(bank);
    p.volume = int8_t(value);
    p.effect0 = 0;
    return gSoundLib.play(&p);
}

// Does nothing without an open stream, so callers need not check first. It can block for up to
// kCloseWaitTicks ticks while the fade runs.
void SOUND_CloseStream() {
    if (!gSound.streamOpen) return;
    SoundLibrary &l = gSoundLib;
    l.fade(gSound.streamHandle, 75, -1);
    // The fade ends in the server; a stream that never reports it is not waited on for ever.
    for (int32_t waited = 0; !l.finished(gSound.streamHandle) && waited < kCloseWaitTicks;
         ++waited) {
        systemtask(0);
        // With no timer running, waitticks has nothing to count, so the stream is torn down at
        // once.
        if (TIMERHZ.load() <= 0) break;
        waitticks(1);
    }
    // The library lets go of the stream before the reader that feeds it is deleted.
    l.streamrestore();
    if (gSound.stream) l.delstream(gSound.stream);
    gSound.stream = nullptr;
    gSound.streamOpen = 0;
}

// The current stream is closed before n is checked, so even a bad number or a failed open ends
// what was playing. streamOpen is set only once the new stream has started.
void SOUND_OpenStream(int32_t n) {
    SOUND_CloseStream();
    // Without sound output a stream would only keep the reader busy.
    if (!gSound.outputOn) return;
    const char *name;
    if (n == SOUNDSTREAM_SPEECH) {
        name = SOUND_SpeechMode() == 2 ? SOUND_FilePath(3, "zpbyprt.big")
                                       : SOUND_FilePath(2, "zpbypdat.big");
    } else {
        // Stream numbers run from 0 to 43, that is 158 names less the 114 before the streams.
        if (n < 0 || n >= kSoundNames - kSoundStreamBase) return;
        name = SOUND_FilePath(1, SoundNameTable[kSoundStreamBase + n]);
    }
    SoundLibrary &l = gSoundLib;
    setstreamblocks(32);
    gSound.stream = l.openstream(int32_t(gSound.streamBufferSize), 2048, kSoundMemType, 0);
    if (!gSound.stream) return;
    l.startfile(gSound.stream, name);
    l.streaminit(gSound.stream, 40, 200, int32_t(gSound.streamBufferSize), 1);
    // Each stream starts at the speech level; music is moved to its own level below, once the
    // handle exists.
    gSound.streamHandle = l.streamstart(15, SOUND_SpeechLevel());
    gSound.streamOpen = 1;
    if (TIMERHZ.load() > 0) waitticks(4);
    if (n != SOUNDSTREAM_SPEECH) l.volume(gSound.streamHandle, SOUND_MusicLevel());
}

// An idle reader is not enough: the library's stream position must also be down to 1 or less
// before the stream counts as finished.
int32_t SOUND_StreamIdle() {
    if (!gSoundLib.idle()) return 0;
    const int32_t buffered = gSoundLib.streamposition();
    return buffered <= 1 ? 1 : 0;
}

// Works in two steps across frames. When the stream runs dry it sets a deadline seven seconds
// ahead, and a later call that finds the deadline passed closes the stream and opens another
// track. The system tasks run even when no music is on.
void SOUND_MusicService() {
    systemtask(0);
    if (!gSound.musicOn || !gSound.streamOpen) return;
    if (gSound.musicDeadline > 0) {
        // The signed difference keeps the comparison right when the tick counter wraps between the
        // two values.
        if (int32_t(timerticks() - uint32_t(gSound.musicDeadline)) < 0) return;
        gSound.musicDeadline = 0;
        nextmusictrack();
        SOUND_Command(SOUNDCMD_NEXTMUSIC);
        SOUND_Command(SOUNDCMD_FEMUSIC, gMatch.musicTrack);
    } else if (SOUND_StreamIdle()) {
        // Falls back to 100 ticks a second when the timer is not running, giving a pause of 700
        // ticks.
        const int32_t hz = TIMERHZ.load() > 0 ? TIMERHZ.load() : 100;
        gSound.musicDeadline = int32_t(timerticks() + uint32_t(7 * hz));
        // Zero means no deadline is pending, so a sum that lands on zero is moved to 1.
        if (gSound.musicDeadline == 0) gSound.musicDeadline = 1;
    }
}

void SOUND_Command(int32_t code, int32_t a1, int32_t a2, int32_t) {
    // The bookkeeping comes before the dispatch and happens even if nothing can be heard. The
    // dispatch itself tests soundOn and outputOn, not these reported values.
    ++gSound.commands;
    gSound.lastCode = code;
    gSound.lastValue = a1;
    if (code == 2 || code == 4) {
        gSound.on = false;
        gSound.music = -1;
    }
    if (code == 3) gSound.bank = a1;
    if (code == 1009) gSound.music = a1;
    SoundLibrary &l = gSoundLib;
    // Markers rather than volumes, turned into the option's level at the moment of playing. The
    // lambda repeats -1 and -2 as literals, so both places must change together.
    const int32_t E = -1, C = -2; // the level an effect plays at
    auto play = [](int32_t k, int32_t level) {
        if (level == -1)
            SOUND_PlayEffect(k);
        else if (level == -2)
            SOUND_PlayCrowdEffect(k);
        else
            SOUND_PlayEffectAt(k, level);
    };
    switch (code) {
    case 1: {
        // A bank still loaded (no command 4 since the last start) is let go, not leaked.
        if (gSound.soundOn || gSound.bankBlock) freebank();
        // Clearing the state would turn the reported bank and music into 0, a real team and
        // stream, so these and the command count are carried across the reset.
        const SoundState told = gSound;
        gSound = SoundState{};
        gSound.bank = told.bank;
        gSound.music = told.music;
        gSound.commands = told.commands;
        gSound.lastCode = code;
        gSound.lastValue = a1;
        gSound.on = true;
        gSound.streamBufferSize = uint32_t(a1);
        waitinactive();
        // A negative result leaves outputOn at 0, and SOUND_OpenStream then refuses to open
        // streams.
        gSound.outputOn = l.init(-1, -1) >= 0 ? 1 : 0;
        l.songinit();
        break;
    }
    case 2:
        waitinactive();
        l.songrestore();
        // Must come before restore, since closing still needs the library for the fade and the
        // teardown.
        SOUND_CloseStream();
        l.restore();
        gSound.outputOn = 0;
        break;
    case 3: loadbank(a1); break;
    case 4:
        if (gSound.soundOn || gSound.bankBlock) freebank();
        break;
    case 5: SOUND_OpenStream(a1); break;
    case 6:
        // The value is a byte offset, and -1, the default argument, means there is nothing to say.
        // The level is set again each time so a changed speech volume takes hold with the next
        // recording.
        if (a1 != -1 && gSound.streamOpen && gSound.stream) {
            l.volume(gSound.streamHandle, SOUND_SpeechLevel());
            l.startat(gSound.stream, a1);
        }
        break;
    case 7: SOUND_CloseStream(); break;
    case 100: play(37, E); break;
    case 101: play(39, E); break;
    case 102: play(41, E); break;
    case 103: play(40, E); break;
    case 104: play(3, E); break;
    case 105: play(17, E); break;
    case 106: play(13, E); break;
    case 107: play(5, E); break;
    case 108: play(15, E); break;
    case 109: {
        const int64_t v = gGameOptions.effectsVolume;
        // Plays two effects together at reduced levels: an effects volume of 65,536 gives 45 and
        // 10, where a normal effect would get 127.
        play(15, int32_t((45 * v + 32768) >> 16));
        play(13, int32_t((10 * v + 32768) >> 16));
        break;
    }
    case 110: play(4, E); break;
    case 111: play(16, E); break;
    case 112: play(14, E); break;
    case 113: play(2, E); break;
    case 115: {
        // Drawn before the in-game test, so the command uses up one random value whether or not it
        // plays anything.
        const uint32_t r = draw();
        if (!inagame()) break;
        if (a1 == 1)
            play(32 + pick(r, 3), E);
        else if (a1 == 2)
            play(35, E);
        else if (a1 == 3)
            play(36, E);
        break;
    }
    case 116: {
        const uint32_t r = draw();
        // Low four bits of 8..15 choose effect 38, "yerout", and 0..7 choose effect 30, "out".
        if (inagame()) play(pick(r, 2) ? 38 : 30, E);
        break;
    }
    case 117:
        if (inagame()) play(31, E);
        break;
    case 118:
        if (inagame()) play(37, E);
        break;
    case 119: play(0, E); break;
    case 120: play(6, E); break;
    case 121: play(18, E); break;
    case 122:
        if (a2 == 1) play(11, E);
        // Picks the effect by the band a1 falls in: up to 15 gives 12, 16..27 gives 7, 28..35
        // gives 8, 36..40 gives 9 and above that 10. So 30 plays "hit1line". When a2 is 1,
        // "hitpop" is started as well.
        play(a1 <= 15 ? 12 : a1 <= 27 ? 7 : a1 <= 35 ? 8 : a1 <= 40 ? 9 : 10, E);
        break;
    case 123: {
        const uint32_t r = draw();
        const uint8_t *t = gMatch.stats.sideTeam;
        const bool allstar = t[0] == 30 || t[0] == 31 || t[1] == 30 || t[1] == 31;
        static const int32_t kCrowdTalk[4] = {50, 49, 48, 47};
        // With an all-star team on either side only the first two entries, the vendor calls, can
        // come up; otherwise the two heckles join them.
        play(kCrowdTalk[allstar ? r & 1 : r & 3], C);
        break;
    }
    case 124: play(25, C); break;
    case 125:
        if (inagame()) play(22, C);
        break;
    case 126: play(28, C); break;
    case 127:
        play(28, C);
        play(42, E);
        break;
    case 128:
        if (gMatch.battingSideNo == 0)
            play(42, E);
        else if (gMatch.battingSideNo == 1)
            play(43, E);
        break;
    case 129: play(29, C); break;
    case 130: {
        const uint32_t r = draw();
        // -1 picks one of the three applause effects at random. Otherwise 801..1299 plays 21,
        // above 1,400 plays 19, and the rest plays 20, which includes the gap from 1,300 to 1,400.
        if (a1 == -1)
            play(19 + pick(r, 3), C);
        else if (a1 > 800 && a1 < 1300)
            play(21, C);
        else if (a1 > 1400)
            play(19, C);
        else
            play(20, C);
        break;
    }
    case 132:
        // Home team 25 has two effects of its own, chosen by which side is batting; every other
        // home team shares effect 44.
        if (gMatch.stats.sideTeam[0] == 25)
            play(gMatch.battingSideNo == 0 ? 45 : 46, C);
        else
            play(44, C);
        break;
    case 134: play(47, C); break;
    case 136: {
        const uint32_t r = draw();
        // -1 picks one of the ten effects 55..64; any other value is used directly as the effect
        // number.
        play(a1 == -1 ? 55 + pick(r, 10) : a1, E);
        break;
    }
    case 137: play(51 + pick(draw(), 4), E); break;
    case 1000: play(75, E); break;
    case 1001: play(70, E); break;
    case 1004:
    case 1005: play(65, E); break;
    case 1006: play(66, E); break;
    case 1007:
    case 1008: play(70, E); break;
    case 1009:
        // Value 3 stands for the current track of the rotation, not for stream 3.
        SOUND_OpenStream(a1 == 3 ? gMatch.musicTrack : a1);
        gSound.musicOn = 1;
        break;
    case 1010:
        // Only closes and advances the track; nothing plays again until a music or stream command
        // opens a stream.
        SOUND_CloseStream();
        nextmusictrack();
        break;
    case 1013:
        if (gSound.streamOpen) l.volume(gSound.streamHandle, SOUND_MusicLevel());
        break;
    default: break;
    }
}

int32_t SOUND_CommentaryPosition() {
    return -1; // the game's flow does not wait on the speech stream
}
