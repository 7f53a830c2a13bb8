/*
 * Plays registered songs by turning their event bytes into sound bank voices. A song is added
 * under a handle and started on a free track; each service step then moves the track's fade on,
 * counts its wait down and reads the events that are due. Note events fill slots that tie a
 * logical channel and key to a voice, so that later volume, pan, bend and stop calls can find it.
 * SNDsonginit must come first, since it clears the shared tables and installs the service. The
 * tables are changed under the sound lock.
 */
#include "lib/snd/sndsong.h"

#include "lib/mix/sndlog.h"
#include "lib/snd/snd.h"
#include "lib/snd/sndbank.h"
#include "lib/snd/sndchan.h"

#include <algorithm>
#include <cstring>

namespace {

// tracks counts the tracks using the song; 0 means registered but idle. first and end point into
// the caller's data, which must stay in place until the song is removed.
struct Song {
    int32_t bank = -1, drumbank = -1;
    int32_t tracks = -1; // -1: free
    const uint8_t *first = nullptr, *end = nullptr;
};

struct Track {
    int32_t song = -1;
    uint8_t volume = 127, pan = 64, base = 0;
    uint8_t state = 0; // 0 unused, 1 stopped, 2 playing, 4 paused
    uint8_t loopcount = 0xFF, wait = 1, fadetarget = 0, stopatzero = 0;
    int32_t fadeactive = 0, fadeinterval = 0, fadestep = 0;
    const uint8_t *event = nullptr, *looppoint = nullptr;
};

// Kept so that a new note starts with the channel's last values. The table index is track * 16 +
// channel: channel 9 of track 2 is entry 41.
struct Controller {
    uint8_t pan = 64, volume = 127, bend = 64, program = 0;
};

// A note waiting for its note-off. A channel of 0xFF marks a free slot; a handle of -1 means the
// voice is gone, as after a pause.
struct Note {
    uint8_t channel = 0xFF, key = 0, velocity = 0;
    int32_t handle = -1;
};

Song songs[SNDSONGS];
Track tracks[SNDTRACKS];
Controller controllers[SNDTRACKS * 16];
Note notes[SNDNOTES];
bool inuse[SNDTRACKS];
bool initialised;
int32_t fadecounter;

bool goodtrack(int32_t t) {
    return t >= 0 && t < SNDTRACKS;
}

// Gives the slot, or -1 for a value that is not a multiple of 256, lies past the table or names a
// free slot. Handle 768 is slot 768 / 256 - 1 = 2.
int32_t songof(int32_t handle) {
    if (handle <= 0 || handle % 256 != 0) return -1;
    const int32_t slot = handle / 256 - 1;
    return slot < SNDSONGS && songs[slot].tracks >= 0 ? slot : -1;
}

int32_t scaled(int32_t volume, const Track &t) {
    return volume * t.volume / 127;
}

void resettrack(Track &t) {
    t.state = 1;
    t.loopcount = 0xFF;
    t.wait = 1;
    t.fadeactive = 0;
    t.stopatzero = 0;
    t.event = t.looppoint = nullptr;
    t.song = -1;
}

// Every note of the track: volumes after a change of the track's volume.
void trackvolumes(int32_t track) {
    const Track &t = tracks[track];
    for (const Note &n : notes)
        if (n.channel != 0xFF && n.channel / 16 == track && n.handle >= 0)
            SNDvolume(n.handle, scaled(controllers[n.channel].volume, t));
}

// The two pans add up around the middle, 64: a channel at 100 on a track at 100 gives 136, held at
// 127.
void trackpans(int32_t track) {
    const Track &t = tracks[track];
    for (const Note &n : notes)
        if (n.channel != 0xFF && n.channel / 16 == track && n.handle >= 0)
            SNDpan(n.handle, std::clamp(controllers[n.channel].pan + t.pan - 64, 0, 127));
}

// The slot is filled only after SNDplay has succeeded, so a failed play leaves it free. A voice
// that ends by itself keeps its slot until the note-off or the stop of the track.
void noteon(int32_t track, int32_t channel, int32_t key, int32_t velocity) {
    Note *slot = nullptr;
    for (Note &n : notes)
        if (n.channel == 0xFF) {
            slot = &n;
            break;
        }
    if (!slot) return; // every note slot busy: the note is dropped
    const Track &t = tracks[track];
    const Song &s = songs[t.song];
    const int32_t logical = t.base + channel;
    const Controller &c = controllers[logical];
    SNDplayparams rec;
    SNDplaysetdef(&rec);
    rec.pan = int8_t(std::clamp(c.pan + t.pan - 64, 0, 127));
    rec.volume = int8_t(scaled(c.volume, t));
    rec.bend = int8_t(c.bend);
    rec.velocity = int8_t(velocity & 127);
    // With a drum bank, channel 9 lets the key pick the patch and fixes the pitch at 60: key 38
    // plays patch 38. The song's own channel is tested, not the logical one.
    if (channel == 9 && s.drumbank >= 0) {
        rec.bank = int8_t(s.drumbank);
        rec.patch = key;
        rec.key = 60;
    } else {
        rec.bank = int8_t(s.bank);
        rec.patch = c.program;
        rec.key = int8_t(key & 127);
    }
    const int32_t h = SNDplay(&rec);
    if (h < 0) return;
    slot->channel = uint8_t(logical);
    slot->key = uint8_t(key);
    slot->velocity = uint8_t(velocity);
    slot->handle = h;
}

// Frees one slot only, so a key struck twice needs two note-offs. After a pause the handle is -1
// and the slot is freed without a release.
void noteoff(int32_t logical, int32_t key) {
    for (Note &n : notes)
        if (n.channel == logical && n.key == key) {
            if (n.handle >= 0) SNDrelease(n.handle);
            n = Note{};
            return;
        }
}

// Reads a track's due events, at most SNDSONGEVENTSPERSTEP a step; the end of the data stops
// the track.
void readevents(int32_t track) {
    Track &t = tracks[track];
    const Song &s = songs[t.song];
    for (int32_t count = 0; t.state == 2; ++count) {
        const uint8_t *p = t.event;
        if (count >= SNDSONGEVENTSPERSTEP) { // the rest waits for the next step
            t.wait = 1;
            return;
        }
        // An event is the wait that follows it, a status and one or two data bytes. The first two
        // bytes must be in range before the status can tell the full length.
        if (!p || s.end - p < 2) {
            SNDsongstop(track);
            return;
        }
        const uint8_t wait = p[0], status = p[1];
        const int32_t type = status & 0xF0, channel = status & 15;
        const int32_t logical = t.base + channel;
        const bool two = type == 0x90 || type == 0x80 || type == 0xB0 || type == 0xE0;
        if (s.end - p < (two ? 4 : 3)) {
            SNDsongstop(track);
            return;
        }
        const uint8_t d1 = p[2], d2 = two ? p[3] : 0;
        // The position moves on before the event is handled, so that a loop controller can save or
        // replace it.
        t.event = p + (two ? 4 : 3);
        switch (type) {
        case 0x90: noteon(track, channel, d1, d2); break;
        case 0x80: noteoff(logical, d1); break;
        case 0xB0:
            if (d1 == 7) {
                controllers[logical].volume = d2;
                for (const Note &n : notes)
                    if (n.channel == logical && n.handle >= 0)
                        SNDvolume(n.handle, scaled(d2 & 127, t));
            } else if (d1 == 10) {
                controllers[logical].pan = d2;
                for (const Note &n : notes)
                    if (n.channel == logical && n.handle >= 0)
                        SNDpan(n.handle, std::clamp(d2 + t.pan - 64, 0, 127));
            } else if (d1 == 20) {
                // This is the event after the loop mark, so going back does not set the mark
                // again.
                t.looppoint = t.event;
            } else if (d1 == 30) {
                // A count of 127 or more takes the value (0xFF: not set); a count above 0 is
                // decreased and reading goes back. So the loop plays value + 1 times; 127 plays
                // 128 times, and only values of 128 and above loop for ever.
                if (t.loopcount >= 127) t.loopcount = d2;
                // With a value of 2 the count goes 2, 1, 0 and reading goes back twice. A value of
                // 200 drops to 199, still 127 or more, so the next pass loads 200 again.
                if (t.loopcount > 0 && t.looppoint) {
                    t.loopcount -= 1;
                    t.event = t.looppoint;
                }
            }
            break;
        case 0xC0: controllers[logical].program = d1; break;
        case 0xE0:
            controllers[logical].bend = d2;
            for (const Note &n : notes)
                if (n.channel == logical && n.handle >= 0) SNDpitchbend(n.handle, d2 & 127);
            break;
        case 0xF0:
            if (d1 == 0x2F) {
                SNDsongstop(track);
                return;
            }
            break;
        default: break;
        }
        // The wait applies after the event just handled, even if that event jumped back to the
        // loop point. With 0 the next event is read in the same step.
        if (wait != 0) {
            t.wait = wait;
            return;
        }
    }
}

int32_t restorehook() {
    return SNDsongrestore();
}

} // namespace

