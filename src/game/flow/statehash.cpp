/*
 * Boils the running game down to one 64-bit number: gMatch is written out into a static buffer,
 * and those bytes, then the generator's words, go through one running hash. The lock-step form
 * clears fields of gMatch in place, calls the plain form and puts them back, so it is not a
 * read-only call. The link check bypasses the buffer and hashes a chosen list of fields.
 */
#include "game/flow/statehash.h"

#include "game/flow/matchimage.h"
#include "game/play/gamerand.h"

namespace {

uint8_t gImage[kMatchImageSize];

} // namespace

uint64_t GAME_HashBytes(uint64_t hash, const uint8_t *bytes, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

uint64_t GAME_LockStepHash() {
    MatchState &m = gMatch;
    const uint32_t counter = m.stepCounter.load(), seen = m.stepsSeen;
    const uint32_t accumulator = m.accumulator.load();
    uint32_t devices[PADCOUNT];
    for (int i = 0; i < PADCOUNT; ++i) {
        devices[i] = m.pads[i].deviceWord;
        m.pads[i].deviceWord = 0;
    }
    m.stepCounter = 0;
    m.stepsSeen = 0;
    m.accumulator = 0;
    const uint64_t hash = GAME_StateHash();
    m.stepCounter = counter;
    m.stepsSeen = seen;
    m.accumulator = accumulator;
    for (int i = 0; i < PADCOUNT; ++i)
        m.pads[i].deviceWord = devices[i];
    return hash;
}

uint64_t GAME_StateHash() {
    MATCH_WriteImage(gMatch, gImage);
    uint64_t hash = GAME_HashBytes(kStateHashStart, gImage, uint32_t(MATCH_ImageUsed()));
    uint32_t words[6];
    GAME_GetRandState(words);
    uint8_t bytes[24];
    // Shifting the words apart fixes the byte order, so machines of either endianness hash alike.
    for (int k = 0; k < 6; ++k)
        for (int b = 0; b < 4; ++b)
            bytes[4 * k + b] = uint8_t(words[k] >> (8 * b));
    return GAME_HashBytes(hash, bytes, sizeof bytes);
}

uint64_t GAME_LinkCheckHash() {
    const MatchState &m = gMatch;
    uint32_t words[6];
    GAME_GetRandState(words);
    // The 16 covers the list of single bytes below, which fills 15; a longer list needs more room
    // here.
    uint8_t bytes[24 + 16 + sizeof m.tally + sizeof m.lineScore];
    uint32_t n = 0;
    for (int k = 0; k < 6; ++k)
        for (int b = 0; b < 4; ++b)
            bytes[n++] = uint8_t(words[k] >> (8 * b));
    for (const uint8_t v : {m.phaseNumber, m.inning, m.battingSideNo, m.strikes, m.balls, m.outs,
                            m.playMode, uint8_t(m.pitchCount[0]), uint8_t(m.pitchCount[0] >> 8),
                            uint8_t(m.pitchCount[1]), uint8_t(m.pitchCount[1] >> 8),
                            m.halfInningRuns, m.hitsAllowed[0], m.hitsAllowed[1], m.scored})
        bytes[n++] = v;
    for (const auto &side : m.tally)
        for (const uint8_t v : side)
            bytes[n++] = v;
    for (const auto &side : m.lineScore)
        for (const uint8_t v : side)
            bytes[n++] = v;
    // Hashing n bytes, not the array's size, keeps the unfilled byte out of the result.
    return GAME_HashBytes(kStateHashStart, bytes, n);
}
