// The loading picture's pack that the program carries in itself: a shape bank of one picture,
// "load" (a dark band with "LOADING..." and a ball), under the signature "SHPP". The build
// writes it as a source of bytes (tools/mkdata/loadpack) compiled into the front end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t LOADPACK_WIDTH = 320, LOADPACK_HEIGHT = 24; // above the menu strip

// The pack's bytes; empty, with the reason in error, when the face cannot be built.
std::vector<uint8_t> writeloadingpack(std::string &error);
// The pack as a C++ source defining gFELoadingPack and gFELoadingPackSize
// (game/frontend/feframe.h); deterministic for the same bytes.
std::string loadingpacksource(const std::vector<uint8_t> &pack);
