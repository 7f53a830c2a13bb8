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

// The playoff screens' pictures (display pixels) and the colours they are known by in a picture
// of the screen: the backdrop across both leagues' strip, the division tabs beside the clubs'
// columns, the cup beside the seeds, the computer-game mark; the versus badge's red.
constexpr int PLAYOFFART_BACKDROPWIDTH = 1280, PLAYOFFART_BACKDROPHEIGHT = 328;
constexpr int PLAYOFFART_TABWIDTH = 30, PLAYOFFART_TABHEIGHT = 140;
constexpr int PLAYOFFART_CUPWIDTH = 68, PLAYOFFART_CUPHEIGHT = 200;
constexpr int PLAYOFFART_MARKWIDTH = 40, PLAYOFFART_MARKHEIGHT = 26;
constexpr unsigned PLAYOFFART_SKYTOP = 0x0B1A33, PLAYOFFART_SKYBOTTOM = 0x0B2A14;
constexpr unsigned PLAYOFFART_GOLD = 0xD4A017, PLAYOFFART_SCREENBLUE = 0x1976D2;
constexpr unsigned PLAYOFFART_VERSUSRED = 0xC62828;
constexpr unsigned PLAYOFFART_DIVISION[3] = {0x00695C, 0x1565C0, 0x6A1B9A};
// The league emblems' discs and the series set-up's league panels: league 0's navy, league 1's
// red; the panels' size (display pixels).
constexpr unsigned LEAGUEART_EMBLEM[2] = {0x13294B, 0x7F1D1D};
constexpr int LEAGUEART_PANELWIDTH = 314, LEAGUEART_PANELHEIGHT = 216;

// The tag of the stadium-picture bank's picture a park shows ("" out of range): each tag is
// painted once, for the first park that shows it.
std::string stadiumpicturetag(int stadium);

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
