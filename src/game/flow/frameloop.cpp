/*
 * Carries one match or practice run from set-up through its frames to clean-up. A timer callback
 * adds to a shared step counter; GAME_FrameLoop turns the growth of that counter into calls of
 * GAME_RunStep, then draws once. GAME_RunStep reads the pads first, then moves ball and figures,
 * then runs the current phase handler, so the handler sees positions already moved in that step.
 * Nearly everything is shared through gMatch, and the hook tables must be filled before play code
 * runs, which is why GAME_FrameLoop installs them before FLOW_Init.
 */
#include "game/flow/frameloop.h"

#include "game/flow/atbat.h"
#include "game/flow/ballinplay.h"
#include "game/flow/chains.h"
#include "game/flow/changes.h"
#include "game/flow/ctrlassign.h"
#include "game/flow/flowsupport.h"
#include "game/flow/holdmoments.h"
#include "game/flow/netstep.h"
#include "game/flow/pads.h"
#include "game/flow/pitchcycle.h"
#include "game/flow/playtrace.h"
#include "game/flow/snapshot.h"
#include "game/flow/substitution.h"
#include "game/frontend/felabels.h"
#include "game/ingame/overlay.h"
#include "game/ingame/overlaydraw.h"
#include "game/ingame/sound.h"
#include "game/league/league.h"
#include "game/league/options.h"
#include "game/league/snapshotkeep.h"
#include "game/league/stats.h"
#include "game/net/netlink.h"
#include "game/play/gamerand.h"
#include "game/play/play.h"
#include "game/play/playhooks.h"
#include "game/present/anim.h"
#include "game/present/camview.h"
#include "game/present/framecalls.h"
#include "game/present/framedisplay.h"
#include "game/present/presenthooks.h"
#include "game/present/scene.h"
#include "lib/sys/fixmath.h"
#include "lib/sys/keyboard.h"
#include "lib/sys/memory.h"
#include "lib/sys/timer.h"
#include "platform/system.h"

#include <atomic>
#include <cstdio>

uint8_t *gGameHeapStart = nullptr;
void (*gStepObserver)() = nullptr;
size_t gGameHeapLength = 0;

namespace {

constexpr uint32_t kStepsPerSecond = 60;
constexpr uint32_t kMaxStepsOffline = 10;
constexpr uint32_t kStepsWithoutDisplay = 4;
// With one unit added a step, the test for more than 6 first passes on the seventh step, leaves 1,
// and then passes on every sixth step: a tenth of a second at 60 steps a second.
constexpr uint32_t kFieldingShare = 6;
// 2400 steps are 40 seconds at 60 steps a second.
constexpr uint32_t kCrowdCueSteps = 2400;
// 7200 steps are two minutes of play.
constexpr uint32_t kDemoSteps = 7200;
constexpr int32_t kReplayTail = 90;
constexpr uint32_t kHeapTouchEvery = 20;

// Set while a tick is being counted. A tick that finds it set returns at once, so two ticks cannot
// both update the accumulator.
std::atomic<bool> gTickBusy{false};
std::atomic<uint32_t> gIdleTicks{0};
uint32_t gHeapTouches = 0;
// The recording mark and tail of the running game, moved by GAME_RunStep and reset in set-up so
// that a tail from the last game does not carry over.
ReplayRule gReplay;

bool Displayed() {
    return !gMatch.simulatedGame;
}

// Insert held together with F1 to F6 sends message 1 to 6. Called once a frame, not once a step,
// and only in a network game.
void SendQuickMessages() {
    constexpr int32_t kInsert = 0x52, kF1 = 0x3B;
    if (!keystate(kInsert)) return;
    for (int32_t i = 0; i < 6; ++i)
        if (keystate(kF1 + i)) NET_SendQuickMessage(i + 1, 0);
}

// The play code's commentary events: the priority, the caption, then the event with its value.
void PlayComment(int32_t priority, const char *caption, int32_t argument) {
    PBYP_SetPriority(priority);
    PBYP_SetCaption(caption);
    PBYP_Event(caption, &argument, 1);
}

// A sequence's timing from the motion file's sequence table: the stride word's high half (the
// forward travel of one pass in quarter units), the rate and the frame count.
int32_t SequenceTiming(int32_t sequence, int32_t *travel, int32_t *rate, int32_t *frames) {
    // An unknown sequence answers 0 and leaves the three outputs unwritten, so a caller must test
    // the answer before using them.
    if (sequence < 0 || sequence >= int32_t(gMotion.sequences.size())) return 0;
    const MotionSequence &s = gMotion.sequences[size_t(sequence)];
    *travel = s.travelZ;
    *rate = s.rate;
    *frames = s.frameCount;
    return 1;
}

} // namespace

