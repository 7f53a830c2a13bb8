// The game's numbered sound commands: sound on and off, the home team's bank and effect
// archive, effects of play, crowd and umpire, menu clicks, the front end's music streams and the
// announcer's speech stream.
//
// Effects are short songs of the team's effect archive played on the instruments of its bank;
// music and speech are audio streams read from disk. Every sound library call goes through
// gSoundLib, which tests replace with a recording fake.
//
// Main thread only. SOUND_CloseStream runs the system tasks while it waits, so it must not be
// called from a system task.
#pragma once

#include <cstdint>

struct cdstream;
struct SNDplayparams;

// Codes the program's start-up and the one-game driver send.
enum : int32_t {
    SOUNDCMD_ON = 1,   // value 200,000: sound on, with a stream buffer of that size
    SOUNDCMD_OFF = 2,  // sound off
    SOUNDCMD_BANK = 3, // value: the bank (33 the front end, else the home team's index)
    SOUNDCMD_STOP = 4, // free the bank
    SOUNDCMD_OPENSTREAM = 5,
    SOUNDCMD_SPEAK = 6, // value: byte offset of a recording in the open speech archive
    SOUNDCMD_CLOSESTREAM = 7,
    SOUNDCMD_FEMUSIC = 1009,
    SOUNDCMD_NEXTMUSIC = 1010,
    SOUNDCMD_MUSICVOLUME = 1013,
};
constexpr int32_t SOUNDBANK_FRONTEND = 33;
constexpr int32_t SOUNDSTREAM_SPEECH = 7;

void SOUND_Command(int32_t code, int32_t value = -1, int32_t a = -1, int32_t b = -1);
// How far the commentary stream has played (the stream's position); negative while no
// commentary stream plays.
int32_t SOUND_CommentaryPosition();

// ---- names -------------------------------------------------------------------------------------

constexpr int32_t kSoundTeamCodes = 34; // entries 0..33: sound codes by team, 33 the front end
constexpr int32_t kSoundEffects = 80;
constexpr int32_t kSoundEffectBase = 34;  // effect k is entry 34 + k
constexpr int32_t kSoundStreamBase = 114; // stream n is entry 114 + n
constexpr int32_t kSoundNames = 158;
// Four-letter codes, effect names, stream file names (streams 8 + t: team t's music).
extern const char *const SoundNameTable[kSoundNames];

// ---- state -------------------------------------------------------------------------------------

struct EffectRecord {
    int32_t songHandle;
    char name[13]; // the archive entry's name up to its first "." (at most 12 characters)
    const uint8_t *data;
    uint32_t size;
};

struct SoundState {
    int32_t bankId;
    void *bankBlock;
    void *effectArchive;
    uint32_t effectArchiveSize;
    int32_t effectCount;
    EffectRecord *effects;
    uint32_t streamBufferSize;
    cdstream *stream;
    int32_t streamHandle;
    uint8_t streamOpen;
    uint8_t musicOn;
    int32_t musicDeadline; // library tick of the next track; 0 none pending
    uint8_t soundOn;       // a bank and its effects are loaded
    uint8_t outputOn;      // the sound library started (streams need it)
    // What the dispatcher was told, for tests: sound on (1 until 2 or 4), the bank asked for
    // last (-1 none), the front-end music asked for (-1 none or stopped), the commands received
    // and the last one with its value.
    bool on;
    int32_t bank;
    int32_t music;
    uint32_t commands;
    int32_t lastCode, lastValue;
};
const SoundState &SOUND_State();

// ---- operations --------------------------------------------------------------------------------

// The record whose name is effect k's (exact comparison, first in archive order), else the
// first record; null with an empty archive or k out of range.
const EffectRecord *SOUND_FindEffect(int32_t k);
int32_t SOUND_PlayEffectAt(int32_t k, int32_t volume);
int32_t SOUND_PlayEffect(int32_t k);
int32_t SOUND_PlayCrowdEffect(int32_t k);
void SOUND_OpenStream(int32_t n);
void SOUND_CloseStream();
int32_t SOUND_StreamIdle();
// Once a frame: the frame's system tasks, then the pause and the next track of the music.
void SOUND_MusicService();
int32_t SOUND_PlayPatch(int32_t bank, int32_t patch, int32_t value);

// The four levels (0..127) from the options' volumes.
int32_t SOUND_Level(uint32_t volume);
int32_t SOUND_EffectsLevel();
int32_t SOUND_CrowdLevel();
int32_t SOUND_MusicLevel();
int32_t SOUND_SpeechLevel();

// ---- files -------------------------------------------------------------------------------------

// Where the sound files are: each builder joins its folder and a file name (the install
// paths'), and the speech mode (0 off, 1 the CD copy, 2 the hard-disk copy). Null builders use
// the current folder.
struct SoundFiles {
    const char *(*sfx)(const char *name);
    const char *(*music)(const char *name);
    const char *(*pbyp)(const char *name);
    const char *(*pbyprt)(const char *name);
};
void SOUND_SetFiles(const SoundFiles &files, uint32_t speechMode);
const char *SOUND_FilePath(int32_t folder, const char *name); // 0 sfx, 1 music, 2 pbyp, 3 pbyprt
uint32_t SOUND_SpeechMode();

// ---- the sound library, as the dispatcher calls it ----------------------------------------------

struct SoundLibrary {
    int32_t (*init)(int32_t flags, int32_t driver);
    int32_t (*restore)();
    int32_t (*songinit)();
    int32_t (*songrestore)();
    int32_t (*bankadd)(int32_t *id, const void *bank, uint32_t bytes);
    int32_t (*bankheadersize)(int32_t id);
    int32_t (*bankheadercopy)(void *memory, int32_t id);
    int32_t (*bankremove)(int32_t id);
    int32_t (*songadd)(int32_t bank, int32_t drumbank, const void *data, uint32_t bytes);
    int32_t (*songremove)(int32_t handle);
    int32_t (*songplay)(int32_t handle, int32_t pan, int32_t volume);
    int32_t (*songstopall)();
    int32_t (*stopall)();
    int32_t (*volume)(int32_t handle, int32_t volume);
    int32_t (*fade)(int32_t handle, int32_t steps, int32_t target);
    int32_t (*finished)(int32_t handle);
    int32_t (*playsetdef)(SNDplayparams *rec);
    int32_t (*play)(const SNDplayparams *rec);
    int32_t (*streaminit)(cdstream *reader, int32_t chunks, int32_t steps, int32_t bufsize,
                          uint8_t loop);
    int32_t (*streamstart)(int32_t rate, int32_t volume);
    int32_t (*streamrestore)();
    int32_t (*streamposition)();
    cdstream *(*openstream)(int32_t buffersize, int32_t readsize, uint32_t typeflags,
                            int32_t report);
    void (*delstream)(cdstream *stream);
    int32_t (*startfile)(cdstream *stream, const char *name); // reset and stream a file
    int32_t (*startat)(cdstream *stream, int32_t offset);     // stream on from an offset
    int32_t (*idle)();
};
extern SoundLibrary gSoundLib;
// The library's own calls.
SoundLibrary SOUND_RealLibrary();
// Called before sound start and stop, while the program's window is inactive (the movie
// player's wait); null for none.
extern void (*gSoundWaitWhileInactive)();