// Songs are cleared too, so they must be added after this call.
int32_t SNDsonginit() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (initialised) return SNDERR_ACTIVE;
    sndlock();
    for (Note &n : notes)
        n = Note{};
    for (Song &s : songs)
        s = Song{};
    for (int32_t i = 0; i < SNDTRACKS; ++i) {
        tracks[i] = Track{};
        inuse[i] = false;
    }
    for (Controller &c : controllers)
        c = Controller{};
    fadecounter = 0;
    snd.sequencerservice = iSNDsongservice;
    snd.sequencerrestore = restorehook;
    initialised = true;
    sndunlock();
    return 0;
}

int32_t SNDsongrestore() {
    if (!initialised) return 0;
    SNDsongstopall();
    sndlock();
    snd.sequencerservice = nullptr;
    snd.sequencerrestore = nullptr;
    initialised = false;
    sndunlock();
    return 0;
}

// Takes the lowest free slot; the events start right after the 4-byte tag. Slot 0 gives handle
// 256, so a handle is never 0.
int32_t SNDsongadd(int32_t bank, int32_t drumbank, const void *data, uint32_t bytes) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (SNDbankcheck(bank) != 0) return SNDERR_ARGUMENT;
    const uint8_t *d = static_cast<const uint8_t *>(data);
    if (!d || bytes < 4 || std::memcmp(d, "MIDx", 4) != 0) return SNDERR_FORMAT;
    sndlock();
    int32_t slot = -1;
    for (int32_t i = 0; i < SNDSONGS && slot < 0; ++i)
        if (songs[i].tracks < 0) slot = i;
    if (slot < 0) {
        sndunlock();
        return SNDERR_NOSLOT;
    }
    songs[slot] = {bank, drumbank < 0 ? -1 : drumbank, 0, d + 4, d + bytes};
    sndunlock();
    return (slot + 1) * 256;
}

