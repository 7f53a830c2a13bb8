// The fictional league's player names: first names and surnames put together from syllables by
// a fixed-seed generator, so every build names the same players and no name is copied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// count distinct "First Last" names of at most 31 characters, the same for the same seed.
std::vector<std::string> MakePlayerNames(int count, uint32_t seed);
