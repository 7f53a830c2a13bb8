// The movies' sound: the intro's music and the fly-ins' crowd, made here where both the movie
// encoder and the audio-stream writer are at hand.
#pragma once

#include "mkdata/moviewriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The audio chunks of a movie (-1 the intro, else a stadium's fly-in) of so many frames: one
// data chunk a frame, the end chunk after the last frame.
std::vector<MovieAudioChunk> moviesoundtrack(int32_t movie, int32_t frames);

// The mkdata step: the intro and the fly-ins with their sound.
bool writesoundmovies(const std::string &root, std::string &error);
