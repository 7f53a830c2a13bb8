// "MIDx" songs for the sequencer, and the data set's effect archives: one "ZSND<code>.VIV" per
// club sound code (and the front end's), each entry a short song named after the effect it is,
// played on the instruments of the club's sound bank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SongEvent {
    uint8_t wait;   // server steps after the event
    uint8_t status; // type (high nibble) and channel
    uint8_t d1, d2; // d2 only for note on, note off, controller and pitch bend
};

std::vector<uint8_t> writesong(const std::vector<SongEvent> &events);

// Event makers.
SongEvent noteon(uint8_t channel, uint8_t key, uint8_t velocity, uint8_t wait);
SongEvent noteoff(uint8_t channel, uint8_t key, uint8_t wait);
SongEvent controller(uint8_t channel, uint8_t number, uint8_t value, uint8_t wait = 0);
SongEvent program(uint8_t channel, uint8_t patch, uint8_t wait = 0);
SongEvent endoftrack();

// The effect songs of the archives: (name, song).
std::vector<std::pair<std::string, std::vector<uint8_t>>> makeeffectsongs();
// Writes "ZSND<code>.VIV" for every code into folder; false with a reason.
bool writeeffectarchives(const std::string &folder, const std::vector<std::string> &codes,
                         std::string &error);
