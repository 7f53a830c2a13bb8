/*
 * Lets the user make, change and delete baseball players of his own on one screen with three
 * states: a list of the created players, a name entry and a scrolling form of values. The form
 * lives in a CreateEdit, which the edit functions change from a button word or a key; they also
 * set up the model figure but draw nothing themselves. CREATE_LoadPlayer unpacks a stored record
 * into the form and CREATE_StorePlayer packs it back, so their bit positions have to change
 * together. CREATE_Screen loads the art, then loops: it reads input, hands it to the state's edit
 * function, steps the figure and draws.
 */
#include "game/screens/createplayer.h"

#include "game/frontend/fepad.h"
#include "game/frontend/feservices.h"
#include "game/league/league.h"
#include "game/league/leaguedata.h"
#include "game/league/roster.h"
#include "game/present/fefigure.h"
#include "lib/sys/archive.h"
#include "lib/sys/fixmath.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// One line of the form. The limits are inclusive, and a row with choices uses its value directly
// as the index into them, so such a row must start at 0 and end at the last choice.
struct RowDef {
    const char *label;
    int32_t least, most, initial;
    const char *const *choices; // null: a number
};

constexpr const char *kHands[] = {"RIGHT", "LEFT"};
constexpr const char *kBats[] = {"RIGHT", "LEFT", "SWITCH"};
constexpr const char *kExperience[] = {"ROOKIE", "VETERAN"};
constexpr const char *kPositions[] = {"CATCHER",  "PITCHER", "1ST BASE", "2ND BASE", "SHORT STOP",
                                      "3RD BASE", "LF",      "CF",       "RF"};
constexpr const char *kBatGloves[] = {"GRAY", "HAT COLOR", "WHITE"};
constexpr const char *kFieldGloves[] = {"GRAY", "HAT COLOR", "LT BROWN"};
constexpr const char *kSkins[] = {"LIGHT", "DARK", "MEDIUM"};
constexpr const char *kHair[] = {"BALD", "BLONDE", "DK BROWN", "LT BROWN", "RED", "BLACK"};
constexpr const char *kFacialHair[] = {"BEARD", "MUSTACHE", "CHIN GOATEE", "FULL GOATEE", "NONE"};

// The position in this table is the row number used by the CREATE_ROW constants and by
// CreateEdit's values, so the two orders must agree. Rows 0 to 11 describe the player, 12 to 19
// are his general skills and 20 to 27 his pitches.
constexpr RowDef kRows[CREATE_ROWS] = {
    {"JERSEY NUMBER:", 0, 99, 0, nullptr},
    {"HEIGHT:", 60, 84, 72, nullptr},
    {"WEIGHT:", 100, 300, 200, nullptr},
    {"THROWS:", 0, 1, 0, kHands},
    {"BATS:", 0, 2, 0, kBats},
    {"EXPERIENCE:", 0, 1, 0, kExperience},
    {"POSITION:", 0, 8, 0, kPositions},
    {"BAT GLOVE COLOR:", 0, 2, 0, kBatGloves},
    {"FLD GLOVE COLOR:", 0, 2, 0, kFieldGloves},
    {"SKIN TONE:", 0, 2, 0, kSkins},
    {"HAIR COLOUR:", 0, 5, 0, kHair},
    {"FACIAL HAIR:", 0, 4, 0, kFacialHair},
    {"HIT CONTROL:", 50, 99, 50, nullptr},
    {"CONTACT CHANCE:", 50, 99, 50, nullptr},
    {"BATTING POWER:", 50, 99, 50, nullptr},
    {"RUNNING SPEED:", 50, 99, 50, nullptr},
    {"THROWING SPEED:", 50, 99, 50, nullptr},
    {"ARM ACCURACY:", 50, 99, 50, nullptr},
    {"FIELDING ACCY:", 50, 99, 50, nullptr},
    {"REACTION TIME:", 50, 99, 50, nullptr},
    {"FASTBALL:", 50, 99, 50, nullptr},
    {"SLIDER:", 50, 99, 50, nullptr},
    {"CURVE:", 50, 99, 50, nullptr},
    {"KNUCKLEBALL:", 50, 99, 50, nullptr},
    {"SINKER:", 50, 99, 50, nullptr},
    {"CHANGE-UP:", 50, 99, 50, nullptr},
    {"SPLITFINGER:", 50, 99, 50, nullptr},
    {"SCREWBALL:", 50, 99, 50, nullptr},
};

// Being constexpr, it gives the presets' hashes at compile time and the typed name's at run time
// by the same steps. The arithmetic is unsigned and wraps at 32 bits. Capitals and the order of
// the letters count, and an empty name gives 0.
constexpr uint32_t HashOf(const char *name) {
    uint32_t h = 0;
    for (; *name; ++name) {
        const uint32_t c = uint8_t(*name);
        h ^= c ^ (c << 5) ^ (c << 10) ^ (c << 15) ^ (c << 20) ^ (c << 25);
        h *= c;
    }
    return h;
}

// The preset players: the project's own made-up stars. A typed name that matches fills the
// form with the preset's rows 0..11 and every skill at its best.
struct Preset {
    const char *name;
    uint32_t hash;
    int16_t values[12];
};
// Derives the hash from the same literal as the name, so the two cannot drift apart. The numbers
// after the name follow rows 0 to 11.
#define PRESET(n, ...)                                                                             \
    {                                                                                              \
        n, HashOf(n), {                                                                            \
            __VA_ARGS__                                                                            \
        }                                                                                          \
    }
// The values are copied without a clamp, so each has to lie inside its row's limits in kRows. The
// first entry reads as number 98, 74 inches, 215 pounds, throws and bats right, veteran, pitcher,
// gray bat glove, hat-coloured field glove, light skin, dark brown hair and a mustache.
constexpr Preset kPresets[CREATE_PRESETS] = {
    PRESET("Otto Varnoby", 98, 74, 215, 0, 0, 1, 1, 0, 1, 0, 2, 1),
    PRESET("Mags Tellerud", 7, 70, 185, 0, 2, 1, 4, 1, 2, 2, 1, 4),
    PRESET("Ivo Brannick", 21, 76, 230, 1, 1, 1, 6, 0, 0, 0, 5, 0),
    PRESET("Dusty Calloway", 33, 73, 205, 0, 0, 0, 2, 2, 2, 1, 3, 2),
    PRESET("Ray Quintero", 12, 71, 190, 0, 2, 1, 3, 1, 1, 2, 5, 4),
    PRESET("Hank Moberly", 44, 75, 240, 0, 0, 1, 0, 0, 0, 0, 4, 3),
    PRESET("Lefty Ambrose", 48, 77, 210, 1, 1, 0, 1, 2, 2, 0, 1, 1),
    PRESET("Juno Sakai", 2, 69, 170, 0, 1, 0, 4, 1, 1, 2, 5, 4),
    PRESET("Boone Hadley", 25, 74, 220, 0, 0, 1, 7, 0, 2, 1, 2, 0),
    PRESET("Tomas Rivel", 9, 72, 195, 0, 2, 1, 8, 2, 0, 2, 3, 4),
    PRESET("Cal Worthing", 52, 78, 235, 0, 0, 1, 1, 1, 1, 0, 0, 2),
    PRESET("Eddie Pruitt", 17, 70, 180, 0, 1, 0, 5, 0, 2, 1, 4, 3),
    PRESET("Nils Oberg", 31, 76, 225, 1, 1, 1, 2, 2, 0, 0, 1, 0),
    PRESET("Abe Lindqvist", 11, 71, 200, 0, 0, 0, 3, 1, 1, 2, 2, 4),
    PRESET("Sid Marchetti", 40, 74, 210, 1, 1, 1, 1, 0, 2, 1, 5, 1),
};
#undef PRESET

constexpr int32_t kSoundLeave = FESOUND_LEAVE;

