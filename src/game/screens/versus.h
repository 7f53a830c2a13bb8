// The versus screen (slot 18): between the games of a stand-alone series (and in the list of a
// series just ended) it shows both clubs' logos and the state of the series, and starts the
// next game or closes the series.
#pragma once

#include <cstddef>
#include <cstdint>

// The series as the screen reads it: wins of the first and second team over the games played
// (a tied game counts for neither), whether it is decided and by whom, and the length whose
// texts it shows.
struct VersusCount {
    int32_t team1, team2;
    int32_t wins1, wins2;
    int32_t decided;
    int32_t winner; // a team number when decided
    int32_t length;
};
VersusCount VERSUS_CountSeries();
// The screen's two lines, each bounded by size.
void VERSUS_Texts(const VersusCount &c, char *line1, char *line2, size_t size);

void VERSUS_Run(int32_t slot);
