// Team select, screen slot 2: the hub of the front end, where every run of the front end starts
// and every game type comes back to. Two panels, the visiting side on the left and the home
// side on the right; the focused side's club steps through the clubs in the order of one of
// seven orderings (or follows its slider), the menu bar picks the game type, loads games, hosts
// or joins a network game or quits. After 54 seconds without input the screen asks for the
// demonstration game. Leaving, it sets the exhibition game between the two clubs up.
//
// The rules (orderings, stepping, sliders, the expansion question, the idle count) are a state
// record driven by the front end's buttons, so the tests drive them without the screen; the
// screen owns the drawing, the boxes and the link.
#pragma once

#include <cstdint>

// Ticks without input before the demonstration game starts.
constexpr int32_t TEAMSEL_IDLETICKS = 5400;
// Teams the screen offers: the thirty clubs and the two all-star teams; 32 is the hidden team.
constexpr int32_t TEAMSEL_TEAMS = 32;
constexpr int32_t TEAMSEL_HIDDENTEAM = 32;
constexpr int32_t TEAMSEL_PLACEROWS = 33;
constexpr int32_t TEAMSEL_KEYS = 7;
constexpr int32_t TEAMSEL_ALPHABETICAL = 6;
constexpr int32_t TEAMSEL_EXPANSION[2] = {4, 19};

// "PITCHING" .. "ALPHABETICAL", by key.
extern const char *const TEAMSEL_KEYLABELS[TEAMSEL_KEYS];

enum TeamSelResult : int32_t {
    TEAMSEL_NONE = 0,
    TEAMSEL_CONFIRM = 1, // the confirm step
    TEAMSEL_QUIT = 2,    // back: the quit question
};

constexpr int32_t TEAMSEL_CUTOFF_PARTED = 2;

struct TeamSelState {
    int32_t team[2] = {0, 0}; // 0 the visiting side (left panel), 1 the home side (right)
    int32_t key = TEAMSEL_ALPHABETICAL;
    int32_t count = TEAMSEL_TEAMS; // n: the teams that can be chosen under the key
    int32_t hidden = 0;
    int32_t place[TEAMSEL_PLACEROWS][TEAMSEL_KEYS] = {}; // 0 first, below 0 not placed
    int32_t side = 0;                                    // the focused side
    int32_t row = 0;    // 0 the team row (place and slider), 1 the ordering row (arrows)
    int32_t idle = 0;   // ticks since the last input
    int32_t flash = -1; // the arrow button (2 x side + arrow) the last step pressed, -1 none
    int32_t lastSound = 0;
};

// The teams that can be chosen under a key.
int32_t TEAMSEL_Count(int32_t key, int32_t hidden);
// Entry: the place table's rows 0..31 from table, row 32 by the hidden option; the sides from
// the game's side table, where any team outside 0..31 (the hidden team among them) starts at 0.
void TEAMSEL_Init(TeamSelState *s, const int32_t table[32][TEAMSEL_KEYS], int32_t hidden,
                  int32_t visiting, int32_t home);
// TEAMSEL_Init with the place table of the rosters and the clubs' names as they stand.
void TEAMSEL_Load(TeamSelState *s, int32_t hidden, int32_t visiting, int32_t home);
// The hidden sequence completed: row 32 placed last alphabetically and nowhere else.
void TEAMSEL_SetHidden(TeamSelState *s);
// The side's team's place under the current key (below 0: "NA").
int32_t TEAMSEL_Place(const TeamSelState &s, int32_t side);
// The first team below n with this place under the current key, -1 when none.
int32_t TEAMSEL_TeamAtPlace(const TeamSelState &s, int32_t place);
// One front-end button word (left, right, up, down, swap, back, accept).
int32_t TEAMSEL_Button(TeamSelState *s, int32_t word);
// A side's slider moved to a place: the side takes the team there and the focus.
void TEAMSEL_SliderMoved(TeamSelState *s, int32_t side, int32_t value);
// The confirm step's question: an expansion club on either side before the draft, with choose
// controller next, is not played.
bool TEAMSEL_NeedsDraft(const TeamSelState &s, int32_t draftDone, int32_t nextSlot);
// The frame's ticks without input (activity starts the count again); 1 once it reaches the
// demonstration's wait.
int32_t TEAMSEL_Idle(TeamSelState *s, int32_t elapsed, int32_t activity);

// ---- the screen (slot 2) ---------------------------------------------------------------------

// What the screen needs of the layers above it: the hidden sequence's matcher and the game
// link with the controllers' input flag. Until installed: no sequence, and a host or join fails
// at once.
struct TeamSelHooks {
    int32_t (*feedSequence)(int32_t word, uint32_t tick);
    void (*resetSequence)();
    int32_t (*hostGame)(const char *name); // blocks until a player joined or Escape
    int32_t (*joinGame)();
    int32_t (*openGame)(int32_t row);
    int32_t (*linkFailed)();
    int32_t (*userAborted)();
    void (*closeLink)();
    void (*resetLink)();
    // The last network game ended cut off: 0 not, 1 on a failed link, 2 (TEAMSEL_CUTOFF_PARTED)
    // when the two machines' games parted.
    int32_t (*wasCutOff)();
    void (*clearCutOff)();
    void (*setInputFlag)(int32_t flag);
    // A link is up: the controllers' input tables reset, the modem screen's entered flag
    // cleared.
    void (*linkUp)();
    // The join box's REFRESH.
    void (*listGames)(char (*names)[32]);
};
void TEAMSEL_SetHooks(const TeamSelHooks &hooks);

// The logos of the sides as they were and as they are now (a null shape for none), when a
// side's club changes and once on entry: a logo in the padded 8-bit form (type 0x41) loses its
// chain of attached records (the 24-bit offset after its type byte becomes 0), so none is read
// for it; other forms are left as they are. The shapes are the screen's own loaded copies.
struct ShapeRef;
void TEAMSEL_ClearLogoLinks(const ShapeRef &oldVisiting, const ShapeRef &oldHome,
                            const ShapeRef &newVisiting, const ShapeRef &newHome);

void TEAMSEL_Screen(int32_t slot);