// The value is masked after the shift, so one too large for its field loses its high bits instead
// of spilling into the neighbour. Jersey 98 at bit 3 with width 7 has mask 0x3F8 and puts in
// 0x310. The width must stay below 32, where the shift would be undefined.
void setBits(uint32_t &word, int32_t low, int32_t width, uint32_t value) {
    const uint32_t mask = ((1u << width) - 1) << low;
    word = (word & ~mask) | ((value << low) & mask);
}
// The counterpart of setBits. The field comes back without a sign, so a record's garbage can be
// too large for a row but not negative.
uint32_t getBits(uint32_t word, int32_t low, int32_t width) {
    return (word >> low) & ((1u << width) - 1);
}

// Where each pitch's rating stands in the ratings record: rows 20..27.
struct PitchField {
    int32_t word, low;
};
// Listed in the order of the pitch rows, not of the bits: fastball, slider, curve, knuckleball,
// sinker, change-up, splitfinger, screwball. Each field is three bits wide, and none overlaps
// another or the pitcher bits 8 to 14 of word 1.
constexpr PitchField kPitchFields[8] = {{1, 15}, {1, 24}, {1, 18}, {2, 6},
                                        {1, 27}, {1, 21}, {2, 0},  {2, 3}};

// Asks the form and not the stored record, so the answer changes as soon as the position row is
// stepped.
bool isPitcher(const CreateEdit &e) {
    return e.values[CREATE_ROW_POSITION] == POS_PITCHER;
}

// Covers the eight general skills and leaves the pitches out, which have a budget of their own.
// With each at its lowest value of 50 the sum is 400.
int32_t skillSum(const CreateEdit &e) {
    int32_t sum = 0;
    for (int32_t r = CREATE_ROW_HITCONTROL; r <= CREATE_ROW_REACTION; ++r)
        sum += e.values[r];
    return sum;
}

// Every pitch still missing from the four is charged at 50, the least it can have, so that the
// chosen ones cannot use up its share. One pitch at 80 costs 3 * 50 + 80 = 230.
int32_t pitchCost(const CreateEdit &e) {
    int32_t sum = (4 - e.pitchCount) * 50;
    for (int32_t p = 0; p < 8; ++p)
        if (e.repertoire[p]) sum += e.values[CREATE_ROW_FASTBALL + p];
    return sum;
}

// The ids are packed from the front and the first negative one ends them. The count is therefore
// also the index of the next free entry, which CREATE_StorePlayer relies on.
int32_t countCreated() {
    int32_t n = 0;
    while (n < kMaxCreated && gLeague.createdIds[n] >= 0)
        ++n;
    return n;
}

// Takes the lowest slot whose player id is negative, or gives -1 when the roster is full.
int32_t firstFreeSlot(int32_t team) {
    for (int32_t s = 0; s < kRosterSlots; ++s)
        if (ROSTER_GetSlotPlayerId(team, s) < 0) return s;
    return -1;
}

// Whether a row may change at all now.
bool rowOpen(const CreateEdit &e, int32_t row) {
    // True while the player being edited stands on a club's roster and not among the free agents.
    // His position and jersey number are then fixed, while the remaining rows stay open.
    const bool onLeagueTeam = e.editing && e.team != kCreatedTeam;
    if (row == CREATE_ROW_POSITION && (e.positionLock || onLeagueTeam)) return false;
    if (row == CREATE_ROW_JERSEY && onLeagueTeam) return false;
    // A pitch row can be stepped only after the pitch has been added to the repertoire, and only
    // while the form's position is pitcher.
    if (row >= CREATE_ROW_FASTBALL)
        return isPitcher(e) && e.repertoire[row - CREATE_ROW_FASTBALL] != 0;
    return true;
}

// Hands over all the looks on every call, so a caller need not know which one changed. The row
// only picks the pose that shows the change best, and -1 leaves the present pose alone, as wanted
// after the whole form was replaced.
void updateFigure(const CreateEdit &e, int32_t row) {
    const int32_t *v = e.values;
    FEMODEL_SetNumber(v[CREATE_ROW_JERSEY]);
    FEMODEL_SetBuild(v[CREATE_ROW_WEIGHT], v[CREATE_ROW_HEIGHT]);
    FEMODEL_SetThrows(v[CREATE_ROW_THROWS]);
    FEMODEL_SetBats(v[CREATE_ROW_BATS]);
    FEMODEL_SetPosition(v[CREATE_ROW_POSITION]);
    FEMODEL_SetBatGlove(v[CREATE_ROW_BATGLOVE]);
    FEMODEL_SetFieldGlove(v[CREATE_ROW_FIELDGLOVE]);
    FEMODEL_SetSkinTone(v[CREATE_ROW_SKIN]);
    FEMODEL_SetHairColour(v[CREATE_ROW_HAIR]);
    FEMODEL_SetFacialHair(v[CREATE_ROW_FACIALHAIR]);
    switch (row) {
    case -1: break;
    case CREATE_ROW_JERSEY: FEMODEL_PoseThrowWide(); break;
    case CREATE_ROW_BATS:
    case CREATE_ROW_BATGLOVE:
    case CREATE_ROW_HITCONTROL:
    case CREATE_ROW_CONTACT:
    case CREATE_ROW_POWER: FEMODEL_PoseBatting(); break;
    case CREATE_ROW_SKIN:
    case CREATE_ROW_HAIR:
    case CREATE_ROW_FACIALHAIR: FEMODEL_PoseThrowClose(); break;
    default: FEMODEL_PoseIdle(); break;
    }
}

// A new form: defaults, the name entry, the wide throwing pose.
void startNew(CreateEdit *e) {
    // The reset keeps the list and startedWithList, so that backing out of the new form can still
    // return to the list.
    CREATE_ResetEdit(e);
    e->state = CREATE_NAME;
    e->positionLock = isPitcher(*e);
    updateFigure(*e, -1);
    CREATE_SetFigureName(*e);
    FEMODEL_PoseThrowWide();
}

// Runs after each change of the text. The preset flag remembers that the form holds a preset's
// values, so ordinary typing does not reset the rows and only moving off a matching name does.
void nameChanged(CreateEdit *e) {
    CREATE_SetFigureName(*e);
    const int32_t preset = CREATE_FindPreset(e->name);
    if (preset >= 0) {
        e->preset = 1;
        CREATE_ApplyPreset(e, preset);
    } else if (e->preset) {
        // The name matched a preset and no longer does: the preset's values go, the typed
        // name and the player being edited stay.
        CreateEdit kept = *e;
        // The reset wipes the fields copied back below, which is why the whole form was copied
        // first. The list fields are not in that copy-back because CREATE_ResetEdit carries them
        // over itself.
        CREATE_ResetEdit(e);
        std::memcpy(e->name, kept.name, sizeof e->name);
        e->nameCursor = kept.nameCursor;
        e->team = kept.team;
        e->slot = kept.slot;
        e->editing = kept.editing;
        e->createdIndex = kept.createdIndex;
        e->startedWithList = kept.startedWithList;
        e->positionLock = kept.positionLock;
        e->state = kept.state;
        updateFigure(*e, -1);
    }
}

// Closes the form in one of three ways. Storing leaves the screen; backing out of a form reached
// from the list returns to the list and stays; backing out of a form opened directly leaves with
// discard set.
int32_t leave(CreateEdit *e, bool store) {
    e->lastSound = kSoundLeave;
    e->discard = store ? 0 : 1;
    if (!store && e->startedWithList) {
        // Rebuilt before it is shown, so the teams, slots and cursor fit the league as it is now.
        CREATE_BuildList(e);
        e->state = CREATE_LIST;
        return CREATE_STAY;
    }
    if (store) CREATE_StorePlayer(e);
    e->state = CREATE_LEAVING;
    return CREATE_LEAVE;
}

} // namespace

// Squeezes a skill of 0 to 99 into the three bits of a record field, rounding down: 50 gives 4, 63
// gives 5, 75 gives 6 and 88 to 99 give 7. A value of 100 would wrap to 0, so the rows' upper
// limit of 99 matters here.
int32_t CREATE_Rating(int32_t value) {
    return (value * 8 / 100) % 8;
}

