// The parks' geometry: for every park tag of the stadium records an archive "z<tag>.viv" in the
// stadium folder holding the park's 3D object "<tag>.3ob" (its walls round the whole field and
// a reference face) and the pitcher's mound "mound.3ob".
//
// Parks have real-league dimensions, each its own from a fixed seed: fences 320 to 340 feet
// down the lines and 390 to 420 to centre, 8 to 16 feet high, a tall left-field wall of 25 to
// 37 feet in a few parks; the stands 40 to 60 feet off the foul lines behind a 4-foot wall; a
// 12-foot backstop 50 to 60 feet behind home. The outline is convex round home plate, so every
// point of the field sees every wall and a ray from home meets it once.
//
// Object layout (little-endian): i16 vertex count, face count, attribute words a face (1),
// skipped records (0); 8 bytes 0; vertices of i16 x, y, z and 2 bytes 0; faces of i16 corner
// count (4), flags (0x40 a wall face, 0x80 the reference face), 0, texture index (a slot of
// ParkTexture), four vertex indexes. A wall face's corners run bottom of its first end, bottom
// of its second, top of its second, top of its first; wall faces follow the ring.
//
// Besides the walls a park has its stands (one to three decks of seats rising away from the
// field, a facade between decks, a canopy over the top deck of a roofed park), dugouts, the
// backstop's net, foul poles, the batter's eye and, in the parks with a line score, the
// scoreboard facing home beyond centre field. Faces run from the field outward (dugouts, walls,
// poles and net, then deck after deck, the board last), so a painter that walks them last to
// first paints the far ones first for a camera inside the park.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ParkDimensions {
    int32_t leftLine, center, rightLine; // fence distances in feet
    int32_t fenceHeight;                 // feet
    int32_t leftWallHeight;              // feet, from left-centre (60 degrees) to the pole
    int32_t foulGround;                  // feet from the foul lines to the stands
    int32_t backstop;                    // feet from home to the backstop
    int32_t decks;                       // 1 to 3
    bool roof;                           // a canopy over the top deck (the parks under a roof)
    bool board;                          // a line-score board beyond centre field
    uint32_t seatColour, wallColour;     // 0xRRGGBB
};

// The texture slots of a park object, in the order of its texture list.
enum ParkTexture : int16_t {
    PARKTEX_HIDDEN = 0, // the reference face: never drawn
    PARKTEX_WALL,
    PARKTEX_SEATS,
    PARKTEX_FACADE,
    PARKTEX_ROOF,
    PARKTEX_NET,
    PARKTEX_DUGOUT,
    PARKTEX_POLE,
    PARKTEX_EYE,
    PARKTEX_BOARD,
    PARKTEX_COUNT
};
// The board's size in feet and its picture in pixels; its distance beyond the centre-field
// fence and its bottom edge.
constexpr int32_t kBoardFeetWide = 96, kBoardFeetHigh = 60;
constexpr int32_t kBoardPixelsWide = 192, kBoardPixelsHigh = 120;
constexpr int32_t kBoardBeyond = 110, kBoardBottom = 45;

// The dimensions of a park (a stadium index; 23 and 35 are 11's and 34's parks).
ParkDimensions parkdimensions(int32_t stadium);

// The fence's distance in feet at a spray angle (0 down the right-field line, 90 down the
// left-field line).
double parkfence(const ParkDimensions &park, double degrees);

// The ring of wall vertices the park object holds, in order: x, z, height in field units.
struct ParkVertex {
    int32_t x, z, height;
};
std::vector<ParkVertex> parkring(const ParkDimensions &park);

std::vector<uint8_t> parkobject(const ParkDimensions &park);
// The points at which the ray from home in a heading (16-bit angle) out to 9,600 units crosses
// the program's current wall ring (two segments met at their shared vertex count once).
int32_t parkraycrossings(int32_t heading);
std::vector<uint8_t> moundobject();

// A park's further archive entries (name and bytes), for the art that stands above this layer.
struct ParkEntry {
    std::string name;
    std::vector<uint8_t> data;
};
using ParkArtFunc = bool (*)(int32_t stadium, const ParkDimensions &park,
                             std::vector<ParkEntry> &out, std::string &error);

// Writes every park's archive into folder and reads each object back with the program's
// reader: the ring must come back as written (nothing for the clean-up to move), closed, met
// once by the ray from home in every heading, with the fence where the dimensions put it.
bool writeparks(const std::string &folder, std::string &error, ParkArtFunc art = nullptr);
