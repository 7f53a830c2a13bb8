// The front end's art: the common archive zmisc.big, the screen archives 1..36, the logo, team
// background, stadium-picture and award archives and the scouting field, all painted for the
// data set (titles and labels set in DejaVu, the clubs' colours and names from the front end's
// label pool, parks drawn by the movie scenes' renderer, a field diagram to real dimensions).
#pragma once

#include "mkdata/archivewriter.h"

#include <string>
#include <vector>

// One file of the front end's art: its folder (an install.dat key), its name, and its entries
// when it is an archive (a loose bank is a single entry named as the file).
struct ArtFile {
    const char *folder;
    std::string name;
    std::vector<ArchiveEntry> entries;
    bool archive = true;
};

// Paints every file; the lineup cards of the common archive are read from dataroot (the data
// folder the league step wrote). False, with the reason, when a face cannot be built or a file
// does not hold together.
bool buildfrontendart(const std::string &dataroot, std::vector<ArtFile> *files, std::string &error);
// The mkdata step: every file under root's folders.
bool writefrontendart(const std::string &root, std::string &error);

// The ticker's 373 lines of baseball trivia (upper case): the rules' figures, and the league's
// clubs, divisions and parks (their fences from the parks' own dimensions).
std::vector<std::string> trivialines();

// The field diagram's scale: pixels a foot, and home plate's place in a picture of w x h.
struct FieldDiagram {
    double scale;        // pixels a foot
    double homex, homey; // home plate
};
FieldDiagram fielddiagram(int width, int height);
// Where a point of the field (feet; x toward first base's side, y toward centre field) lands.
void fieldpoint(const FieldDiagram &d, double x, double y, double *px, double *py);