// A row outside the table gives an empty text and not null, so the result can be printed without a
// check.
const char *CREATE_RowLabel(int32_t row) {
    return row >= 0 && row < CREATE_ROWS ? kRows[row].label : "";
}

const char *CREATE_PresetName(int32_t preset) {
    return preset >= 0 && preset < CREATE_PRESETS ? kPresets[preset].name : "";
}

// Puts the form back to the rows' defaults and marks it as belonging to no stored player: editing
// is off, and slot and entry are -1. It does not touch the figure, so callers follow it with
// updateFigure.
void CREATE_ResetEdit(CreateEdit *e) {
    const int32_t listCount = e->listCount, listCursor = e->listCursor, listTop = e->listTop;
    // The copy lengths below come from these two arrays, so their 25 elements must match the
    // arrays in CreateEdit.
    int32_t teams[25], slots[25];
    std::memcpy(teams, e->listTeams, sizeof teams);
    std::memcpy(slots, e->listSlots, sizeof slots);
    const int32_t started = e->startedWithList;
    *e = CreateEdit{};
    for (int32_t r = 0; r < CREATE_ROWS; ++r)
        e->values[r] = kRows[r].initial;
    // The form starts with a one-letter name so that it is not empty.
    std::strcpy(e->name, "A");
    e->team = kCreatedTeam;
    e->slot = -1;
    e->createdIndex = -1;
    // These four go into a pitcher's ratings record but have no row on the form. The defaults
    // serve a new pitcher, while CREATE_LoadPlayer replaces them with a stored pitcher's own. The
    // 223 equals the 6 * 32 + 31 that CREATE_StorePlayer writes.
    e->pitcherByte = 223;
    e->pitcherBit8 = 0;
    e->pitcherBits9 = int32_t(randomnum() % 4);
    e->pitcherBits12 = 6;
    e->presetIndex = -1;
    // The list of created players outlives the form.
    e->listCount = listCount;
    e->listCursor = listCursor;
    e->listTop = listTop;
    std::memcpy(e->listTeams, teams, sizeof teams);
    std::memcpy(e->listSlots, slots, sizeof slots);
    e->startedWithList = started;
}

// Two separate limits apply: a free entry among the created ids and a free slot on the roster a
// new player is put on. Either one being used up is enough to refuse.
int32_t CREATE_HasRoom() {
    return countCreated() < kMaxCreated && firstFreeSlot(kCreatedTeam) >= 0;
}

// The list's index k is the created entry's index, which lets the cursor be passed straight to
// CREATE_LoadPlayer. A player who stands on no roster is still listed, with team and slot -1.
void CREATE_BuildList(CreateEdit *e) {
    e->listCount = 0;
    for (int32_t k = 0; k < kMaxCreated && gLeague.createdIds[k] >= 0; ++k) {
        uint8_t team = 0, slot = 0;
        const bool found = ROSTER_FindPlayer(gLeague.createdIds[k], &team, &slot);
        e->listTeams[k] = found ? team : -1;
        e->listSlots[k] = found ? slot : -1;
        e->listCount = k + 1;
    }
    // Pulls the cursor back after the list has shrunk. The inner max makes the upper bound 0 for
    // an empty list, where -1 would be below the lower bound.
    e->listCursor = std::clamp(e->listCursor, 0, std::max(e->listCount - 1, 0));
    // Keeps the cursor inside the visible part. If ten lines were visible, a cursor at 12 would
    // allow a top from 3 to 12.
    e->listTop =
        std::clamp(e->listTop, std::max(e->listCursor - CREATE_LISTVISIBLE + 1, 0), e->listCursor);
}

// Menu code 0 asks for the list, which is shown if it has somebody in it; another code asks for a
// new form. Without room the list comes up whatever the code was, since a new form could not be
// stored.
void CREATE_StartNewOrList(CreateEdit *e, int32_t menuCode) {
    CREATE_ResetEdit(e);
    CREATE_BuildList(e);
    const int32_t n = countCreated();
    // The message is seen only over an empty list, since CREATE_DrawList looks at it only there.
    e->message = 0;
    if ((menuCode == 0 && n > 0) || !CREATE_HasRoom()) {
        e->startedWithList = 1;
        e->state = CREATE_LIST;
        // With no created player and no room on team 35 nobody can be made: say so.
        if (!CREATE_HasRoom()) e->message = 1;
        return;
    }
    e->startedWithList = 0;
    startNew(e);
}

// Fills the form from created entry k and opens it at the attributes. The entry must exist, as k
// is not checked here.
void CREATE_LoadPlayer(CreateEdit *e, int32_t k) {
    CREATE_ResetEdit(e);
    const int32_t id = gLeague.createdIds[k];
    uint8_t team = kCreatedTeam, slot = 0;
    ROSTER_FindPlayer(id, &team, &slot);
    PlayerInfo &info = *ROSTER_GetCreatedInfo(k);
    const RatingsRecord &ratings = *ROSTER_GetCreatedRatings(k);
    std::memcpy(e->name, ROSTER_GetCreatedName(k), CREATE_NAMEMAX);
    // The copy has a fixed length and may have cut a longer stored name before its end byte, so
    // the terminator is set by hand.
    e->name[CREATE_NAMEMAX] = 0;
    e->nameCursor = 0;
    const uint32_t *w = info.words;
    int32_t *v = e->values;
    v[CREATE_ROW_JERSEY] = int32_t(getBits(w[1], 3, 7));
    v[CREATE_ROW_HEIGHT] = int32_t(getBits(w[0], 25, 7));
    v[CREATE_ROW_WEIGHT] = int32_t(getBits(w[0], 16, 9));
    v[CREATE_ROW_THROWS] = int32_t(getBits(w[1], 20, 1));
    v[CREATE_ROW_BATS] = int32_t(getBits(w[1], 10, 2));
    // The stored bit means rookie, while the row counts rookie as 0 and veteran as 1, so it is
    // turned round here and again on storing.
    v[CREATE_ROW_EXPERIENCE] = getBits(w[1], 12, 1) ? 0 : 1;
    v[CREATE_ROW_POSITION] = int32_t(getBits(w[1], 13, 4));
    v[CREATE_ROW_BATGLOVE] = int32_t(getBits(w[4], 6, 2));
    v[CREATE_ROW_FIELDGLOVE] = int32_t(getBits(w[4], 10, 2));
    v[CREATE_ROW_SKIN] = int32_t(getBits(w[1], 17, 3));
    v[CREATE_ROW_HAIR] = int32_t(getBits(w[1], 0, 3));
    v[CREATE_ROW_FACIALHAIR] = int32_t(getBits(w[3], 19, 3));
    // A record from outside stays inside the rows' ranges.
    for (int32_t r = 0; r < CREATE_ROWS; ++r)
        v[r] = std::clamp(v[r], kRows[r].least, kRows[r].most);
    // Read after the clamp above on purpose. That clamp would raise a stored 0 to 50, and the
    // zeros are what tell the pitches outside the repertoire from those in it.
    for (int32_t i = 0; i < 16; ++i)
        v[CREATE_ROW_HITCONTROL + i] = ROSTER_GetCreatedSkill(k, i);
    if (isPitcher(*e)) {
        for (int32_t p = 0; p < 8; ++p) {
            e->repertoire[p] = v[CREATE_ROW_FASTBALL + p] > 0;
            e->pitchCount += e->repertoire[p];
        }
        // A damaged record could name more than four pitches. The cap keeps 4 minus the count from
        // going negative in pitchCost and in CREATE_StorePlayer.
        e->pitchCount = std::min(e->pitchCount, 4);
        e->pitcherByte = int32_t(ratings.words[0] & 0xFF);
        e->pitcherBit8 = int32_t(getBits(ratings.words[1], 8, 1));
        e->pitcherBits9 = int32_t(getBits(ratings.words[1], 9, 3));
        e->pitcherBits12 = int32_t(getBits(ratings.words[1], 12, 3));
    }
    // Brings the skills into the sliders' range now that the zeros have served. For a player who
    // is no pitcher the pitch rows are raised to 50 as well, ready should he become one.
    for (int32_t i = 0; i < 16; ++i) {
        int32_t &value = v[CREATE_ROW_HITCONTROL + i];
        // A pitch outside the repertoire is stored as 0 and shown so.
        if (!(i >= 8 && isPitcher(*e) && value == 0)) value = std::clamp(value, 50, 99);
    }
    // The form has no rows for the birth date. It is carried along so that storing writes the same
    // date back.
    e->birthDay = int32_t(getBits(w[0], 0, 5));
    e->birthMonth = int32_t(getBits(w[0], 5, 4));
    e->birthYear = int32_t(getBits(w[0], 9, 7));
    // Loading also writes to the stored record: bits 21 to 26 are set to 25 for a veteran and 20
    // for a rookie, the same values CREATE_StorePlayer uses.
    setBits(info.words[1], 21, 6, v[CREATE_ROW_EXPERIENCE] ? 25 : 20);
    e->team = team;
    e->slot = slot;
    e->editing = 1;
    e->createdIndex = k;
    // A stored pitcher cannot change position. The lock also tells CREATE_StorePlayer that the
    // ratings record already held a pitcher's values.
    e->positionLock = isPitcher(*e);
    e->state = CREATE_ATTRIBUTES;
    updateFigure(*e, -1);
    CREATE_SetFigureName(*e);
}

