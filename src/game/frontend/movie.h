// The movie player: a .UV movie full screen, its frames and its sound read together from one file
// through the stream reader. The sound plays through the audio streamer and is the clock; the
// frames are decoded into a frame window of twice the frame's width and drawn onto the visible
// page at double size, on every second line. The intro at start-up and the stadium's fly-in
// before a game play through it.
//
// A movie ends early on an abort button (accept, back, the second accept; any button when the
// caller asks), a left click, a stall of two seconds without progress, or a stop from the other
// machine of a network game (MOVIE_Abort, from the game link's thread: the flag is atomic).
//
// Movie files are outside input: a frame size outside 1..320 x 1..240, a size that changes within
// the movie, or a frame whose records run past its chunk ends the movie there, as its end would.
// Main thread only, one movie at a time.
#pragma once

#include <atomic>

#include <cstdint>

// Plays a movie: ".UV" is added to a name without a dot. 0 at once when the file is not there.
// Starts sound output in its default form and shuts it down again afterwards (the caller starts
// its own sound again). frameLimit > 0 ends the movie after that many frames (and paces the rest
// by the timer when the sound ends first); clearFirst blackens both pages first; anyInputAborts
// lets any button end it, else only the abort buttons do. 1 when the movie was cut short.
int32_t MOVIE_Play(const char *name, int32_t frameLimit, int32_t clearFirst,
                   int32_t anyInputAborts);
// The intro: "ZZINTRO" joined to the intro folder by path, no frame limit, pages cleared, only
// the abort buttons abort.
int32_t MOVIE_PlayIntro(const char *(*path)(const char *name));
// The stadium's fly-in before a game: "ZZMOVnn" for the park joined to the fly-in folder by path,
// 375 frames at most. Stadiums 10, 11, 22 and 23 have none. The result as MOVIE_Play's; 0 when
// skipped.
int32_t MOVIE_PlayFlyin(const char *(*path)(const char *name), int32_t stadium);
// Ends the playing movie (the other machine asked): safe from any thread.
void MOVIE_Abort();
// The abort flag itself, for the game link to set from its own thread when the other machine
// leaves its movie.
std::atomic<uint32_t> *MOVIE_AbortFlag();
// 1 once the playing (or last) movie was asked to end, until the next movie starts.
int32_t MOVIE_Aborted();
// While the application is not active, runs the system tasks. 1 when it had to wait.
int32_t MOVIE_WaitWhileInactive();

// How the movie ends when one side stops it: the sender of the link's stop message (1 when sent).
// The game flow installs the game link's; without one nothing is sent.
void MOVIE_SetStopSender(int32_t (*send)());

// What the last movie did, for the start-up sequence's checks and the tests.
struct MovieReport {
    int32_t width = 0, height = 0; // the frame, 0 when no frame came
    int32_t x = 0, y = 0;          // where the picture went on the display
    int32_t taken = 0;             // video chunks consumed (shown or dropped)
    int32_t shown = 0, dropped = 0;
    int32_t audioChunks = 0;   // loaded before the sound started (0: none)
    int32_t audioPosition = 0; // the largest position the streamer reported
    int32_t timerFrames = 0;   // frames shown in the timer-paced phase
    uint32_t timerTicks = 0;   // how long that phase took
    int32_t badChunk = 0;      // 1 when a malformed frame ended the movie
    int32_t stalled = 0;       // 1 when a stall set the abort flag
    int32_t aborted = 0;       // the result
};
const MovieReport &MOVIE_LastReport();

// The player's work for each frame alone, to measure it: decodes the frames (each a movie's
// video chunk, all of the first one's size) in turn and shows each on the display window as a
// playing movie does. The frames shown; it stops at the first malformed one.
int32_t MOVIE_DecodeAndShow(const uint8_t *const *frames, int32_t count);

// Frame sizes a movie may have (source pixels; shown at twice the size).
constexpr int32_t MOVIE_MAXWIDTH = 320, MOVIE_MAXHEIGHT = 240;
constexpr int32_t MOVIE_FLYINLIMIT = 375;