int32_t SNDsongremove(int32_t handle) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    sndlock();
    const int32_t slot = songof(handle);
    int32_t r = SNDERR_ARGUMENT;
    if (slot >= 0) {
        // A track in use still reads through the song's pointers, so the slot is kept until the
        // last one stops.
        if (songs[slot].tracks > 0)
            r = SNDERR_ACTIVE;
        else {
            songs[slot] = Song{};
            r = 0;
        }
    }
    sndunlock();
    return r;
}

// Returns the track number, which may be 0. No event is read here: the new track's wait is 1, so
// the service reads the first event in its next step.
int32_t SNDsongplay(int32_t handle, int32_t pan, int32_t volume) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (pan == -1) pan = 64;
    if (volume == -1) volume = 127;
    if (pan < 0 || pan > 127 || volume < 0 || volume > 127) return SNDERR_ARGUMENT;
    sndlock();
    const int32_t slot = songof(handle);
    if (slot < 0) {
        sndunlock();
        return SNDERR_ARGUMENT;
    }
    int32_t track = -1;
    for (int32_t i = 0; i < SNDTRACKS && track < 0; ++i)
        if (!inuse[i]) track = i;
    if (track < 0) {
        sndunlock();
        return SNDERR_FULL;
    }
    inuse[track] = true;
    songs[slot].tracks += 1;
    Track &t = tracks[track];
    t = Track{};
    t.song = slot;
    t.volume = uint8_t(volume);
    t.pan = uint8_t(pan);
    t.base = uint8_t(track * 16);
    t.state = 2;
    t.event = songs[slot].first;
    sndunlock();
    return track;
}

int32_t SNDsongstop(int32_t track) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track)) return SNDERR_ARGUMENT;
    sndlock();
    Track &t = tracks[track];
    // A track that does not play is left alone (its song's count is not touched).
    if (t.state == 0 || t.song < 0) {
        sndunlock();
        return SNDERR_ACTIVE;
    }
    // Kept aside because resettrack clears the song number, which the returned handle is made
    // from.
    const int32_t slot = t.song;
    inuse[track] = false;
    songs[slot].tracks -= 1;
    resettrack(t);
    for (Note &n : notes)
        if (n.channel != 0xFF && n.channel / 16 == track) {
            controllers[n.channel] = Controller{};
            if (n.handle >= 0) SNDstop(n.handle);
            n = Note{};
        }
    sndunlock();
    return (slot + 1) * 256;
}

int32_t SNDsongstopall() {
    if (!snd.initialised) return SNDERR_NOTINIT;
    for (int32_t t = 0; t < SNDTRACKS; ++t)
        SNDsongstop(t);
    return 0;
}