// Writes the form into the league and returns 0, or -1 if a new player finds no room, in which
// case nothing has changed. The form then counts as editing that entry, so storing it again
// updates the same player and makes no second one.
int32_t CREATE_StorePlayer(CreateEdit *e) {
    int32_t k = e->createdIndex;
    // Noted before editing is set below, because the later steps still need to know whether the
    // player was new.
    const bool fresh = !e->editing;
    if (fresh) {
        if (!CREATE_HasRoom()) return -1;
        // Both numbers are taken before the league is touched: the count would grow once the new
        // id is in the list.
        k = countCreated();
        const int32_t slot = firstFreeSlot(kCreatedTeam);
        // The id is the created entry's: ids stay 826 + entry whatever a preset said.
        const int32_t id = kFirstCreatedId + k;
        gLeague.teams[kCreatedTeam].slots[slot] = int16_t(id);
        ROSTER_SetCreatedId(k, id);
        e->team = kCreatedTeam;
        e->slot = slot;
        e->createdIndex = k;
        e->editing = 1;
        // Days stop at 24, so the date exists in every month. The year field gets 61 to 75, which
        // fits its seven bits.
        e->birthDay = int32_t(randomnum() % 24 + 1);
        e->birthMonth = int32_t(randomnum() % 12 + 1);
        e->birthYear = int32_t(randomnum() % 15 + 61);
    }
    char *name = ROSTER_GetCreatedName(k);
    // The whole 32-byte field is cleared first, so no tail of a longer earlier name survives and
    // the copied text ends in a zero. For that CREATE_NAMEMAX has to stay below 32.
    std::memset(name, 0, 32);
    std::memcpy(name, e->name, std::strlen(e->name));

    PlayerInfo &info = *ROSTER_GetCreatedInfo(k);
    // Only a new player starts from an empty record. For an edited one the fields that are not set
    // below keep their stored values.
    if (fresh) info = PlayerInfo{};
    uint32_t *w = info.words;
    const int32_t *v = e->values;
    const bool rookie = v[CREATE_ROW_EXPERIENCE] == 0;
    setBits(w[0], 0, 5, uint32_t(e->birthDay));
    setBits(w[0], 5, 4, uint32_t(e->birthMonth));
    setBits(w[0], 9, 7, uint32_t(e->birthYear));
    setBits(w[0], 16, 9, uint32_t(v[CREATE_ROW_WEIGHT]));
    setBits(w[0], 25, 7, uint32_t(v[CREATE_ROW_HEIGHT]));
    setBits(w[1], 0, 3, uint32_t(v[CREATE_ROW_HAIR]));
    setBits(w[1], 3, 7, uint32_t(v[CREATE_ROW_JERSEY]));
    setBits(w[1], 10, 2, uint32_t(v[CREATE_ROW_BATS]));
    setBits(w[1], 12, 1, rookie ? 1 : 0);
    setBits(w[1], 13, 4, uint32_t(v[CREATE_ROW_POSITION]));
    setBits(w[1], 17, 3, uint32_t(v[CREATE_ROW_SKIN]));
    setBits(w[1], 20, 1, uint32_t(v[CREATE_ROW_THROWS]));
    setBits(w[1], 21, 6, rookie ? 20 : 25);
    // The record keeps only three bits per skill, so 50 and 62 both become 4. The exact values are
    // stored apart with ROSTER_SetCreatedSkill, and it is those that CREATE_LoadPlayer reads back.
    setBits(w[1], 27, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_CONTACT])));
    setBits(w[2], 0, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_HITCONTROL])));
    setBits(w[2], 3, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_POWER])));
    setBits(w[2], 7, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_THROWSPEED])));
    setBits(w[2], 10, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_ACCURACY])));
    setBits(w[2], 13, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_FIELDING])));
    setBits(w[2], 16, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_SPEED])));
    setBits(w[2], 19, 3, uint32_t(CREATE_Rating(v[CREATE_ROW_REACTION])));
    setBits(w[2], 22, 9, 0);
    setBits(w[3], 6, 8, uint32_t(e->team));
    setBits(w[3], 19, 3, uint32_t(v[CREATE_ROW_FACIALHAIR]));
    setBits(w[4], 6, 2, uint32_t(v[CREATE_ROW_BATGLOVE]));
    setBits(w[4], 10, 2, uint32_t(v[CREATE_ROW_FIELDGLOVE]));

    for (int32_t i = 0; i < 16; ++i)
        ROSTER_SetCreatedSkill(k, i, uint8_t(v[CREATE_ROW_HITCONTROL + i]));
    // For other positions the ratings record is left as it stands, and the pitch skills have just
    // been stored with the sliders' values.
    if (!isPitcher(*e)) return 0;

    RatingsRecord &r = *ROSTER_GetCreatedRatings(k);
    uint32_t *q = r.words;
    // A player counts as a pitcher from before only if he was loaded as one. A catcher changed to
    // pitcher on the form is treated like a new pitcher and gets the starting values.
    const bool wasPitcher = !fresh && e->positionLock;
    if (!wasPitcher) {
        setBits(q[1], 12, 3, 6);
        setBits(q[0], 0, 8, 6 * 32 + 31);
        ROSTER_SetCreatedByte(k, 6 * 32 + 31);
    } else {
        // A known pitcher gets back the byte that was read at loading, so that editing his looks
        // does not reset it.
        setBits(q[0], 0, 8, uint32_t(e->pitcherByte));
    }
    setBits(q[1], 8, 1, uint32_t(e->pitcherBit8));
    setBits(q[1], 9, 3, uint32_t(e->pitcherBits9));
    setBits(q[1], 12, 3, uint32_t(e->pitcherBits12));
    // Four pitches always: the first missing kinds of the first four rows share what the
    // chosen ones left of 300 (held to the sliders' range).
    if (e->pitchCount < 4) {
        int32_t sum = 0;
        for (int32_t p = 0; p < 8; ++p)
            if (e->repertoire[p]) sum += v[CREATE_ROW_FASTBALL + p];
        const int32_t added = 4 - e->pitchCount;
        // Worked out once before the loop, which changes the pitch count. A lone fastball at 90
        // leaves 210 for three pitches, 70 each; with no pitch chosen the four get 75 each. The
        // clamp lifts a share that would fall below 50.
        const int32_t each = std::clamp((300 - sum) / added, 50, 99);
        // The first four rows always suffice: with c pitches chosen, at least 4 - c of those rows
        // are still missing.
        for (int32_t p = 0; p < 4 && e->pitchCount < 4; ++p)
            if (!e->repertoire[p]) {
                e->repertoire[p] = 1;
                e->values[CREATE_ROW_FASTBALL + p] = each;
                ++e->pitchCount;
            }
    }
    int32_t rating[8];
    for (int32_t p = 0; p < 8; ++p) {
        // A pitch outside the repertoire is stored as 0, and that zero is how CREATE_LoadPlayer
        // later finds out which pitches the player has. The form's own value is changed with it so
        // that the two agree.
        const int32_t value = e->repertoire[p] ? e->values[CREATE_ROW_FASTBALL + p] : 0;
        e->values[CREATE_ROW_FASTBALL + p] = value;
        ROSTER_SetCreatedSkill(k, 8 + p, uint8_t(value));
        rating[p] = e->repertoire[p] ? CREATE_Rating(value) : 0;
        setBits(q[kPitchFields[p].word], kPitchFields[p].low, 3, uint32_t(rating[p]));
    }
    // Follows the order of the pitch rows, since these names index the rating array filled above.
    enum { FB, SL, CU, KN, SI, CH, SF, SC };
    // Packs two 7-bit numbers side by side, the first in the lower bits. The calls below form them
    // as twice the rating plus a base, the second being 7 less than the first. A fastball at 75
    // has rating 6 and gives 94 and 87 in q[3]; the largest possible value is 98, which fits.
    auto pair = [&](uint32_t &word, int32_t low, int32_t fast, int32_t slow) {
        setBits(word, low, 7, uint32_t(fast));
        setBits(word, low + 7, 7, uint32_t(slow));
    };
    pair(q[3], 0, 2 * rating[FB] + 82, 2 * rating[FB] + 75);
    pair(q[3], 14, 2 * rating[CU] + 70, 2 * rating[CU] + 63);
    pair(q[4], 0, 2 * rating[SL] + 82, 2 * rating[SL] + 75);
    pair(q[4], 14, 2 * rating[SL] + 74, 2 * rating[SL] + 67);
    pair(q[5], 0, 2 * rating[SL] + 77, 2 * rating[SL] + 70);
    pair(q[5], 14, 2 * rating[SC] + 67, 2 * rating[SC] + 60);
    pair(q[6], 0, 2 * rating[SF] + 82, 2 * rating[SF] + 75);
    pair(q[6], 14, 2 * rating[KN] + 60, 2 * rating[KN] + 53);
    pair(q[7], 0, 2 * rating[FB] + 84, 2 * rating[FB] + 77);
    setBits(q[2], 12, 2, 1);
    return 0;
}

