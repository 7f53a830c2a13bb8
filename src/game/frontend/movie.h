// Movies of the front end.
//
// The movie decoder is not built yet: a movie is skipped.
#pragma once

// Plays a movie through the disk stream.
void MOVIE_Play(const char *name);
// The intro movie at start-up.
void MOVIE_PlayIntro();
