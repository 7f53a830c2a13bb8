// SDL2_mixer only mixes from its audio device's callback. To call that callback on this thread
// into a buffer of our own, this file stands in for SDL's audio device calls (open, pause,
// lock, close): SDL2_mixer's calls to them land here, so no audio thread runs and nothing is
// played. It is linked into the mixer's benchmark program alone.
#include "platform/bench/sdl2mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

namespace {
SDL_AudioCallback devicecallback;
void *deviceuserdata;
std::vector<Mix_Chunk *> chunks;
} // namespace

extern "C" {
SDL_AudioDeviceID SDL_OpenAudioDevice(const char *, int, const SDL_AudioSpec *desired,
                                      SDL_AudioSpec *obtained, int) {
    devicecallback = desired->callback;
    deviceuserdata = desired->userdata;
    if (obtained) {
        *obtained = *desired;
        obtained->size = uint32_t(desired->samples) * 4;
        obtained->silence = 0;
    }
    return 1;
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID, int) {}
void SDL_LockAudioDevice(SDL_AudioDeviceID) {}
void SDL_UnlockAudioDevice(SDL_AudioDeviceID) {}
void SDL_CloseAudioDevice(SDL_AudioDeviceID) {}
}

namespace plat {

bool refmixeropen(int32_t rate, int32_t frames, int32_t voices) {
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, frames) != 0 || !devicecallback) return false;
    Mix_AllocateChannels(voices);
    return true;
}

bool refmixerplay(int32_t voice, int16_t *frames, int32_t count, int32_t left, int32_t right,
                  bool panned) {
    Mix_Chunk *c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(frames), Uint32(count) * 4);
    if (!c) return false;
    chunks.push_back(c);
    if (Mix_PlayChannel(voice, c, -1) < 0) return false;
    if (panned) return Mix_SetPanning(voice, Uint8(left * 2), Uint8(right * 2)) != 0;
    Mix_Volume(voice, (left + right) / 2);
    return true;
}

void refmixermix(int16_t *out, int32_t frames) {
    devicecallback(deviceuserdata, reinterpret_cast<Uint8 *>(out), frames * 4);
}

void refmixerclose() {
    Mix_HaltChannel(-1);
    for (Mix_Chunk *c : chunks)
        Mix_FreeChunk(c);
    chunks.clear();
    Mix_CloseAudio();
    devicecallback = nullptr;
}

} // namespace plat