// Only stores function pointers, so calling it again for the next game just writes the same table.
// The small lambdas adapt signatures and check pad numbers before they index gMatch.pads.
void GAME_InstallPlayHooks() {
    gPlayHooks.animSeq = ANIM_SetSeq;
    gPlayHooks.groundHeight = ANIM_ZoneModifier;
    gPlayHooks.sound = SOUND_Command;
    gPlayHooks.overlayPost = OVERLAY_Post;
    gPlayHooks.overlayCancel = OVERLAY_Cancel;
    gPlayHooks.comment = PlayComment;
    gPlayHooks.catchRemark = [] { return PBYP_CatchRemark(); };
    gPlayHooks.classifyHit = FLOW_ClassifyHitLocation;
    gPlayHooks.injuryNotice = [](int32_t side, int32_t slot) { OVERLAY_AddInjury(side, slot); };
    gPlayHooks.animSet = ANIM_Set;
    gPlayHooks.animSetScaled = ANIM_SetSeqScaled;
    gPlayHooks.animQueue = ANIM_SetSpeed;
    gPlayHooks.seqTravel = ANIM_SeqTravelAtHeading;
    gPlayHooks.seqTiming = SequenceTiming;
    gPlayHooks.crowd = CROWD_AddExcitement;
    gPlayHooks.padQuery = PAD_Query;
    gPlayHooks.padBase = PAD_Base;
    gPlayHooks.padFigureBase = PAD_FigureBase;
    gPlayHooks.padFigureAction = PAD_FigureActionState;
    gPlayHooks.releaseFigure = CTRL_ReleaseFigure;
    gPlayHooks.gameOver = FLOW_IsGameOver;
    gPlayHooks.padDirection = PAD_SlotDirection;
    gPlayHooks.padChoice = PAD_DirChoice;
    gPlayHooks.padFarView = CAM_ModeFor;
    gPlayHooks.cameraTarget = CAM_SetTarget;
    gPlayHooks.assignBestCtrl = CTRL_AssignBestCtrl;
    gPlayHooks.assignNextCtrl = CTRL_AssignNextCtrl;
    gPlayHooks.assignNextRunnerCtrl = CTRL_AssignNextRunnerCtrl;
    gPlayHooks.padViewDirection = PAD_ViewDirection;
    gPlayHooks.padBarred = CTRL_TestPosFlag2;
    gPlayHooks.assignToFigure = CTRL_AssignToFigure;
    gPlayHooks.celebrationCam = CAM_RequestCelebrationCam;
    gPlayHooks.speechBusy = PBYP_Speaking;
    gPlayHooks.pitchRelease = FLOW_PreparePitch;
    gPlayHooks.returnPads = CTRL_ReturnPads;
    gPresentHooks.ownIndex = CTRL_IsOwnIndex;
    gPresentHooks.pauseOpen = PAUSE_IsOpen;
    gPresentHooks.pauseOwnerPressed = PAUSE_OwnerPressed;
    gPresentHooks.pauseOwnerHeld = PAUSE_OwnerHeld;
    gPresentHooks.pauseIsHeld = PAUSE_IsHeld;
    gPresentHooks.pauseToggleHold = PAUSE_ToggleHold;
    gPresentHooks.sound = SOUND_Command;
    gDisplayInterface.pauseIsOpen = PAUSE_IsOpen;
    gDisplayInterface.pauseDraw = PAUSE_Draw;
    gDisplayInterface.pauseOpenPage = PAUSE_OpenPage;
    gDisplayInterface.pauseClosePage = [] { PAUSE_ClosePage(); };
    gDisplayInterface.pauseOwnerCanSelect = PAUSE_OwnerCanSelect;
    // A pad number outside 0 to PADCOUNT - 1 reads as a pad with nothing pressed.
    gPauseCalls.inputWord = [](int32_t pad) -> uint16_t {
        return pad >= 0 && pad < PADCOUNT ? CTRL_GetInputWord(&gMatch.pads[pad]) : 0;
    };
    gPauseCalls.inputRepeated = NET_StepRepeatsInput;
    gPauseCalls.ownIndex = CTRL_IsOwnIndex;
    gPauseCalls.deviceLayout = [](int32_t pad) {
        return pad >= 0 && pad < PADCOUNT ? CTRL_GetDeviceLayout(&gMatch.pads[pad]) : 0;
    };
    gPauseCalls.cameraAction = [](int32_t pad) {
        return pad >= 0 && pad < PADCOUNT ? PAD_Query(&gMatch.pads[pad], 1, 49) : 0;
    };
    gPauseCalls.sendChat = NET_SendTextMessage;
    gPauseCalls.takeChat = GAME_TakePendingText;
    gPauseCalls.substitute = FLOW_Substitute;
    gPauseCalls.swapFielders = LINEUP_SwapFigureRecords;
    gPauseCalls.deviceAvailable = CTRL_DeviceAvailable;
    gPauseCalls.releaseFigure = CTRL_ReleaseSlotFigure;
    // A pad of the batting side gets a free runner, a pad of the other side a free fielder. When
    // none is free the pad stays as it was.
    gPauseCalls.linkFreeFigure = [](int32_t pad) {
        if (pad < 0 || pad >= PADCOUNT) return;
        const int32_t side = GAME_GetPadSide(pad);
        FieldPlayer *f =
            side == gMatch.battingSideNo ? CTRL_FindFreeRunner(pad) : CTRL_FindFreeFielder(pad);
        if (f) CTRL_LinkFigure(f, &gMatch.pads[pad]);
    };
    gPauseCalls.findFirstOfEachSide = CTRL_FindFirstOfEachSide;
    gDisplayInterface.overlayRunnerMarkers = OVERLAY_RunnerMarkers;
    gDisplayInterface.overlayDrawFrame = OVERLAY_DrawFrame;
    gDisplayInterface.overlaySetupFonts = OVERLAY_SetupFonts;
    gDisplayInterface.overlayFreeFonts = OVERLAY_FreeFonts;
    gOverlayHooks.teamCode = [](int32_t team) { return FE_Club(team).abbrev; };
    gOverlayAnyButton = [] { return PAD_QuerySide(0, 1, 50) || PAD_QuerySide(1, 1, 50) ? 1 : 0; };
    gOverlayCamMode = CAM_Mode;
    // The bank is looked up at the moment of the call, so a sound bank changed later is followed
    // without installing the hooks again.
    gPresentHooks.playPatch = [](int32_t patch, int32_t volume) {
        return SOUND_PlayPatch(SOUND_State().bankId, patch, volume);
    };
}

