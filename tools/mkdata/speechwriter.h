// The announcer's phrase database of the data set: the words of every phrase number of the
// program's catalogue, spoken and written as audio streams into "zpbypdat.big" with its index
// "zpbypdat.off" (the CD copy), and the installed hard-disk copy "zpbyprt.big" / "zpbyprt.off"
// (the recordings that do not depend on the game, the file padded to the size the per-game
// build writes behind).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/speechsynth.h"

// What the words are made from.
struct SpeechContent {
    std::vector<std::string> players; // by player code - 1 (825): "First Last"
    struct Star {
        int32_t wins, losses, saves, strikeouts, walks, games, shutouts;
        int32_t era100; // earned run average x 100
    };
    std::vector<Star> stars; // by star table entry
};

// The words of phrase p (empty for silence).
std::string phrasewords(int32_t p, const SpeechContent &content);

struct PhraseDatabase {
    std::vector<uint8_t> archive;
    std::vector<uint32_t> index; // one entry per phrase and a closing entry
};
// The phrases' recordings: one audio stream per phrase number 0..last, phrase 0 and numbers
// the catalogue does not use as silence. With standin set the words are not spoken by the
// synthesizer but by the stand-in (fast, for tests).
bool buildphrasedatabase(const SpeechContent &content, bool standin, PhraseDatabase &db,
                         std::string &error);
// The hard-disk copy: the game-independent recordings packed from offset 0, then the file
// padded (sparse) to its base size; the per-game entries point at phrase 0's silence.
void buildruntimecopy(const PhraseDatabase &db, PhraseDatabase &runtime);
// Whether phrase p is rewritten for every game (names, star pitchers, parks).
bool phraseofgame(int32_t p);
// Writes the four files into the two folders; false with a reason.
bool writephrasedatabase(const std::string &cdFolder, const std::string &hdFolder,
                         const SpeechContent &content, bool standin, std::string &error);
// The same from a database already built (writephrasedatabase builds it, then writes it here).
bool savephrasedatabase(const std::string &cdFolder, const std::string &hdFolder,
                        const PhraseDatabase &db, std::string &error);
// The content of the data set's league, read from its player file.
bool loadspeechcontent(const std::string &playerFile, SpeechContent &content, std::string &error);
