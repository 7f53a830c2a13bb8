// Error reports of the sound library.
//
// A bad sample, bank or stream must not end the game: where a sound call reports a fault and
// then answers with a code, the report is a logged error, not a fatal one. The text keeps the
// house form ("iSNDmixstart - CODEC NOT INITED.\n") and goes to the trace output; the last
// one is kept for tests.
#pragma once

#include <atomic>
#include <cstdint>

// Threshold of sound traces; errors are level 1, so they print unless this is set below 1.
extern int32_t tracesound;
// Errors reported so far, and the text of the last one (without the location).
extern std::atomic<int32_t> snderrorcount;
const char *snderrortext();

void snderrorat(const char *module, int32_t line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// SNDERROR(kModule, "name - TEXT.\n", ...): a logged error from this module and line.
#define SNDERROR(module, ...) snderrorat((module), __LINE__, __VA_ARGS__)