// Adds 60 for each tick and takes off the timer rate for each step, so the fraction is carried and
// no time drifts away. At rate 100 the sum goes 60, 120 (a step, 20 left), 80, 140 (a step, 40
// left), 100, 160 (a step, 60 left). A sum equal to the rate waits for the next tick.
void GAME_TimerTick() {
    if (gTickBusy.exchange(true, std::memory_order_acquire)) return;
    // While the gate is shut the accumulator keeps its value, so the held time is not made up in a
    // burst when it opens.
    if (NET_StepAllowed()) {
        const uint32_t rate = uint32_t(TIMERHZ.load(std::memory_order_relaxed));
        uint32_t acc = gMatch.accumulator.load() + kStepsPerSecond;
        while (acc > rate) {
            acc -= rate;
            gMatch.stepCounter.add(1);
            gMatch.frameClock.add(1);
        }
        gMatch.accumulator.store(acc);
    } else {
        gIdleTicks.fetch_add(1, std::memory_order_relaxed);
    }
    gTickBusy.store(false, std::memory_order_release);
}

uint32_t GAME_IdleTicks() {
    return gIdleTicks.load(std::memory_order_relaxed);
}

// Without a display no timer is installed, so the counters are advanced here by a fixed amount.
// Otherwise the answer is what the timer has added since the last call.
uint32_t GAME_CountSteps() {
    if (gMatch.simulatedGame) {
        gMatch.steps = kStepsWithoutDisplay;
        gMatch.stepCounter.add(kStepsWithoutDisplay);
        gMatch.frameClock.add(kStepsWithoutDisplay);
        return gMatch.steps;
    }
    const uint32_t counter = gMatch.stepCounter.load();
    // Unsigned subtraction stays right when the counter wraps: seen 0xFFFFFFFE and now 3 gives 5.
    uint32_t steps = counter - gMatch.stepsSeen;
    // The whole counter is marked as seen before the cap is applied. If 25 steps are due off-line,
    // 10 run and the other 15 are gone, not owed to the next frame.
    gMatch.stepsSeen = counter;
    // Off-line a slow frame drops the steps beyond ten; a network game must run every one.
    if (!gMatch.networkGame && steps > kMaxStepsOffline) steps = kMaxStepsOffline;
    // The replay plays on this clock. A network game's two machines run the same steps in
    // different frames: there it moves with each step (GAME_RunStep), as their steps do.
    if (gMatch.replayState && !gMatch.networkGame) gMatch.replayClock += steps;
    gMatch.steps = steps;
    return steps;
}

