// The presentation's least bodies: the scene (drawing, crowd, camera, replay), the overlays and
// the pause menu, the announcer's speech and the sound commands, each entry point the game
// reaches under its own name, keeping nothing and answering as for a game nobody watches: no
// overlay active, the pause menu closed, nothing spoken or streamed, camera requests ignored,
// the remarks drawn as the announcer draws them. The game runner linked with these in place of
// the presentation's modules must play every game exactly as the runner linked with them does.
//
// The linker takes a module from its library only for a name this file does not define, so a
// name left out here brings in the whole module beside this file, and the link fails on the
// names both define.
#include "game/ingame/announcer.h"
#include "game/ingame/overlay.h"
#include "game/ingame/overlaydraw.h"
#include "game/ingame/pausemenu.h"
#include "game/ingame/pausepages.h"
#include "game/ingame/sound.h"
#include "game/ingame/speech.h"
#include "game/play/gamerand.h"
#include "game/present/camstate.h"
#include "game/present/camview.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"

#include <cstring>

// ---- scene ----------------------------------------------------------------------------------

void DISPLAY_GameFrame() {}
void DISPLAY_ShowOverlays() {}

void CROWD_AddLevel(int32_t) {}
void CROWD_AddExcitement(int32_t, int32_t, int32_t) {}
void CROWD_UpdateNoise(int32_t) {}
void CROWD_LoadSprites() {}
void CROWD_FreeSprites() {}
void CROWD_InitNoise() {}
void CROWD_Stir(int32_t) {}
int32_t CROWD_Level() {
    return 400;
}
int32_t CROWD_LoadInfo(int32_t) {
    return 1;
}
void CROWD_BindTexture(const char *, TextureEntry *) {}
void CROWD_SetupTextures() {}
void CROWD_Draw() {}
void CROWD_StartNoise() {}
void CROWD_StopNoise() {}

void CAM_FreeDefs() {}
int32_t CAM_ModeFor(const PadRecord *) {
    return 0; // the diamond seen from home
}
int32_t CAM_UpdateSectorChoice() {
    return 0;
}
void CAM_SetTarget(int32_t) {}
void CAM_RequestWideCam() {}
void CAM_RequestHomeRunCam() {}
void CAM_StartOpeningSweep() {}
void CAM_RequestCelebrationCam(int32_t) {}
int32_t CAM_AutoSelectView() {
    return 0;
}
void CAM_Frame(int32_t) {}
void CAM_ResetView() {}
void CAM_InitGame() {}
// The view stands still where a reset leaves it.
CameraState &CAM_Current() {
    static CameraState still{0, 0, 0, 0, 0, kCamHalfH, kCamHalfV, 0, 0, 0, 0, 0};
    return still;
}
int32_t CAM_Mode() {
    return 0;
}
int32_t CAM_SectorLookup(int32_t, int32_t) {
    return 0;
}

void REPLAY_Init() {}
void REPLAY_Free() {}
void REPLAY_Control() {}
void REPLAY_RecordTicks(uint32_t) {}
void REPLAY_Reset() {}

// ---- overlays and the pause menu ------------------------------------------------------------

void OVERLAY_Post(int32_t, int32_t) {}
void OVERLAY_Cancel(int32_t, const char *) {}
void OVERLAY_CancelAllButOne() {}
int32_t OVERLAY_IsActive(int32_t) {
    return 0;
}
void OVERLAY_Update() {}
int32_t OVERLAY_AddInjury(int32_t, int32_t) {
    return 0;
}
int32_t OVERLAY_AddSubstitution(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}
void OVERLAY_Init() {}
void OVERLAY_RunnerMarkers(uint32_t flags[3]) {
    flags[0] = flags[1] = flags[2] = 0;
}
int32_t OVERLAY_WindBoxOn() {
    return 0;
}
int32_t (*gOverlayAnyButton)() = nullptr;
int32_t (*gOverlayCamMode)() = nullptr;
int32_t OVERLAY_AnyButton() {
    return 0;
}
OverlayHooks gOverlayHooks = {};
void OVERLAY_SetupFonts(int32_t, int32_t) {}
void OVERLAY_FreeFonts() {}
void OVERLAY_DrawFrame() {}
// Nothing is drawn, so the marks a hold notes down stay empty.
OverlayDrawnBox gDrawnStrikeZone = {}, gDrawnTarget = {};
// No view: every point a hold notes down lands at the screen's corner, at no depth.
void OVERLAY_ProjectPoints(int32_t n, const int32_t *, int32_t *out, double *depths) {
    for (int32_t i = 0; i < n; ++i) {
        out[2 * i] = out[2 * i + 1] = 0;
        if (depths) depths[i] = 0;
    }
}

