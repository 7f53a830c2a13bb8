// The uniforms and the shared in-game art: "zytm<nn>h.fsh" (home whites) and "zytm<nn>a.fsh"
// (road greys) for every team, the alternates "zytm<nn>i.fsh" (home) and "zytm<nn>b.fsh"
// (road colours) of the clubs that wear them, and "zingame.fsh": the ball, bats, base, the
// umpire's uniform, gloves, the shadow blob, the board's amber digits, the icons, and "VB98",
// whose colour table is the shared part of the game palette.
//
// Each team file holds the 26 uniform pictures (caps and helmets with the club's letter,
// sleeves, hands, pants, stirrups, catcher's gear, the jersey and its mirror, a 170 x 60
// wordmark "LOGO"), ten digits and 26 letters for the jersey lettering, each also mirrored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lettering's letter widths, A to Z.
extern const int32_t kLetterWidths[26];

// A team's file: kind 'h', 'a', 'i' or 'b'; code the club's letters (its mark's first).
std::vector<uint8_t> teambank(int32_t team, char kind, const std::string &code);
std::vector<uint8_t> ingamebank();
// head.fsh: the three skins (32 x 32, the head model's face), five hair colours, and the full
// beard, moustache, chin beard and goatee in each colour ("ful1".."got5"), each the size of a
// skin and keyed where it leaves the skin alone.
std::vector<uint8_t> headbank();
// The club's code: codes[team] for the clubs, a made one for the all-star and other teams.
std::string teamcode(int32_t team, const std::vector<std::string> &codes);
// Every team record's files (0..35), the clubs' marks from codes and their colours from colours
// (0xRRGGBB, primary and secondary by team; the builder's own sets where it has none).
bool writeteamart(const std::string &teamFolder, const std::vector<std::string> &codes,
                  std::string &error, const std::vector<uint32_t> &colours = {});
bool writeingameart(const std::string &dataFolder, std::string &error);
