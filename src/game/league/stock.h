// The stock players: the stock-player file "zplayers.att" (825 records of 200 bytes, kept
// loaded while the front end and the league code run) and the built-in stock lists, default
// lineups and all-star position lists, with the decoders that turn a stock record into the
// packed records the rest of the program reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/league/leaguedata.h"
#include "lib/sys/memory.h"

constexpr size_t kStockRecordSize = 200;
constexpr size_t kStockFileSize = kStockRecordSize * kStockPlayers; // 165,000
constexpr const char kStockFileName[] = "zplayers.att";

// A stock list: lists 0 .. 34 are a count and 25 ids; lists 35, 36 are 25 position codes.
struct StockList {
    uint16_t count;
    int16_t ids[25];
};
static_assert(sizeof(StockList) == 52);

// The built-in tables.
extern const StockList StockRosterLists[35];
extern const uint16_t *const StockLists[37]; // 0 .. 34 point at StockRosterLists, 35/36 at codes
extern const uint32_t StockDefaultLineups[35][9];

// Where the league code finds its data files: the hook joins the data path and a file name.
// The main program installs it at start-up; by default names are used as they stand.
using LeaguePathHook = const char *(*)(const char *name);
void LEAGUE_SetPathHook(LeaguePathHook hook);
const char *LEAGUE_DataPath(const char *name);

// Loads a whole file through the library's file loader (load flag 32, the load hook included)
// into a named memory block; null when it is missing or not exactly `size` bytes.
memblock *LEAGUE_LoadExact(const char *path, size_t size);

// Loads the stock-player file; the program cannot run without it, so a missing or misshapen
// file stops it with a message naming the file.
void STOCK_Load();
// The same, quiet: 1 when loaded, 0 when the file is missing or of the wrong size, -1 when a
// player beyond id 340 is a pitcher (the pitching table holds stock pitchers 0 .. 340 only).
int32_t STOCK_Load0(const char *path);
// Uses a caller's image (tests, the data-set check); the caller keeps it alive.
void STOCK_UseImage(const uint8_t *image);
void STOCK_Free();
bool STOCK_IsLoaded();
const uint8_t *STOCK_Image();

void STOCK_CopyExtraLists();
void STOCK_GetRecord(int32_t id, uint8_t out[200]);
void STOCK_GetListRecord(int32_t list, int32_t entry, uint8_t out[200]);
int32_t STOCK_GetNameText(int32_t id, char out[32]);
int32_t STOCK_MapId(int32_t id);
int32_t STOCK_ListEntry(int32_t list, int32_t entry);
int32_t STOCK_ListCount(int32_t list);
void STOCK_UnpackFlags(int32_t id, PlayerInfo *out);
void STOCK_GetRatings(int32_t id, RatingsRecord *out);
void STOCK_GetBattingStats(int32_t id, BattingStatRecord *out);
void STOCK_GetPitchingStats(int32_t id, PitchingStatRecord *out);
void STOCK_ApplyListField(int32_t team, int32_t slot, PlayerInfo *info);
void STOCK_GetTeamPositions(int32_t team, uint8_t out[10]);
void STOCK_GetTeamLineupByPosition(int32_t team, int32_t out[10]);
int32_t STOCK_AlwaysZero();

// The record decoders on a caller's 200-byte record (the data-set builder checks with them).
void STOCK_DecodeInfo(const uint8_t *record, PlayerInfo *out);
void STOCK_DecodeRatings(const uint8_t *record, RatingsRecord *out);
void STOCK_DecodeBatting(const uint8_t *record, BattingStatRecord *out);
void STOCK_DecodePitching(const uint8_t *record, PitchingStatRecord *out);

// A stock player's match-ups of last season: the player codes of the five opponents he did best
// against (most first) and of the five he did worst against (worst first), as the scouting view
// lists them. Each list is five 10-bit codes, three to a word from bit 0 (bits 0-9, 10-19, 20-29,
// then 0-9, 10-19 of the next word): the best in words 13 and 14, the worst in words 18 and 19.
// Code 0 ends a shorter list. A batter's opponents are pitchers, a pitcher's are batters.
constexpr int32_t kStockMatchUps = 5;
constexpr int kStockBestWord = 13, kStockWorstWord = 18;
void STOCK_DecodeMatchUps(const uint8_t *record, int32_t best[kStockMatchUps],
                          int32_t worst[kStockMatchUps]);

// Bit fields of 32-bit words: bits a .. b of w.
constexpr uint32_t BITS(uint32_t w, int a, int b) {
    return (w >> a) & (b - a == 31 ? 0xFFFFFFFFu : ((1u << (b - a + 1)) - 1));
}
constexpr uint32_t SETBITS(uint32_t w, int a, int b, uint32_t v) {
    uint32_t mask = (b - a == 31 ? 0xFFFFFFFFu : ((1u << (b - a + 1)) - 1)) << a;
    return (w & ~mask) | ((v << a) & mask);
}
