// The create-player screen (slot 29): up to 25 created players made, edited and deleted. A
// player has a name, his looks, handedness, position and sixteen skill sliders (eight skills,
// eight pitches); storing him writes his info and ratings records into the league's created
// tables, the sliders turned into the league's 3-bit ratings. The front end's figure beside the
// form shows every change.
//
// The form's logic (CREATE_ResetEdit .. CREATE_EditList) works on a CreateEdit record and the
// league's tables alone, so the tests drive it without a display; CREATE_Screen runs it in the
// front end's frame. Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t CREATE_ROWS = 28;   // attribute rows
constexpr int32_t CREATE_VISIBLE = 9; // attribute rows shown
constexpr int32_t CREATE_LISTVISIBLE = 10;
constexpr int32_t CREATE_NAMEMAX = 20;      // characters of a name
constexpr int32_t CREATE_SKILLBUDGET = 599; // rows 12..19 together
constexpr int32_t CREATE_PITCHBUDGET = 299; // four pitch places, an empty one counting 50
constexpr int32_t CREATE_PRESETS = 15;

// Attribute rows.
enum : int32_t {
    CREATE_ROW_JERSEY = 0,
    CREATE_ROW_HEIGHT = 1,
    CREATE_ROW_WEIGHT = 2,
    CREATE_ROW_THROWS = 3,
    CREATE_ROW_BATS = 4,
    CREATE_ROW_EXPERIENCE = 5,
    CREATE_ROW_POSITION = 6,
    CREATE_ROW_BATGLOVE = 7,
    CREATE_ROW_FIELDGLOVE = 8,
    CREATE_ROW_SKIN = 9,
    CREATE_ROW_HAIR = 10,
    CREATE_ROW_FACIALHAIR = 11,
    CREATE_ROW_HITCONTROL = 12, // the eight skills: 12..19
    CREATE_ROW_CONTACT = 13,
    CREATE_ROW_POWER = 14,
    CREATE_ROW_SPEED = 15,
    CREATE_ROW_THROWSPEED = 16,
    CREATE_ROW_ACCURACY = 17,
    CREATE_ROW_FIELDING = 18,
    CREATE_ROW_REACTION = 19,
    CREATE_ROW_FASTBALL = 20, // the eight pitches: 20..27
    CREATE_ROW_SLIDER = 21,
    CREATE_ROW_CURVE = 22,
    CREATE_ROW_KNUCKLEBALL = 23,
    CREATE_ROW_SINKER = 24,
    CREATE_ROW_CHANGEUP = 25,
    CREATE_ROW_SPLITFINGER = 26,
    CREATE_ROW_SCREWBALL = 27,
};

// Screen states.
enum : int32_t {
    CREATE_NAME = 0,
    CREATE_ATTRIBUTES = 1,
    CREATE_LIST = 2,
    CREATE_LEAVING = 3,
};

// Name keys besides the letters and space.
enum : int32_t {
    CREATE_KEY_BACKSPACE = 8,
    CREATE_KEY_LEFT = 0x4B00,
    CREATE_KEY_RIGHT = 0x4D00,
    CREATE_KEY_DELETE = 0x5300,
};

struct CreateEdit {
    int32_t top, cursor, row; // first attribute row shown, the cursor among nine, top + cursor
    int32_t state;
    int32_t values[CREATE_ROWS];
    char name[CREATE_NAMEMAX + 1];
    int32_t nameCursor, nameWidth;
    int32_t team, slot, editing; // the stored player being edited
    int32_t createdIndex;        // his entry in the created tables
    int32_t discard;
    int32_t repertoire[8];
    int32_t pitchCount;
    int32_t pitcherByte, pitcherBit8, pitcherBits9, pitcherBits12;
    int32_t birthDay, birthMonth, birthYear;
    int32_t startedWithList;
    int32_t preset, presetIndex;
    int32_t pose;
    int32_t positionLock;
    // The list of created players: their entries, current team and slot.
    int32_t listCount, listCursor, listTop;
    int32_t listTeams[25], listSlots[25];
    int32_t lastSound; // the interface sound of the last call, 0 for none
    int32_t message;   // 1 when a new player could not be started (no room)
};

// What the input handlers ask of the screen.
enum : int32_t {
    CREATE_STAY = 0,
    CREATE_LEAVE = 1,
};

void CREATE_ResetEdit(CreateEdit *e);
// Created player k (an entry of the created tables) into the form.
void CREATE_LoadPlayer(CreateEdit *e, int32_t k);
// The form into the league's tables: a new player takes the next created entry and the first
// free roster slot of team 35. 0 stored, -1 no room (25 created players or team 35 full).
int32_t CREATE_StorePlayer(CreateEdit *e);
void CREATE_BuildList(CreateEdit *e);
// Defaults, then the list (menuCode 0 with created players, or all 25 made) or a new player.
void CREATE_StartNewOrList(CreateEdit *e, int32_t menuCode);
int32_t CREATE_EditName(CreateEdit *e, int32_t word, int32_t key);
int32_t CREATE_EditAttributes(CreateEdit *e, int32_t word);
int32_t CREATE_EditList(CreateEdit *e, int32_t word);
// A row's value a step up or down within its range and the budgets; 1 when it changed.
int32_t CREATE_StepUp(CreateEdit *e, int32_t row);
int32_t CREATE_StepDown(CreateEdit *e, int32_t row);
void CREATE_ValueText(const CreateEdit &e, int32_t row, char *out, int32_t size);
const char *CREATE_RowLabel(int32_t row);
int32_t CREATE_IsNameKey(int32_t key);
uint32_t CREATE_HashName(const char *name);
void CREATE_ApplyPreset(CreateEdit *e, int32_t preset);
// The preset a name matches, -1 for none.
int32_t CREATE_FindPreset(const char *name);
const char *CREATE_PresetName(int32_t preset);
// The figure's jersey lettering: the text after the first space, or the whole name.
void CREATE_SetFigureName(const CreateEdit &e);
int32_t CREATE_ReadNameKey(int32_t key);
int32_t CREATE_FindChar(const char *text, int32_t c);
// The 3-bit rating of a slider value.
int32_t CREATE_Rating(int32_t value);
// Whether a new player can be started now.
int32_t CREATE_HasRoom();

// The screen's drawing, into the frame's middle window (half-resolution coordinates): the
// page's heading ("CREATED PLAYERS" on the list, the name's label on the form); the name as
// typed, with its cursor while it is edited; the nine attribute rows from the top row (the
// cursor's on the highlight, a locked or unused one in grey) and the player's club; the created
// players' list, ten rows from its top with each player's club.
void CREATE_DrawTitle(const CreateEdit &e);
void CREATE_DrawNameLine(const CreateEdit &e);
void CREATE_DrawRows(const CreateEdit &e);
void CREATE_DrawList(const CreateEdit &e);

void CREATE_Screen(int32_t slot);