// The phase test is a range, so it depends on the order of the PHASE_ values from PHASE_PICKOFF to
// PHASE_ENDPLAY1. The tail counts down only outside that range; a play that starts before it runs
// out leaves the count standing until PHASE_ENDPLAY1 sets it again.
bool GAME_ReplayStep(ReplayRule &rule, uint8_t playMode, uint8_t phase) {
    if (playMode != PLAYMODE_GAME) {
        rule.live = true;
    } else if (phase >= PHASE_PICKOFF && phase <= PHASE_ENDPLAY1) {
        rule.live = true;
        // Set again on each step of PHASE_ENDPLAY1, so the 90 steps count from the last of them.
        if (phase == PHASE_ENDPLAY1) rule.tail = kReplayTail;
    } else {
        rule.live = false;
    }
    if (rule.live) return true;
    if (rule.tail <= 0) return false;
    --rule.tail;
    return true;
}

void GAME_StepBall() {
    if (gMatch.plate.pitchMode)
        BALL_Update();
    else
        BALL_FlightEvents();
    BallState &b = gMatch.ball;
    // A ball at rest in someone's hands follows the holder on the ground at height 48. Previous
    // position, target, spin and velocity are set with it, so no leftover travel shows when the
    // ball is next moved.
    if (!b.moving && gMatch.ballHolder) {
        const FieldPlayer *h = gMatch.ballHolder;
        b.ballPos = FieldPoint{h->posX, 48, h->posZ};
        b.prevPos = b.ballPos;
        // The 16.16 copy must agree with the whole-unit position: an x of 10 becomes 655360.
        b.posFx = FixPoint{b.ballPos.x << 16, 48 << 16, b.ballPos.z << 16};
        b.velFx.x = b.velFx.z = 0;
        b.velFx.y = 0;
        b.groundTarget = b.ballPos;
        b.spin = 0;
    }
}

void GAME_StepFigureAnims() {
    for (FigureRecord &u : gMatch.umpires)
        if (u.umpActive) ANIM_StepFigure(&u);
    // Only the low byte tells whether a coach is active; the upper bits of the word are ignored
    // here.
    for (FigureRecord &c : gMatch.coaches)
        if (c.umpActive & 0xFF) ANIM_StepFigure(&c);
    // The batting side's figures, then the fielding side's.
    FieldPlayer *const home = gMatch.players, *const visitors = home + kSideSlots;
    // With battingSideNo 1 the second block of kSideSlots figures goes first, and the loop then
    // flips to the other block. Within a figure the play step comes before the animation step, so
    // a sequence chosen by play is stepped at once.
    FieldPlayer *first = gMatch.battingSideNo ? visitors : home;
    for (int pass = 0; pass < 2; ++pass, first = first == home ? visitors : home) {
        for (FieldPlayer *p = first; p != first + kSideSlots; ++p) {
            if (!(p->idWord & ID_ACTIVE)) continue;
            PLAY_ActorStep(p);
            ANIM_StepFigure(p);
        }
    }
}

