// The song sequencer: "MIDx" songs (a MIDI-like event list) played as patches of a sound bank.
// Up to 100 songs are registered and 16 tracks play at once, each on its own block of 16
// logical channels; the service runs once a server step (100 a second) under the sound lock
// and turns due events into play, release, volume, pan and pitch-bend calls.
#pragma once

#include <cstdint>

constexpr int32_t SNDSONGS = 100;
constexpr int32_t SNDTRACKS = 16;
constexpr int32_t SNDNOTES = 16;
// Events a track reads in one step at most: a song of waits of 0 cannot hold the lock for ever.
constexpr int32_t SNDSONGEVENTSPERSTEP = 256;

int32_t SNDsonginit();
int32_t SNDsongrestore();
// Registers a song of bytes bytes (its "MIDx" tag first): the song handle.
int32_t SNDsongadd(int32_t bank, int32_t drumbank, const void *data, uint32_t bytes);
int32_t SNDsongremove(int32_t handle);
int32_t SNDsongplay(int32_t handle, int32_t pan, int32_t volume);
int32_t SNDsongstop(int32_t track);
int32_t SNDsongstopall();
int32_t SNDsongpause(int32_t track);
int32_t SNDsongresume(int32_t track);
int32_t SNDsongstatus(int32_t track);
int32_t SNDsongfade(int32_t track, int32_t steps, int32_t target);
int32_t SNDsongvolume(int32_t track, int32_t volume);
int32_t SNDsongpan(int32_t track, int32_t pan);

// The sequencer's service (installed as the sound server's sequencer hook).
void iSNDsongservice();

// Note slots in use, for tests.
int32_t sndsongnotes();