// Returns 1 only if the value really changed, which the caller uses to decide on the sound and the
// figure. A closed row, a row at its limit and a step past the budget give 0 and leave the form as
// it was.
int32_t CREATE_StepUp(CreateEdit *e, int32_t row) {
    if (row < 0 || row >= CREATE_ROWS || !rowOpen(*e, row)) return 0;
    int32_t &value = e->values[row];
    if (value >= kRows[row].most) return 0;
    // Raised first and taken back if need be, because the sums read the form itself.
    ++value;
    const bool over = (row >= CREATE_ROW_HITCONTROL && row <= CREATE_ROW_REACTION &&
                       skillSum(*e) > CREATE_SKILLBUDGET) ||
                      (row >= CREATE_ROW_FASTBALL && pitchCost(*e) > CREATE_PITCHBUDGET);
    if (over) {
        --value;
        return 0;
    }
    return 1;
}

// Needs no budget test, since lowering a value can only lower the sums.
int32_t CREATE_StepDown(CreateEdit *e, int32_t row) {
    if (row < 0 || row >= CREATE_ROWS || !rowOpen(*e, row)) return 0;
    int32_t &value = e->values[row];
    if (value <= kRows[row].least) return 0;
    --value;
    return 1;
}

// Writes an empty text for an unknown row and cuts a long one to the size given. A height is shown
// in feet and inches, so 74 becomes 6'2".
void CREATE_ValueText(const CreateEdit &e, int32_t row, char *out, int32_t size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (row < 0 || row >= CREATE_ROWS) return;
    const RowDef &d = kRows[row];
    const int32_t v = e.values[row];
    // The clamp guards the index into the choices should the form hold a value outside the row's
    // limits.
    if (d.choices)
        std::snprintf(out, size_t(size), "%s", d.choices[std::clamp(v, d.least, d.most)]);
    else if (row == CREATE_ROW_HEIGHT)
        std::snprintf(out, size_t(size), "%i'%i\"", int(v / 12), int(v % 12));
    else
        std::snprintf(out, size_t(size), "%i", int(v));
}

// Digits and punctuation are refused, so a name consists of letters and a space. The four editing
// keys pass as well, because CREATE_EditName gets them the same way.
int32_t CREATE_IsNameKey(int32_t key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || key == ' ' ||
           key == CREATE_KEY_BACKSPACE || key == CREATE_KEY_LEFT || key == CREATE_KEY_RIGHT ||
           key == CREATE_KEY_DELETE;
}

int32_t CREATE_ReadNameKey(int32_t key) {
    return CREATE_IsNameKey(key) ? key : 0;
}

// Gives the index of the first match within the first 52 characters. The result 52 stands for not
// found and for a null text alike.
int32_t CREATE_FindChar(const char *text, int32_t c) {
    if (!text) return 52;
    // The comparison below goes through an unsigned byte, so a character above 127 is compared as
    // a positive number.
    for (int32_t i = 0; text[i] && i < 52; ++i)
        if (uint8_t(text[i]) == c) return i;
    return 52;
}

uint32_t CREATE_HashName(const char *name) {
    return name ? HashOf(name) : 0;
}

// Compares the hashes alone and takes the first match, so a name has to be typed with the preset's
// capitals. Returns -1 if none fits.
int32_t CREATE_FindPreset(const char *name) {
    const uint32_t h = CREATE_HashName(name);
    for (int32_t p = 0; p < CREATE_PRESETS; ++p)
        if (kPresets[p].hash == h) return p;
    return -1;
}

// Replaces rows 0 to 11 and sets the skills to 99 without asking the budgets, which are checked
// when a value is stepped up or a pitch is added. The repertoire stays as it was.
void CREATE_ApplyPreset(CreateEdit *e, int32_t preset) {
    if (preset < 0 || preset >= CREATE_PRESETS) return;
    for (int32_t r = 0; r < 12; ++r)
        e->values[r] = kPresets[preset].values[r];
    for (int32_t r = CREATE_ROW_HITCONTROL; r < CREATE_ROWS; ++r)
        e->values[r] = 99;
    e->presetIndex = preset;
    updateFigure(*e, -1);
}

void CREATE_SetFigureName(const CreateEdit &e) {
    // The figure gets what follows the first space, so "Otto Varnoby" shows as "Varnoby". A name
    // without a space is used whole.
    const char *space = std::strchr(e.name, ' ');
    FEMODEL_SetName(space ? space + 1 : e.name);
}