void FLOW_FieldingTick() {
    gMatch.fieldingAccumulator = uint16_t(gMatch.fieldingAccumulator + gMatch.steps);
    // Runs on each call, ahead of the share test, while the heavier fielding choices below wait
    // for their turn.
    FIELD_SetThrowPending();
    if (gMatch.fieldingAccumulator <= kFieldingShare) return;
    // Subtracting rather than clearing keeps the remainder. The share is used up even in phases
    // where no fielding work is done.
    gMatch.fieldingAccumulator = uint16_t(gMatch.fieldingAccumulator - kFieldingShare);
    if (gMatch.phaseNumber == PHASE_GOTBALL) {
        FIELD_BallTarget();
        FIELD_ChooseThrowTarget();
        gMatch.play.throwBase = uint8_t(RUNNER_NearestBase());
        FIELD_PositionFielders();
    } else if (gMatch.phaseNumber == PHASE_BALLISLOOSE) {
        FIELD_BallTarget();
        FIELD_PositionFielders();
    }
}

void GAME_TouchHeapPeriodic() {
    // The count is raised after the test, so the first call touches the pages and then the 21st. A
    // missing heap is passed over, though the count still moves.
    if (gHeapTouches++ % kHeapTouchEvery == 0 && gGameHeapStart && gGameHeapLength)
        touchmempages(gGameHeapStart, int32_t(gGameHeapLength));
}

void GAME_RunStep() {
    CTRL_ReadPads();
    if (gMatch.networkGame) {
        // Off-line GAME_TimerTick moves this clock. In a network game it moves with the step
        // itself, so both machines read the same value at the same step.
        gMatch.frameClock.add(1);
        if (gMatch.replayState) ++gMatch.replayClock;
    }
    FLOW_CheckHiddenCodes();
    // The open pause menu holds an off-line game: only the pads and the menu run. The two
    // machines of a network game step together, so there play goes on under the menu.
    const bool held = gMatch.paused && !gMatch.networkGame;
    if (!gMatch.replayViewer && !held) {
        // A running replay takes the place of live play: ball, figures, phase handler and
        // recording all stand still while it is controlled.
        if (gMatch.replayState) {
            REPLAY_Control();
        } else {
            GAME_StepBall();
            GAME_StepFigureAnims();
            if (gMatch.playMode == PLAYMODE_GAME) FLOW_FieldingTick();
            if (gMatch.phaseHandler) gMatch.phaseHandler();
            if (gMatch.phaseNumber == PHASE_PITCHSETUP) {
                // Counts unbroken steps of waiting for the pitch; the cue sounds on step 2401 and
                // the count starts over. Leaving the phase clears it.
                if (++gMatch.crowdCueSteps > kCrowdCueSteps) {
                    SOUND_Command(132);
                    gMatch.crowdCueSteps = 0;
                }
            } else {
                gMatch.crowdCueSteps = 0;
            }
            OVERLAY_Update();
            FLOW_TracePlay();
            if (gMatch.playMode == PLAYMODE_GAME && Displayed()) {
                const uint8_t n = gMatch.phaseNumber;
                // Pads do not change figures during these three phases.
                if (n != PHASE_CELEBRATE3 && n != PHASE_HOMERUN2 && n != PHASE_ENDPLAY4) {
                    CTRL_RunnerSwitchStep();
                    CTRL_FielderSwitchStep();
                    if (!gMatch.networkGame) CTRL_TakeFreeFigureStep();
                }
            }
            // The open menu is tested first, so while it is up GAME_ReplayStep is not called and
            // its tail does not run down. This matters in a network game, where play goes on under
            // the menu.
            if (!PAUSE_IsOpen() && GAME_ReplayStep(gReplay, gMatch.playMode, gMatch.phaseNumber))
                REPLAY_RecordTicks(gMatch.steps);
        }
    }
    if (Displayed()) {
        // Outside the held test above, since a paused game could not be resumed if its menu
        // stopped too.
        PAUSE_Update();
        FLOW_TracePause();
    }
    if (gMatch.demoGame) {
        ++gMatch.demoSteps;
        // A demonstration ends between plays, never in the middle of one.
        if (gMatch.phaseNumber == PHASE_ENDPLAY1 && gMatch.demoSteps > kDemoSteps)
            gMatch.endCode = ENDCODE_FINISHED;
    }
}

