// Weighted phrase choice: choice lists of (first, last, weight) records and the histories
// that keep a phrase from coming back too soon.
//
// Histories last for the whole run of the program. Main thread only. The draws come from the
// picks' own stream, never from the library's generator, which the frame loop seeds with the
// game's seeds and the game draws from: what is said differs between machines of one game
// (speech on or off, a page open), so it must not move the game's draws.
#pragma once

#include <cstdint>

// Values first..last, each of weight weight (0: never drawn).
struct PhraseChoice {
    int16_t first, last, weight;
};
static_assert(sizeof(PhraseChoice) == 6);

constexpr int32_t kPhraseHistoryMax = 20;
// A write position p (0..L-1) and L slots of values drawn lately (-1 empty); slot 0 is p.
struct PhraseHistory {
    int16_t slot[kPhraseHistoryMax + 1];
};

// The total weight of a list of n records.
constexpr int32_t PhraseTotal(const PhraseChoice *choices, int32_t n) {
    int32_t t = 0;
    for (int32_t i = 0; i < n; ++i)
        t += (choices[i].last - choices[i].first + 1) * choices[i].weight;
    return t;
}

// Draws a value from a list of total weight total; with a history of length L (1..20) a value
// in it is passed over and the value drawn is stored in it. When every value is in the history
// the history starts again from the first value of the list, and no number is drawn.
int16_t PBYP_PickPhrase(const PhraseChoice *choices, PhraseHistory *history, int32_t total,
                        int32_t L);
// Empties a history of length L; null is ignored.
void PBYP_ClearHistory(PhraseHistory *history, int32_t L);

// Starts the picks' stream from six words (as a game is set up).
void PBYP_SeedPicks(const uint32_t (&seeds)[6]);
// Makes words (six, the library generator's kind) the stream the picks draw from until it is
// set again, and returns the one it replaces: the remarks, whose answers go into the game, draw
// on a stream of their own through it.
uint32_t *PBYP_SetPickStream(uint32_t *words);

// A uniform draw 0..n (n = 1..9), as the builders use it.
int32_t PBYP_Uniform(int32_t n);