// A select, accept or back button comes before the key, which is then ignored. Other button words
// have no meaning here and let the key through. The sound is left in lastSound for the caller to
// play.
int32_t CREATE_EditName(CreateEdit *e, int32_t word, int32_t key) {
    e->lastSound = 0;
    switch (word) {
    case FEBTN_SELECT:
        e->state = CREATE_ATTRIBUTES;
        e->lastSound = FESOUND_STEP;
        return CREATE_STAY;
    case FEBTN_ACCEPT: return leave(e, true);
    case FEBTN_BACK: return leave(e, false);
    default: break;
    }
    key = CREATE_ReadNameKey(key);
    if (!key) return CREATE_STAY;
    char *name = e->name;
    const int32_t n = int32_t(std::strlen(name));
    int32_t &c = e->nameCursor;
    // The name may have been replaced by a shorter one since the last key, so the cursor is
    // brought back onto it before it is used as an index.
    c = std::clamp(c, 0, n);
    bool changed = false;
    switch (key) {
    case CREATE_KEY_LEFT: c = std::max(c - 1, 0); break;
    case CREATE_KEY_RIGHT: c = std::min(c + 1, n); break;
    case CREATE_KEY_BACKSPACE:
        // Removes the character under the cursor and then steps left: "ABC" with the cursor on B
        // becomes "AC" with the cursor on A. Past the last character it only steps left, except
        // that a single letter is cleared.
        if (c < n) {
            std::memmove(name + c, name + c + 1, size_t(n - c));
            changed = true;
        } else if (n == 1) {
            name[0] = 0;
            changed = true;
        }
        // The cursor stays on the name: never before its first character.
        c = std::max(c - 1, 0);
        break;
    case CREATE_KEY_DELETE:
        // At the end there is nothing under the cursor (the terminator stays).
        if (c < n) {
            // From the cursor to the end there are n - c characters. Skipping the first of them
            // and counting the terminator makes n - c bytes to move, so the shortened name stays
            // terminated.
            std::memmove(name + c, name + c + 1, size_t(n - c));
            changed = true;
        }
        break;
    default:
        // A full name takes no more letters, not even over an existing one. This also leaves the
        // byte that the terminator below needs.
        if (n >= CREATE_NAMEMAX) break;
        // One space at most, which splits the name into the two parts that CREATE_SetFigureName
        // expects.
        if (key == ' ' && std::strchr(name, ' ')) break;
        // Typing overwrites the character under the cursor and lengthens the name only at its end,
        // where a new terminator is due. With the name "A" and the cursor at 0, typing B and o
        // gives "Bo".
        name[c] = char(key);
        if (c == n) name[c + 1] = 0;
        ++c;
        changed = true;
        break;
    }
    // Moving the cursor does not count as a change, so the presets are looked up only when the
    // text is different.
    if (changed) nameChanged(e);
    return CREATE_STAY;
}

int32_t CREATE_EditAttributes(CreateEdit *e, int32_t word) {
    e->lastSound = 0;
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN: {
        const int32_t row = std::clamp(e->row + (word == FEBTN_UP ? -1 : 1), 0, CREATE_ROWS - 1);
        // Scrolls by as little as brings the row back into view, at the top edge or at the bottom
        // one. The drawing starts at top, so the chosen row has to stay within CREATE_VISIBLE rows
        // of it.
        if (row < e->top) e->top = row;
        if (row >= e->top + CREATE_VISIBLE) e->top = row - CREATE_VISIBLE + 1;
        e->row = row;
        e->cursor = row - e->top;
        e->lastSound = FESOUND_VSTEP;
        break;
    }
    case FEBTN_RIGHT:
    case FEBTN_LEFT:
        // A refused step makes no sound and leaves the figure's pose alone.
        if (word == FEBTN_RIGHT ? CREATE_StepUp(e, e->row) : CREATE_StepDown(e, e->row)) {
            e->lastSound = FESOUND_STEP;
            updateFigure(*e, e->row);
        }
        break;
    case FEBTN_ACCEPT2: {
        // Negative above the pitch rows, where this button has nothing to add. A pitch already
        // chosen or a fifth one is refused with the cancel sound.
        const int32_t p = e->row - CREATE_ROW_FASTBALL;
        if (p >= 0 && isPitcher(*e) && !e->repertoire[p] && e->pitchCount < 4) {
            // Both fields change before the cost is checked. The pitch gives up its reserve of 50
            // and brings its value, so at 50 it costs nothing extra; lowering it to 50 therefore
            // brings a form that was within the budget back into it.
            e->repertoire[p] = 1;
            ++e->pitchCount;
            // A pitch joins at its slider's value only while the budget holds it.
            while (pitchCost(*e) > CREATE_PITCHBUDGET && e->values[e->row] > 50)
                --e->values[e->row];
            e->lastSound = FESOUND_ACCEPT;
        } else {
            e->lastSound = FESOUND_CANCEL;
        }
        break;
    }
    case FEBTN_SELECT:
        e->state = CREATE_NAME;
        e->lastSound = FESOUND_STEP;
        break;
    case FEBTN_ACCEPT: return leave(e, true);
    case FEBTN_BACK: return leave(e, false);
    default: break;
    }
    return CREATE_STAY;
}

int32_t CREATE_EditList(CreateEdit *e, int32_t word) {
    e->lastSound = 0;
    switch (word) {
    case FEBTN_UP:
    case FEBTN_DOWN:
        // With an empty list the clamp below would have an upper bound of -1 under a lower bound
        // of 0, which std::clamp does not allow.
        if (e->listCount == 0) break;
        e->listCursor =
            std::clamp(e->listCursor + (word == FEBTN_UP ? -1 : 1), 0, e->listCount - 1);
        if (e->listCursor < e->listTop) e->listTop = e->listCursor;
        if (e->listCursor >= e->listTop + CREATE_LISTVISIBLE)
            e->listTop = e->listCursor - CREATE_LISTVISIBLE + 1;
        e->lastSound = FESOUND_VSTEP;
        break;
    case FEBTN_ACCEPT2:
        // On an empty list the same button starts a new player, if there is room for one.
        if (e->listCount > 0) {
            CREATE_LoadPlayer(e, e->listCursor);
            e->lastSound = FESOUND_ACCEPT;
        } else if (CREATE_HasRoom()) {
            startNew(e);
            e->lastSound = FESOUND_ACCEPT;
        } else {
            e->message = 1;
            e->lastSound = FESOUND_CANCEL;
        }
        break;
    case FEBTN_SELECT: {
        if (e->listCount == 0) {
            e->lastSound = FESOUND_CANCEL;
            break;
        }
        const int32_t k = e->listCursor;
        const int32_t id = gLeague.createdIds[k];
        int32_t team = e->listTeams[k], slot = e->listSlots[k];
        // A leftover of the expansion draft first changes places with a free agent who is no
        // created player, so that he stands on team 35.
        if (team == 33 || team == 34) {
            for (int32_t s = 0; s < kRosterSlots; ++s) {
                const int32_t other = ROSTER_GetSlotPlayerId(kCreatedTeam, s);
                // Ids from kFirstCreatedId upward belong to created players, so a lower one is a
                // suitable partner for the exchange. The first found is taken.
                if (other >= 0 && other < kFirstCreatedId) {
                    ROSTER_MovePlayer(team, slot, kCreatedTeam, s);
                    break;
                }
            }
            // Looked up again and not assumed, because the exchange may have found no partner. The
            // player is then still on his old team and the test below refuses him.
            uint8_t t = 0, sl = 0;
            ROSTER_FindPlayer(id, &t, &sl);
            team = t;
        }
        // Deleting is allowed only from the free agents' team. A player on a club is refused, and
        // so is one who was found on no roster and has team -1.
        if (team != kCreatedTeam) {
            e->lastSound = FESOUND_CANCEL;
            break;
        }
        ROSTER_DeleteCreatedPlayer(id);
        // Moves to the player above, and the rebuild then fits the cursor and the scroll position
        // to the shorter list.
        e->listCursor = std::max(e->listCursor - 1, 0);
        CREATE_BuildList(e);
        e->lastSound = FESOUND_ACCEPT;
        break;
    }
    // Both buttons leave the same way: a deletion has already been carried out, and the list holds
    // no form that would need storing.
    case FEBTN_ACCEPT:
    case FEBTN_BACK:
        e->lastSound = kSoundLeave;
        e->discard = 1;
        e->state = CREATE_LEAVING;
        return CREATE_LEAVE;
    default: break;
    }
    return CREATE_STAY;
}

// ---- the screen ----------------------------------------------------------------------------

#include "game/frontend/feart.h"
#include "game/frontend/fedraw.h"
#include "game/frontend/feframe.h"
#include "game/frontend/felabels.h"
#include "game/frontend/femenu.h"
#include "game/frontend/fescreen.h"
#include "game/frontend/fetext.h"
#include "game/league/namefit.h"
#include "lib/gfx/window.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/keyinput.h"
#include "lib/sys/timer.h"

