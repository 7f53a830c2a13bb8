// Holds at named moments for a program that watches this one from outside (an end-to-end test
// taking pictures of the window with its own tools).
//
// The setting VARNOBY_HOLD names the moments, separated by commas ("all" names every one); the
// game decides when a moment has come and asks. VARNOBY_HOLD_DIR names a folder: at a hold the
// program waits until the window has put a picture on the screen since the last present, writes
// the presented frame there as "<moment>.ppm" (binary RGB, the picture as the window shows it)
// and the 8-bit palette in force as "<moment>.pal" (256 RGB triples), writes the line
// "hold <moment> <presents>" to standard output and then waits, doing nothing, until a line (or
// the end) comes on the named pipe "answer" in that folder. Without the folder a hold only
// writes its line.
#pragma once

#include <string>

namespace plat {

// True when VARNOBY_HOLD names the moment.
bool holdwanted(const char *moment);

// Holds at the moment as above; returns once the watcher has answered. Main thread, after the
// frame was presented.
void holdhere(const char *moment);

// Writes a file of the given name in the hold folder (whole: a watcher never reads half of it),
// for what the program knows of a moment that the picture alone does not say. False without
// the folder or when it cannot be written.
bool holdnote(const char *name, const std::string &text);

} // namespace plat