void PAUSE_Init() {}
void PAUSE_Update() {}
void PAUSE_Open(int32_t) {}
int32_t PAUSE_IsOpen() {
    return 0;
}
void PAUSE_OpenLineupPage(int32_t) {}
int32_t PAUSE_OwnerPressed() {
    return 0;
}
int32_t PAUSE_OwnerHeld() {
    return 0;
}
int32_t PAUSE_IsHeld() {
    return 0;
}
void PAUSE_ToggleHold() {}
PauseCalls gPauseCalls;
void PAUSE_Draw() {}
void PAUSE_OpenPage(PausePage *) {}
PausePage *PAUSE_ClosePage() {
    return nullptr;
}
PausePage *PAUSE_CurrentPage() {
    return nullptr;
}
const ChatHistory &PAUSE_Chat() {
    static const ChatHistory none{};
    return none;
}
int32_t PAUSE_OwnerCanSelect() {
    return 0;
}

// ---- the announcer's speech -----------------------------------------------------------------

#define BARE_EVENT(name)                                                                           \
    int32_t PBYP_##name(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,    \
                        int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {  \
        return 0;                                                                                  \
    }
ANNOUNCER_EVENTS(BARE_EVENT)
#undef BARE_EVENT

// The remarks' answers go into the game (the pre-pitch remark word is part of its state), so a
// game nobody watches draws them as the announcer does: weights 45, 35, 20 and 60, 30, 10 over
// the library generator's kind of stream, seeded from the game generator's state when the game
// is set up.
namespace {
uint32_t gRemarkState[6];
int32_t RemarkDraw(int32_t one, int32_t two) {
    uint32_t kept[6];
    std::memcpy(kept, randomstate, sizeof kept);
    std::memcpy(randomstate, gRemarkState, sizeof kept);
    const uint32_t r = randomnum() % 100u;
    std::memcpy(gRemarkState, randomstate, sizeof kept);
    std::memcpy(randomstate, kept, sizeof kept);
    return r < uint32_t(one) ? 1 : r < uint32_t(one + two) ? 2 : 3;
}
} // namespace

void PBYP_Init() {
    uint32_t words[6];
    GAME_GetRandState(words);
    for (int i = 0; i < 6; ++i)
        gRemarkState[i] = words[i] ^ 0x5EA1C0DEu;
}
void PBYP_Shutdown() {}
void PBYP_Update(uint32_t) {}
void PBYP_SetPriority(int32_t) {}
void PBYP_SetCaption(const char *) {}
void PBYP_FadeSpeech(int32_t, int32_t) {}
int32_t PBYP_Event(const char *, const int32_t *, int32_t) {
    return 0;
}
void PBYP_Reset() {}
int32_t PBYP_Speaking() {
    return 0;
}
int32_t PBYP_PhaseRemark() {
    return RemarkDraw(45, 35);
}
int32_t PBYP_CatchRemark(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return RemarkDraw(60, 30);
}
int32_t PBYP_StadiumPhraseCount(int32_t) {
    return 0;
}
int32_t PBYP_StadiumPhraseFirst(int32_t) {
    return 0;
}

// ---- sound commands -------------------------------------------------------------------------

void SOUND_Command(int32_t, int32_t, int32_t, int32_t) {}
int32_t SOUND_PlayPatch(int32_t, int32_t, int32_t) {
    return 0;
}
const SoundState &SOUND_State() {
    static const SoundState none{};
    return none;
}
int32_t SOUND_CommentaryPosition() {
    return -1; // no commentary stream plays
}