namespace {

constexpr int32_t kArchive = 31;
constexpr int32_t kMenuDone = 33, kMenuNext = 34, kMenuDelete = 35;
constexpr int32_t kMessageSure = 23;
constexpr int32_t kListMenuKey = 203; // the list's menu row
constexpr const char *kPartTags = "headhelmhedcarmwarmmarmdhipssjerfjercjerf2jec2jenlegcleg"
                                  "1cgl2cgl3cgl4cgl1bgl2bgl3bgl1cap2capshoe1bat2bat3bat4bat"
                                  "hanwhanmhand";
constexpr int32_t kFormX = 8, kFormY = 58, kRowHeight = 14, kValueX = 112;
constexpr int32_t kFigureX = 214, kFigureY = 46, kFigureW = 98, kFigureH = 160;
constexpr uint32_t kWhite = 0xFFFF, kYellow = 0xFFE0, kGrey = 0x8410;

} // namespace

void CREATE_DrawTitle(const CreateEdit &e) {
    FETEXT_PrintColour(kFormX, 48, e.state == CREATE_LIST ? "CREATED PLAYERS" : "NAME:", kYellow);
}

void CREATE_DrawNameLine(const CreateEdit &e) {
    FETEXT_PrintColour(kFormX + 40, 48, e.name, kWhite);
    if (e.state == CREATE_NAME) {
        // The underline has to follow the printed width, so the text before the cursor is copied
        // out and measured. The buffer is zeroed and one longer than the longest name, which keeps
        // the copy terminated.
        char head[CREATE_NAMEMAX + 1] = {};
        std::memcpy(head, e.name, size_t(std::clamp(e.nameCursor, 0, CREATE_NAMEMAX)));
        FEDRAW_FillRect(kFormX + 40 + FETEXT_Width(head), 57, 6, 1, kYellow);
    }
}

void CREATE_DrawRows(const CreateEdit &e) {
    for (int32_t i = 0; i < CREATE_VISIBLE; ++i) {
        const int32_t row = e.top + i;
        const int32_t y = kFormY + 4 + i * kRowHeight;
        // The highlight is left out while the name is typed, as the row then takes no input.
        if (e.state == CREATE_ATTRIBUTES && row == e.row)
            FEDRAW_FillRect(kFormX - 2, y - 2, 200, kRowHeight - 1, gFEInterfaceColours.highlight);
        const bool pitch = row >= CREATE_ROW_FASTBALL;
        // For other positions the pitch rows keep their labels in grey but show no value.
        const bool shown = !pitch || e.values[CREATE_ROW_POSITION] == POS_PITCHER;
        const bool locked = (row == CREATE_ROW_POSITION && e.positionLock) ||
                            (pitch && (!shown || !e.repertoire[row - CREATE_ROW_FASTBALL]));
        FETEXT_PrintColour(kFormX, y, CREATE_RowLabel(row), locked ? kGrey : kYellow);
        if (!shown) continue;
        char text[32];
        CREATE_ValueText(e, row, text, sizeof text);
        FETEXT_PrintColour(kValueX, y, text, locked ? kGrey : kWhite);
    }
    FETEXT_PrintColour(kFormX, kFormY + 4 + CREATE_VISIBLE * kRowHeight, "TEAM:", kYellow);
    FETEXT_PrintColour(kFormX + 40, kFormY + 4 + CREATE_VISIBLE * kRowHeight,
                       e.team == kCreatedTeam ? "FREE AGENT" : FE_Club(e.team).nickname, kWhite);
}

void CREATE_DrawList(const CreateEdit &e) {
    if (e.listCount == 0)
        FETEXT_PrintColour(kFormX, kFormY + 4, e.message ? "NO ROOM FOR A NEW PLAYER" : "NONE",
                           kWhite);
    for (int32_t i = 0; i < CREATE_LISTVISIBLE; ++i) {
        const int32_t k = e.listTop + i;
        // Stops at the end of the list, and at the end of the arrays as a second guard.
        if (k < 0 || k >= e.listCount || k >= int32_t(std::size(e.listTeams))) break;
        const int32_t y = kFormY + 4 + i * kRowHeight;
        if (k == e.listCursor)
            FEDRAW_FillRect(kFormX - 2, y - 2, 200, kRowHeight - 1, gFEInterfaceColours.highlight);
        char name[32], fitted[kFitNameSize];
        // Works on a copy, since the letters are turned into capitals in place and the stored name
        // has to keep its own.
        std::memcpy(name, ROSTER_GetCreatedName(k), 32);
        name[31] = 0;
        for (char *c = name; *c; ++c)
            if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
        TEXT_FitName(fitted, name, 50);
        FETEXT_PrintColour(kFormX, y, fitted, kWhite);
        const int32_t team = e.listTeams[k];
        FETEXT_PrintColour(kValueX, y, team == kCreatedTeam ? "FREE AGENT" : FE_Club(team).nickname,
                           kYellow);
    }
}

namespace {

// Into the frame's middle window, which the zones' background keeps on the screen.
void draw(const CreateEdit &e) {
    FEMENU_BeginDraw();
    clearwindow(0);
    FEDRAW_FillRect(4, 44, 206, 164, gFEInterfaceColours.frame);
    CREATE_DrawTitle(e);
    if (e.state == CREATE_LIST) {
        CREATE_DrawList(e);
    } else {
        CREATE_DrawNameLine(e);
        CREATE_DrawRows(e);
        FEDRAW_FillRect(kFigureX, kFigureY, kFigureW, kFigureH, gFEInterfaceColours.frame2);
        // The figure stays inside its box whatever its pose; its view is the screen's, placed
        // where the screen's corner lies in this window.
        const window saved = currentwindow;
        const FEDrawPlan box = FEDRAW_PlanFill(kFigureX, kFigureY, kFigureW, kFigureH);
        const FEDrawPlan corner = FEDRAW_PlanFill(0, 0, 0, 0);
        // The clip is the overlap of the figure's box and the window's present clip, so it never
        // grows beyond the latter. The sizes are doubled for the window's pixels: the box of 98 by
        // 160 covers 196 by 320.
        setclip(std::max(box.x, saved.minx), std::max(box.y, saved.miny),
                std::min(box.x + 2 * kFigureW, saved.maxx),
                std::min(box.y + 2 * kFigureH, saved.maxy));
        FEMODEL_Draw(corner.x, corner.y);
        // Put back before the drawing ends, or whatever is drawn later would be cut to the
        // figure's box.
        setclip(saved.minx, saved.miny, saved.maxx, saved.maxy);
    }
    FEMENU_EndDraw();
}

// The keyboard's scan is off while a name is typed: the keys stay in the queue for the name.
void keyboardFor(int32_t state, int32_t *scanOff, FEInput *input) {
    // The services are called only when the state crosses into or out of the name entry, so this
    // can run on every frame. The service pointers may be null and are then skipped.
    const int32_t off = state == CREATE_NAME;
    if (off == *scanOff) return;
    const FEServices &services = FE_Services();
    if (off) {
        if (services.keyboardOff) services.keyboardOff();
        // Drops the keys that were pressed to work the form, which would otherwise turn up as
        // letters in the name.
        flushkeys();
    } else {
        if (services.keyboardOn) services.keyboardOn();
        // Takes the device's present state as the last reading, so the switch does not by itself
        // look like a change of buttons.
        if (services.readDevice) input->lastRaw = services.readDevice(0);
    }
    *scanOff = off;
}

// Keys typed while the screen is entered (its art loading, the pad reset that empties the queue
// on every entry): a player who types the name at once would lose its first letters. They are
// moved out of the queue before it is emptied and typed into the name ahead of the queue, one a
// frame; only a name's keys are kept (an Enter or Escape from before the screen is no answer).
struct EarlyKeys {
    uint16_t keys[MAXKEYEVENTS];
    int32_t count = 0, next = 0;
    // Empties the queue completely, dropping keys that are no part of a name and those beyond the
    // array. It appends, so it can be called again later during the entry without losing what it
    // already holds.
    void keep() {
        while (const uint32_t event = nextkeyevent()) {
            const uint16_t key = uint16_t(event);
            if (CREATE_IsNameKey(key) && count < MAXKEYEVENTS) keys[count++] = key;
        }
    }
    // Returns 0 once the kept keys are used up, and the caller then turns to the live queue.
    uint16_t take() { return next < count ? keys[next++] : 0; }
};

// The figure's part pictures from the create-player archive's femdl.psh.
void CREATE_LoadShapes(ShapeRef parts[FEMODEL_PARTS]) {
    // The archive stays open after this, because the figure's art lookup still reads from it.
    // CREATE_Screen frees it at the end.
    FEART_OpenScreenArchive(kArchive);
    FEART_LocateShapes(FEART_LoadFile(FEART_ScreenArchive(), "femdl.psh"), kPartTags, parts);
}

} // namespace

