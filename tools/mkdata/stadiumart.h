// The parks' pictures and the palette they share with the game: each park's texture lists
// (".3tx"), its field pictures ("<tag>f.fsh": the 1,024 x 1,024 infield and a seamless
// 128 x 128 outfield tile), its stands in three lights ("<tag>1/2/7.fsh", one 70-colour table
// each, the line-score board among them), the inset backgrounds "zstad<nn>.fsh" (painted by
// the program's own ground and marking painters from the runner insets' cameras) and the four
// sky backdrops.
//
// Every 8-bit picture keeps to its file's palette range (see artpalette.h).
#pragma once

#include "mkdata/parkwriter.h"
#include "mkdata/shapewriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The .3tx entry: count, then columns of kinds, reds, greens, blues, tags and links.
struct TextureSpec {
    int16_t kind; // 0 flat, 1 textured, 2 textured with texel 255 left out, 3 never drawn
    uint32_t colour;
    std::string tag;
    int16_t link;
};
std::vector<uint8_t> texturelist(const std::vector<TextureSpec> &entries);

// The park's texture list (one entry a ParkTexture slot) and the mound's.
std::vector<TextureSpec> parktextures(const ParkDimensions &park);
std::vector<TextureSpec> moundtextures();

// The archive entries a park adds to its walls: the texture lists and picture banks, each
// bank checked against its palette range (false, with the reason, when one strays).
bool parkart(int32_t stadium, const ParkDimensions &park, std::vector<ParkEntry> &out,
             std::string &error);
// The field bank of a park and its stands bank for a light (1 day, 2 lit, 7 the all-star game).
std::vector<uint8_t> fieldbank(int32_t stadium);
std::vector<uint8_t> standsbank(int32_t stadium, const ParkDimensions &park, int32_t light);

// Every park's archive with its art into the stadium folder, and the inset backgrounds.
bool writeparkset(const std::string &stadiumFolder, std::string &error);
bool writeinsets(const std::string &stadiumFolder, std::string &error);
// The four sky backdrops into the data folder.
bool writeskies(const std::string &dataFolder, std::string &error);

// The stands' palette: seat rows, the fans' shirts, skin tones and shade (8 of each but shirts).
constexpr uint8_t kStandSeats = 8, kStandShirts = 16, kStandSkin = 48, kStandShade = 68;
// The crowd: 12 kinds of fan in 7 frames ("uprc.fsh"), 3 camera flashes ("flash.fsh") and the
// crowd layout of every park slot ("crowdinf.dat", 36 records of 116 bytes).
std::vector<ShapeEntry> crowdsprites();
std::vector<ShapeEntry> flashsprites();
std::vector<uint8_t> crowdinfo();
bool writecrowd(const std::string &dataFolder, std::string &error);
