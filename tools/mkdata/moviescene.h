// The data set's movies: a ballpark drawn from a moving camera, encoded with the movie encoder.
//
// The intro circles a park at dusk; each stadium's fly-in comes down from high behind home
// plate to the broadcast view over the catcher. Parks have real-league dimensions: 90-foot base
// paths, the rubber 60.5 feet from home, fences between 310 and 355 feet down the lines and 390
// to 420 to centre field, each stadium its own from a fixed seed.
//
// The world is in feet: home plate at the origin, y up, the first-base line along +z and the
// third-base line along -x (the game's own frame, in feet rather than field units).
#pragma once

#include "mkdata/moviewriter.h"

#include <cstdint>
#include <string>

struct BallparkLook {
    double leftfield, centerfield, rightfield; // fence distances down the lines and to centre
    double wallheight;
    uint32_t wall, seats, grass, dirt; // 0xRRGGBB
    bool dusk;                         // the sky of an evening
};

// Distances every park shares.
constexpr double BALLPARK_BASEPATH = 90.0;
constexpr double BALLPARK_RUBBER = 60.5;

// The look of a stadium index (0..35; 23 and 35 are 11's and 34's parks).
BallparkLook ballparklook(int32_t stadium);
// The intro's park.
BallparkLook intropark();

// The fence distance at a spray angle: 0 degrees down the right-field line (+z), 90 down the
// left-field line (-x).
double fencedistance(const BallparkLook &park, double degrees);

struct MovieCamera {
    double x, y, z;          // eye
    double tx, ty, tz;       // the point looked at
    double fieldofview = 60; // horizontal, degrees
};

// Camera of the fly-in and of the intro at t = 0..1.
MovieCamera flyincamera(const BallparkLook &park, double t);
MovieCamera introcamera(double t);

// Draws the park from a camera.
MovieImage drawballpark(const BallparkLook &park, const MovieCamera &camera, int32_t width,
                        int32_t height);
// Where a world point lands in the picture (false when behind the camera).
bool projectpoint(const MovieCamera &camera, int32_t width, int32_t height, double x, double y,
                  double z, double *px, double *py);

// The movies' size, rate and length.
constexpr int32_t MOVIE_WIDTH = 320;
constexpr int32_t MOVIE_HEIGHT = 240;
constexpr int32_t MOVIE_QUALITY = 60;
constexpr int32_t MOVIE_INTROFRAMES = 75; // five seconds at 15 frames a second
constexpr int32_t MOVIE_FLYINFRAMES = 24; // 1.6 seconds

// Stadiums without a fly-in.
bool stadiumhasflyin(int32_t stadium);

// One movie: frames drawn along the camera path, encoded. The encoder's counts come back in
// counts when given.
// The sound of a movie (-1 the intro, else the stadium's fly-in) of so many frames: audio chunks
// and the frames they go before. The end chunk must follow the last frame, since the reader
// stops at it.
using MovieSoundtrack = std::vector<MovieAudioChunk> (*)(int32_t movie, int32_t frames);

std::vector<uint8_t> makeflyin(int32_t stadium, int32_t frames, MovieEncoderCounts *counts,
                               MovieSoundtrack sound = nullptr);
std::vector<uint8_t> makeintro(int32_t frames, MovieEncoderCounts *counts,
                               MovieSoundtrack sound = nullptr);

// The mkdata step: ZZINTRO.UV in the intro folder and ZZMOVnn.UV for every stadium with a
// fly-in in the fly-in folder.
bool writemovies(const std::string &root, std::string &error, MovieSoundtrack sound = nullptr);