void CREATE_Screen(int32_t) {
    static EarlyKeys early;
    // The object is static and would still hold the keys of an earlier visit.
    early = EarlyKeys{};
    early.keep();
    ShapeRef parts[FEMODEL_PARTS] = {};
    CREATE_LoadShapes(parts);
    ROSTER_SortCreatedTeam();
    FEMODEL_SetArtLookup([](const char *name, size_t *size) -> const uint8_t * {
        const uint8_t *data = FEART_LoadFile(FEART_ScreenArchive(), name);
        // The size is a global that belongs to the latest load, so it is read right after the file
        // was fetched and before another load can change it.
        if (size) *size = data ? lastbigentrysize : 0;
        return data;
    });
    FEMODEL_Load();
    {
        const shape *pictures[FEMODEL_PARTS];
        for (int32_t i = 0; i < FEMODEL_PARTS; ++i)
            pictures[i] = parts[i].s;
        FEMODEL_LoadParts(pictures);
    }
    FEMODEL_SetTurn(90, 0);
    static CreateEdit e;
    e = CreateEdit{};
    // Read before the menu is cleared, and then used to choose between the list and a new form.
    const int32_t menuCode = FEMENU_PendingCommand();
    FEMENU_ClearActive();
    CREATE_StartNewOrList(&e, menuCode);
    FESCREEN_Enter(FEART_ScreenArchive());
    int32_t menuState = e.state == CREATE_LIST ? 1 : 0;
    FEMENU_Setup(menuState ? kListMenuKey : FESLOT_CREATEPLAYER, 1);
    FEInput *input = &gFEInput;
    // A second round for what was typed while the art was loading. It has to come before the pad
    // reset, which empties the queue.
    early.keep();
    FEPAD_Reset(input);
    FE_Sound(FESOUND_ENTER);

    // An exitCounter of -1 means that the screen is not being left, dialog holds the message that
    // awaits an answer, and scanOff remembers which way keyboardFor last switched the keyboard.
    int32_t done = 0, exitCounter = -1, result = 0, dialog = 0, scanOff = 0, redraw = 1;
    if (e.state == CREATE_NAME) {
        // The scan off at once, without the flush of a later switch: the keys stay for the name.
        if (FE_Services().keyboardOff) FE_Services().keyboardOff();
        // Tells keyboardFor that the switch has been made. Its first call would otherwise do it
        // again and flush the keys that are meant for the name.
        scanOff = 1;
    } else {
        // The list has no use for letters, and kept ones would otherwise turn up in a name form
        // opened later.
        early = EarlyKeys{};
    }
    while (!done) {
        // Comes before the pad is read, so that the reading already happens with the keyboard in
        // the mode the state needs.
        keyboardFor(e.state, &scanOff, input);
        FEPAD_Read(input);
        FEMENU_UpdateModal(input);
        if (dialog && FEMENU_TakeSelection()) {
            // The list deletes on its select button, so a yes to the question is passed on as that
            // button.
            if (FEMENU_GetChoice() && e.state == CREATE_LIST) CREATE_EditList(&e, FEBTN_SELECT);
            if (e.lastSound) FE_Sound(e.lastSound);
            dialog = 0;
            redraw = 1;
        }
        FEMENU_Update(input, &result, &exitCounter);
        FESCREEN_FadeLevel(input, &done, &exitCounter);
        // Input is ignored once leaving has begun and while the menu or a dialog is busy, so that
        // one press does not act twice.
        if (!done && exitCounter == -1 && !FEMENU_IsBusy()) {
            int32_t word = FEPAD_GetButtons(input);
            int32_t key = 0;
            if (e.state == CREATE_NAME) {
                // One key a frame: the keys kept from the entry first, then the queue's; what
                // else was typed waits for the frames after (dropped, fast typing lost letters).
                key = early.take();
                if (!key) key = callidlehook();
                // Tab, Enter and Escape stand in for the buttons here because the keyboard's scan
                // is off. They arrive as key codes, and as button words they take precedence in
                // CREATE_EditName.
                if (key == 9) word = FEBTN_SELECT;
                if (key == 13) word = FEBTN_ACCEPT;
                if (key == 27) word = FEBTN_BACK;
            }
            const int32_t command = FEMENU_PendingCommand();
            if (command == kMenuDone || command == kMenuNext || command == kMenuDelete) {
                FEMENU_ClearActive();
                if (command == kMenuDone && e.state != CREATE_LIST) word = FEBTN_ACCEPT;
                // Stores the player and asks for another form with code 1. If there is no room
                // left, CREATE_StartNewOrList shows the list instead. The word is cleared so that
                // the button that chose the menu entry does not act on the fresh form.
                if (command == kMenuNext && e.state != CREATE_LIST) {
                    CREATE_StorePlayer(&e);
                    CREATE_StartNewOrList(&e, 1);
                    word = 0;
                }
                if (command == kMenuDelete && e.state == CREATE_LIST) {
                    // Nothing is deleted yet; the answer is picked up at the top of the loop in a
                    // later frame.
                    dialog = kMessageSure;
                    FEMENU_OpenDialog(kMessageSure);
                }
            }
            int32_t r = CREATE_STAY;
            if (word || key) {
                switch (e.state) {
                case CREATE_NAME: r = CREATE_EditName(&e, word, key); break;
                case CREATE_ATTRIBUTES: r = CREATE_EditAttributes(&e, word); break;
                case CREATE_LIST: r = CREATE_EditList(&e, word); break;
                default: break;
                }
                if (e.lastSound) FE_Sound(e.lastSound);
                redraw = 1;
            }
            // The loop is not left at once. The exit counter starts the fade, and
            // FESCREEN_FadeLevel is given done to end the loop.
            if (r == CREATE_LEAVE) {
                FESCREEN_Back();
                exitCounter = FE_EXITSTEPS;
            }
            // The list and the form have different menus, so a change of state made anywhere above
            // brings up the right one here. Moving between name and attributes changes nothing, as
            // both count as the form.
            const int32_t wanted = e.state == CREATE_LIST ? 1 : 0;
            if (wanted != menuState) {
                menuState = wanted;
                FEMENU_Setup(menuState ? kListMenuKey : FESLOT_CREATEPLAYER, 1);
            }
        }
        FEMODEL_Step(input->elapsed);
        // The figure moves on every frame it is shown.
        if (redraw || e.state != CREATE_LIST) {
            draw(e);
            redraw = 0;
        }
        FESCREEN_BeginFrame(input);
        FESCREEN_EndFrame(input);
        waitticks(1);
    }
    // CREATE_LEAVING is not the name state, so this turns the keyboard's scan back on if the
    // screen was left from the name entry.
    keyboardFor(CREATE_LEAVING, &scanOff, input);
    // The figure goes first, because its pictures and its art lookup come from the archive freed
    // next.
    FEMODEL_Free();
    FEART_FreeScreenArchive();
    FESCREEN_Leave();
}
