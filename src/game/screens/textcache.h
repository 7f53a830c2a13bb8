// The lineup screen's rendered-text cache: 50 small 16-bit cells, made for one text height, each
// holding one text drawn once with the current font and colours; drawing a text again copies its
// cell. The cells are handed out in a ring, so the 51st text takes the first text's cell.
//
// The pitching page makes the cache and the screen's leave frees it; the screen's own drawing
// prints its texts directly, so only TEXTCACHE_Draw looks texts up. Text pixels of value 0 (black
// on 16 bits) are the cell's transparent background and are not copied. Main thread only.
#pragma once

#include <cstdint>

struct shape;
struct window;

constexpr int32_t TEXTCACHE_CELLS = 50;
constexpr int32_t TEXTCACHE_TEXTMAX = 24; // longer texts are cut to their first 24 characters

struct TextCacheEntry {
    char text[TEXTCACHE_TEXTMAX + 1];
    int32_t length; // -1: the cell holds no text yet
    uint32_t hash;
    int32_t width; // pixels the text takes in its cell
};

struct TextCache {
    int32_t height = 0, cellWidth = 0;
    int32_t next = 0; // the cell the next miss renders into
    shape *cells[TEXTCACHE_CELLS] = {};
    TextCacheEntry entries[TEXTCACHE_CELLS] = {};
};

// The text's hash over its first length characters: below 5 characters the sum of (code +
// length), else the sum over positions i from 0 of (code x i + length); times the length.
uint32_t TEXTCACHE_Hash(const char *text, int32_t length);
// Makes the cells for texts height pixels high (the current font's when 0); false, with nothing
// kept, when the memory is not there.
bool TEXTCACHE_Create(TextCache *c, int32_t height);
void TEXTCACHE_Free(TextCache *c);
bool TEXTCACHE_Ready(const TextCache &c);
// Draws the text at (x, y) of the current window from its cell, rendering it into the next cell
// of the ring first when no cell holds it. Returns the cell used, -1 when the cache is not made.
int32_t TEXTCACHE_Draw(TextCache *c, const char *text, int32_t x, int32_t y);
