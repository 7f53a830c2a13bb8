#include "game/frontend/movie.h"

#include "lib/sys/fatal.h"

namespace {
int32_t gtracemovie = 0;
}

void MOVIE_Play(const char *name) {
    dbgprintf(&gtracemovie, 1, "MOVIE_Play: '%s' skipped\n", name ? name : "");
}

void MOVIE_PlayIntro() {
    MOVIE_Play("intro");
}
