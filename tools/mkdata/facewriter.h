// The players' faces in the picture archive: one bank per stock player, named and tagged by his
// player code as the program's picture loader asks for it, each a head and shoulders painted
// from the player: skin, hair and facial hair drawn from his code, grey hair and lines from his
// age, the face's width from his build, and his club's cap.
#pragma once

#include "mkdata/archivewriter.h"
#include "mkdata/artcanvas.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t FACE_WIDTH = 64, FACE_HEIGHT = 80;

struct FaceLooks {
    int32_t skin = 0;   // 0..4, light to dark
    int32_t hair = 0;   // 0..4: black, dark brown, brown, blond, red
    int32_t facial = 0; // 0 none, 1 moustache, 2 goatee, 3 full beard, 4 stubble
    int32_t age = 28;
    int32_t build = 1; // 0 slim, 1 average, 2 heavy
    uint32_t cap = 0x1F3A93, bill = 0xFFFFFF;
};

// The looks of stock player id from his record in the players file (its 200 bytes).
FaceLooks facelooks(const uint8_t *record, int32_t id);
ArtCanvas drawface(const FaceLooks &looks);
// One bank per stock player of the players file's image; false with the reason when the image
// is not a players file.
bool faceentries(const std::vector<uint8_t> &players, std::vector<ArchiveEntry> *out,
                 std::string &error);