int32_t SNDsongstatus(int32_t track) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track)) return SNDERR_ARGUMENT;
    const Track &t = tracks[track];
    switch (t.state) {
    case 0: return 0;
    case 1: return 2;
    case 2: return t.fadeactive ? 6 : 3;
    case 4: return 5;
    default: return 0;
    }
}

// The position and wait are kept, since the service skips tracks whose state is not 2. The stopped
// voices do not come back on resume; sound returns with the next note-on.
int32_t SNDsongpause(int32_t track) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track)) return SNDERR_ARGUMENT;
    sndlock();
    if (tracks[track].state == 2) {
        tracks[track].state = 4;
        for (Note &n : notes)
            if (n.channel != 0xFF && n.channel / 16 == track && n.handle >= 0) {
                SNDstop(n.handle);
                n.handle = -1; // the slot stays until its note-off
            }
    }
    sndunlock();
    return SNDsongstatus(track);
}

int32_t SNDsongresume(int32_t track) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track)) return SNDERR_ARGUMENT;
    sndlock();
    if (tracks[track].state == 4) tracks[track].state = 2;
    sndunlock();
    return SNDsongstatus(track);
}

// Only sets the fade up; the service carries it out. A target of -1 fades to 0 and then stops the
// track, at once if the volume is already 0.
int32_t SNDsongfade(int32_t track, int32_t steps, int32_t target) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track) || target < -1 || target > 127) return SNDERR_ARGUMENT;
    if (steps <= 0) steps = 1;
    sndlock();
    Track &t = tracks[track];
    const int32_t handle = t.song >= 0 ? (t.song + 1) * 256 : SNDERR_ACTIVE;
    if (target == t.volume) {
        sndunlock();
        return handle;
    }
    if (target == -1) {
        if (t.volume == 0) {
            sndunlock();
            return SNDsongstop(track);
        }
        t.stopatzero = 1;
        target = 0;
    }
    if (t.state == 2) {
        const int32_t distance = std::abs(target - int32_t(t.volume));
        // From 127 to 0 in 254 steps, the interval is 254 / 127 = 2 and the step -127 / 254 = 0,
        // made -1. In 10 steps the interval is 1 and the step -12: the volume is 7 after ten moves
        // and the eleventh, at -5, is cut to 0.
        t.fadeinterval = std::max(1, steps / std::max(1, distance));
        t.fadestep = (target - int32_t(t.volume)) / steps;
        if (t.fadestep == 0) t.fadestep = target > t.volume ? 1 : -1;
        t.fadetarget = uint8_t(target);
        t.fadeactive = 1;
    }
    sndunlock();
    return handle;
}

int32_t SNDsongvolume(int32_t track, int32_t volume) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track) || volume < 0 || volume > 127) return SNDERR_ARGUMENT;
    sndlock();
    const bool playing = tracks[track].state == 2;
    if (playing) {
        tracks[track].volume = uint8_t(volume);
        trackvolumes(track);
    }
    sndunlock();
    return playing ? 0 : SNDERR_ACTIVE;
}

int32_t SNDsongpan(int32_t track, int32_t pan) {
    if (!snd.initialised) return SNDERR_NOTINIT;
    if (!goodtrack(track) || pan < 0 || pan > 127) return SNDERR_ARGUMENT;
    sndlock();
    const bool playing = tracks[track].state == 2;
    if (playing) {
        tracks[track].pan = uint8_t(pan);
        trackpans(track);
    }
    sndunlock();
    return playing ? 0 : SNDERR_ACTIVE;
}

// The fade comes before the events, so notes started in this step already take the new volume.
void iSNDsongservice() {
    for (int32_t i = 0; i < SNDTRACKS; ++i) {
        Track &t = tracks[i];
        if (t.state != 2) continue;
        if (t.fadeactive && ++fadecounter >= t.fadeinterval) {
            fadecounter = 0;
            int32_t v = t.volume + t.fadestep;
            if ((t.fadestep > 0 && v >= t.fadetarget) || (t.fadestep < 0 && v <= t.fadetarget)) {
                v = t.fadetarget;
                t.fadeactive = 0;
            }
            t.volume = uint8_t(std::clamp(v, 0, 127));
            if (t.volume == 0 && t.stopatzero) {
                SNDsongstop(i);
                // The stopped track has no song, and readevents would use its song number of -1 as
                // an index.
                continue;
            }
            trackvolumes(i);
        }
        if (--t.wait > 0) continue;
        readevents(i);
    }
}

// Paused notes count too, since they keep their slots.
int32_t sndsongnotes() {
    int32_t n = 0;
    for (const Note &note : notes)
        n += note.channel != 0xFF;
    return n;
}