void GAME_FrameLoop(int32_t playMode) {
    MATCH_UseAreas();
    GAME_InstallPlayHooks();
    // Set-up.
    if (const void *kept = SAVE_GetMatchSnapshot())
        GAME_RestoreSnapshot(static_cast<const uint8_t *>(kept));
    // Taken from the options after the first restore, so the link flag and the seeds of this start
    // replace what the snapshot held.
    gMatch.networkGame = gGameOptions.networkLink;
    GAME_SetRandState(gGameOptions.seeds);
    // Both random states start from the same six seeds, so two machines given equal seeds draw
    // equal numbers.
    for (int k = 0; k < 6; ++k)
        randomstate[k] = gGameOptions.seeds[k];
    // The link is lost: it failed, the start was refused, or the input went out of step.
    bool linkLost = false;
    if (gMatch.networkGame) {
        CTRL_ResetInputTables();
        linkLost = !NET_StartGame();
        NET_ClearMessages();
    }
    gMatch.playMode = uint8_t(playMode);
    FLOW_Init();
    PAUSE_Init();
    FLOW_ResetHiddenCodes();
    gReplay = ReplayRule{};
    FLOW_ResetHoldMoments();
    FLOW_ResetPlayTrace();
    if (playMode == PLAYMODE_DERBY)
        DERBY_Start();
    else if (playMode >= PLAYMODE_PITCHING && playMode <= PLAYMODE_FIELDING)
        PRACTICE_Start(playMode);
    CTRL_ClearOtherSidesFlags(0);
    CTRL_ClearOtherSidesFlags(1);
    if (Displayed()) CTRL_ClearFlagBit();
    BALL_SetFlightPointer();
    for (int i = 0; i < kFieldPlayers; ++i) {
        const FieldPlayer &p = gMatch.players[i];
        // The tenth slot is credited with a game only when the designated hitter option is 1.
        if (p.slot == SLOT_TENTH && gGameOptions.dhThisGame != 1) continue;
        STATS_CreditGamePlayed(FIG_StatsId(&p));
    }
    PITCH_InitBullpen();
    if (gMatch.demoGame) gMatch.demoSteps = 0;
    if (gMatch.networkGame && !linkLost) linkLost = !CTRL_StartBarrier();
    if (linkLost) {
        // The end code is set instead of returning, because the clean-up must still close the link
        // and give the rosters back.
        gMatch.endCode = ENDCODE_ABANDONED;
        NET_SetCutOff();
    }
    // Chosen once and kept, since removetimer must be given the same function as addtimer.
    const timerfunc tick = gMatch.networkGame ? NET_TimerTick : GAME_TimerTick;
    if (Displayed()) {
        // Cleared before the timer starts: a flag left set would make GAME_TimerTick return on
        // each tick and no step would come due.
        gTickBusy.store(false);
        addtimer(tick);
    }
    CROWD_AddLevel(1233);
    SOUND_Command(129);
    if (const void *kept = SAVE_GetMatchSnapshot()) {
        // The set-up since the first restore has written to the match state, the play mode among
        // it, so the kept state is put back last. The snapshot is freed only after this second
        // use.
        GAME_RestoreSnapshot(static_cast<const uint8_t *>(kept));
        SAVE_FreeMatchSnapshot();
    }

    // Presses from before the game (the Enter that started it) are none of its own.
    CTRL_SyncPresses();

    // The frames.
    while (gMatch.endCode == ENDCODE_RUNNING) {
        GAME_TouchHeapPeriodic();
        if (gMatch.networkGame) {
            NET_InputExchangeOn();
            NET_SetStepCounter();
            NET_PollGameMessages();
            NET_PlayQuickMessage();
            SendQuickMessages();
        }
        const uint32_t steps = GAME_CountSteps();
        // Must follow GAME_CountSteps, which writes the frame's total here. With 3 steps due,
        // three passes each see 1, so code that adds gMatch.steps adds 3 in all and not 9.
        gMatch.steps = 1; // each step sees one unit
        // The end code is not tested between steps: a game that ends on the second of four steps
        // still runs the other two.
        for (uint32_t i = 0; i < steps; ++i) {
            GAME_RunStep();
            if (gMatch.networkGame) NET_CheckStep();
            if (gStepObserver) gStepObserver();
        }
        uint32_t partedAt = 0;
        if (gMatch.networkGame && !linkLost && gMatch.endCode == ENDCODE_RUNNING &&
            NET_OutOfStep(&partedAt)) {
            // Two games, not one: both machines end it and say so. The link still works, and
            // the end barrier below waits for the other machine, which finds the same frame
            // from this one's hash.
            gMatch.endCode = ENDCODE_ABANDONED;
            NET_SetCutOff(kCutOffOutOfStep);
            if (plat::frontendtrace() > 0) {
                std::printf("game: out of step at frame %u\n", partedAt);
                std::fflush(stdout);
            }
        }
        // Checked after the steps and whatever the end code already is, so a failed link turns the
        // result into an abandoned game. Setting linkLost also skips the closing barrier.
        if (gMatch.networkGame && (NET_LinkFailed() || NET_InputFailed())) {
            gMatch.endCode = ENDCODE_ABANDONED;
            NET_SetCutOff();
            linkLost = true;
            // For a watcher that follows the front end's trace: the game ends here, so long
            // after the last frame heard (the link's dead-line, in its own ticks).
            if (plat::frontendtrace() > 0) {
                std::printf("game: link lost %d ticks after the last frame heard\n",
                            int(NET_SilentTicks()));
                std::fflush(stdout);
            }
        }
        gMatch.steps = steps; // the display and the announcer see the whole frame
        // A game without display goes straight to its next steps, with no drawing, announcer or
        // waiting.
        if (!Displayed()) continue;
        DISPLAY_GameFrame();
        FLOW_HoldMoments();
        PBYP_Update(steps);
        if (!gMatch.replayState && !gMatch.replayViewer) CROWD_UpdateNoise(0);
        // Nothing was due: wait for the next tick rather than draw the same frame again.
        if (steps == 0) {
            settimeout(1);
            waittimeout();
        }
    }

    // Clean-up. A game ended by a failed link is never kept: it could only resume without one.
    const GameMode mode = OPTIONS_GameMode();
    // Must come before networkGame is cleared below, or a network game would pass this test. It
    // must also precede FLOW_Shutdown, while the match state is still whole. When no snapshot
    // could be built, nothing is stored.
    if (gMatch.playMode == PLAYMODE_GAME && !gMatch.demoGame && !gMatch.networkGame &&
        (mode == GameMode::Season || mode == GameMode::Playoff || mode == GameMode::Series) &&
        gMatch.endCode != ENDCODE_FINISHED) {
        if (uint8_t *snapshot = GAME_BuildSnapshot("vuv")) SAVE_SetMatchSnapshot(snapshot);
    }
    if (gMatch.networkGame) NET_InputExchangeOff();
    if (Displayed()) {
        removetimer(tick);
        settimeout(2);
        waittimeout();
        CAM_FreeDefs();
    }
    if (gMatch.networkGame) {
        // With the link gone the other machine cannot answer, so the barrier is left out.
        if (!linkLost && !NET_LinkFailed()) CTRL_StartBarrier();
        NET_Close();
        gMatch.networkGame = 0;
        // The next frame loop copies this option into gMatch, so it is cleared too and that game
        // starts off-line unless a link is set up again.
        gGameOptions.networkLink = 0;
        // However it ended (played out, quit, the link lost), the stock rosters the two machines
        // shared give way to the player's own league again.
        LEAGUE_GiveBackKept();
    }
    if (gMatch.playMode == PLAYMODE_DERBY) DERBY_RestoreOptions();
    FLOW_Shutdown();
}
