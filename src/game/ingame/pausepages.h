// The pause menu's pages: the main page, the two camera pages, the point of view, the options
// with the volumes and game options, the quit question, the replay item and the chat page of
// network games; and which items a game mode hides when the menu opens.
//
// The options page keeps no state of its own between steps: GameOptions is the truth and the
// page's working copies are loaded from it every step and written back after an edit. Main
// thread only.
#pragma once

#include <cstdint>

#include "game/present/pausepage.h"

// Main page items.
enum : int32_t {
    MAINITEM_PROMPT = 0,
    MAINITEM_REPLAY = 1,
    MAINITEM_CHAT = 2,
    MAINITEM_CONTROLLERS = 3,
    MAINITEM_FIELDINGVIEW = 4,
    MAINITEM_BATTINGVIEW = 5,
    MAINITEM_POINTOFVIEW = 6,
    MAINITEM_OPTIONS = 7,
    MAINITEM_RENDER = 8,
    MAINITEM_ROSTER = 9,
    MAINITEM_QUIT = 10,
};
// Options page items.
enum : int32_t {
    OPTITEM_SFXVOLUME = 0,
    OPTITEM_SPEECHVOLUME = 1,
    OPTITEM_CROWDVOLUME = 2,
    OPTITEM_RADARGUN = 3,
    OPTITEM_GAMEMODE = 4,
    OPTITEM_BALLCURSOR = 5,
    OPTITEM_AUTOFIELDING = 6,
    OPTITEM_BASEWINDOWS = 7,
    OPTITEM_TVCAMERA = 8,
    OPTITEM_FIELDINGAID = 9,
    OPTITEM_ERRORS = 10,
    OPTITEM_STRIKEZONE = 11,
    OPTITEM_PITCHTYPE = 12,
    OPTITEM_PITCHHAND = 13,
    OPTITEM_PITCHSTYLE = 14,
};
// The practice's words the options page edits (gMatch.practice.pauseOptions).
enum : int32_t {
    PRACTICEOPT_STRIKEZONE = 0,
    PRACTICEOPT_PITCHTYPE = 1,
    PRACTICEOPT_PITCHHAND = 2,
    PRACTICEOPT_PITCHSTYLE = 3,
};

PausePage &PAUSE_MainPage();
PausePage &PAUSE_FieldingViewPage();
PausePage &PAUSE_BattingViewPage();
PausePage &PAUSE_PovPage();
PausePage &PAUSE_OptionsPage();
PausePage &PAUSE_QuitPage();
PausePage &PAUSE_ChatPage();

// Start of a game: every item of the main and options pages shown, the working copies loaded,
// the presentation's graphics and resolution pages given their hooks and legends.
void PAUSE_InitPages();
// When the menu opens: the items the game mode hides.
void PAUSE_HideItems();

void PAUSE_StartReplay();
void PAUSE_PickPov();
void PAUSE_PickResolution();
void PAUSE_CameraPageUpdate(int32_t changed);
void PAUSE_PovPageUpdate(int32_t changed);
int32_t PAUSE_OptionsPageInput(int32_t pressed);
void PAUSE_OptionsPageUpdate(int32_t changed);
void PAUSE_ResolutionPageUpdate(int32_t changed);
void PAUSE_QuitPageUpdate(int32_t changed);
void PAUSE_ChatReset(int32_t changed);
int32_t PAUSE_ChatInput(int32_t pressed);
void PAUSE_ChatDraw();

// The options' working copies, loaded from GameOptions.
void PAUSE_LoadOptionCopies();

// The chat history: ten lines of up to 29 characters, oldest first.
constexpr int kChatLines = 10;
constexpr int kChatCharacters = 29;
enum : uint8_t { CHATLINE_REMOTE = 1, CHATLINE_LOCAL = 2 };
struct ChatHistory {
    char lines[kChatLines][kChatCharacters + 1];
    uint8_t kinds[kChatLines];
    int32_t head, tail;
    char typed[kChatCharacters + 1];
    char received[32];
};
const ChatHistory &PAUSE_Chat();
// Enters a line into the ring (the 11th drops the oldest).
void PAUSE_ChatAddLine(const char *text, uint8_t kind);
