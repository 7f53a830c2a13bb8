// Debug output, message boxes and ending the process.
#pragma once

namespace plat {

// Writes a trace text as it stands to the debug sink (standard error).
void debugwrite(const char *text);

// Stops in the debugger that runs the program (the trap signal; without a debugger the process
// ends as the signal's default says).
void debugbreak();

// The front end's trace level, from the setting VARNOBY_FE_TRACE (a number; 0 when unset): at
// 1 or more the front end writes a line as each screen is entered ("front end: screen N") and
// after its first frame ("front end: ready N") and once the window has shown that frame ("front
// end: shown N"), the window thread one after each key,
// character and pointer event it handled ("front end: input COUNT"), the front end one after
// each of the first two frames whose read saw more of them ("front end: drawn COUNT") and once
// the window has shown the second of them ("front end: on screen COUNT"), the menu strip one as
// a column's pull-down list opens ("front end: menu list CODE"), and a network game that ends
// on a lost link writes "game: link lost T ticks after the last frame heard".
int frontendtrace();

// Holds standard output while a trace line is written in parts, so that a line another thread
// writes meanwhile (the window thread's input lines) lands before or after it, never inside.
// Any thread; flushes on release.
class TraceLine {
public:
    TraceLine();
    ~TraceLine();
    TraceLine(const TraceLine &) = delete;
    TraceLine &operator=(const TraceLine &) = delete;
};

// Whether the program starts without its opening (the legal notices, the intro movie and the
// product logo), straight at the front end's first screen: the setting VARNOBY_OPENING=skip.
// The real-program walks that do not look at the opening set it.
bool openingskipped();

// The number the games' seeds are drawn from, when a watched run fixes them so that its games
// play the same from run to run: the setting VARNOBY_SEED (a number). False when it is unset or
// not a number: the seeds come from the library's generator.
bool gameseed(unsigned *seed);

// Whether the announcer writes a line ("speech ...") to standard output as each utterance goes
// to the speech stream: the setting VARNOBY_SPEECH_TRACE at 1 or more.
bool speechtrace();

// Whether the sound layers write their trace lines to standard error (which output driver
// started at which rate and format; what the audio pump saw): the setting VARNOBY_SOUND_TRACE
// at 1 or more.
bool soundtrace();

// Ends this process at once, as a kill from outside would: no exit handlers, no flushing, no
// close of anything it holds. For programs that play a machine that vanishes.
[[noreturn]] void killself();

// Shows a message and waits for the user: the text goes to standard error ("caption\ntext\n")
// and, when a display can be had, into a message box. Tests may capture messages instead.
// True when the user answered; false when an interrupt or termination request taken up by the
// handler of setinterrupthandler ended the wait first (the box stays up until the process ends).
bool messagebox(const char *caption, const char *text);

// Test hook: when set, messagebox hands its caption and text here and shows nothing (on a
// thread of its own, as it shows a box: an interrupt request ends the wait for the sink too).
using MessageSink = void (*)(const char *caption, const char *text);
void setmessagesink(MessageSink sink);

// Ends the process at once with status, from any thread, after flushing standard streams.
[[noreturn]] void exitprocess(int status);

// An interrupt or termination request (SIGINT, SIGTERM) calls handler on a thread of the
// platform's own, so that the program can end in its orderly way; a second request ends the
// process at once, as the signal does by default, and so does the first when the process is
// still there grace_ms after it (a program whose main thread is stuck where it never takes up
// the request cannot outlive it: a supervisor such as `timeout` sends one request only). Null
// gives the signals their default back. A signal that the program was started with ignored
// (Ctrl-C of a background job) stays ignored. Any thread may call it.
constexpr unsigned kInterruptGraceMs = 10000;
using InterruptHandler = void (*)();
void setinterrupthandler(InterruptHandler handler, unsigned grace_ms = kInterruptGraceMs);

} // namespace plat
