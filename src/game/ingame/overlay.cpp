/*
 * Keeps the queue of in-game overlays as step counters, along with the injury and substitution
 * lists that two of them show. OVERLAY_Post queues an entry at state 0, OVERLAY_Update hands it to
 * the age function of its id, and a result of -1 takes it out in that same update. OVERLAY_Cancel
 * just marks an entry -2, so it stays queued until the next update. OVERLAY_AddInjury and
 * OVERLAY_AddSubstitution fill the lists and post their overlay for the first notice; the age
 * functions empty the lists again. Each update also counts how long the play has waited on a
 * person's fielder, from which OVERLAY_FielderPrompt makes its prompt.
 */
#include "game/ingame/overlay.h"

#include <algorithm>
#include <cstring>

#include "game/league/options.h"
#include "game/play/fielding.h"
#include "game/play/figure.h"
#include "game/play/matchstate.h"
#include "game/play/padrecord.h"
#include "lib/sys/util.h"

int32_t (*gOverlayAnyButton)() = nullptr;
int32_t (*gOverlayCamMode)() = nullptr;

namespace {
InGameRecord gRecord = {-1, 0, {}, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
OverlayQueue gQueue;
OverlayNoticeList gNotices;
// The call text given with the last cancel of OVL_CALL, taken by its next post.
char gPendingCall[16];
// The wind box shows once a batter box has run out; a running batter box hides it.
// (Kept here rather than in the wind option, which is the player's setting.)
uint8_t gWindBoxOn = 0;
// What the play waits on and for how long (OVERLAY_FielderPrompt).
FielderPrompt gWait = {FIELDERPROMPT_NONE, -1, 0, 0};

// Lifetimes in logic steps.
constexpr int16_t kDistanceSteps = 360, kDistanceSkipFrom = 60, kDistanceSkipTo = 300;
constexpr int16_t kBatterSteps = 460;
constexpr int16_t kPromptSteps = 300, kPromptDemoSteps = 60;
constexpr int16_t kPitchSpeedSteps = 180;
constexpr int16_t kCallSteps = 60;
constexpr int16_t kDueUpHold = 40, kDueUpSteps = 240, kDueUpDemoSteps = 90;
constexpr int16_t kInjurySteps = 360, kNoticeSkipAfter = 180, kSubstitutionSteps = 300;
constexpr int kSubstitutionPage = 3;

// The first entry of id, cancelled ones included, so callers that need a running entry must test
// its state too. The pointer holds until OVERLAY_Update compacts the queue.
OverlayEvent *Find(int32_t id) {
    for (int i = 0; i < gQueue.count; ++i)
        if (gQueue.events[i].id == id) return &gQueue.events[i];
    return nullptr;
}

bool Shown() {
    return !gMatch.simulatedGame && !gMatch.replayState && gMatch.endCode == ENDCODE_RUNNING;
}

// Searches the side's ten fielding slots by roster slot; null when that player holds none of them.
FieldPlayer *PlayerOfSlot(int side, int rosterSlot) {
    for (int i = 0; i < 10; ++i) {
        FieldPlayer *f = MATCH_Player(side, i);
        if (f && FIG_RosterSlot(f) == rosterSlot) return f;
    }
    return nullptr;
}

// A button cuts the middle of the lifetime short but leaves its closing part: pressed at step 100
// the state jumps to 300, and the last 60 steps still run before 360 ends it.
int16_t AgeDistance(OverlayEvent &e) {
    int16_t s = int16_t(e.state + 1);
    if (s > kDistanceSkipFrom && s < kDistanceSkipTo && OVERLAY_AnyButton()) s = kDistanceSkipTo;
    return s >= kDistanceSteps ? -1 : s;
}

// A cancelled batter box arrives here with state -1 and leaves with 0, so it starts over and hides
// the wind box again. The wind box comes on just when the count runs past its limit.
int16_t AgeBatter(OverlayEvent &e) {
    if (e.state + 1 > kBatterSteps) {
        gWindBoxOn = 1;
        return -1;
    }
    gWindBoxOn = 0;
    return int16_t(e.state + 1);
}

int16_t AgePrompt(OverlayEvent &e) {
    // A repost while the prompt is up refills the timer, so the prompt stays up for a full period
    // from the latest post.
    if (e.state == 0 || e.reposted) {
        e.reposted = 0;
        e.timer = gMatch.demoGame ? kPromptDemoSteps : kPromptSteps;
        return 1;
    }
    if (--e.timer <= 0 || OVERLAY_AnyButton()) OVERLAY_Cancel(OVL_PROMPT, nullptr);
    // The cancel above writes -2 into the queue entry, so the state is read back here. Returning 1
    // regardless would undo the cancel.
    return Find(OVL_PROMPT) == &e ? e.state : 1;
}

// The value the InjuryCall event takes. The batting side gives 2 for the batter and 1 for others;
// the fielding side gives 3 for the catcher, 0 for the pitcher and 4 for the rest.
int32_t InjuryRole(int side, int rosterSlot) {
    FieldPlayer *f = PlayerOfSlot(side, rosterSlot);
    if (side == gMatch.battingSideNo) return f && f == gMatch.figBatter ? 2 : 1;
    if (f == gMatch.figCatcher) return 3;
    if (f == gMatch.figPitcher) return 0;
    return 4;
}

int16_t AgeInjury(OverlayEvent &e) {
    // Held at state 1 until the play is shown as over, so neither the lifetime nor the announcer's
    // call at state 2 begins before that.
    if (!gMatch.playOverShown) return 1;
    const int s = gNotices.injurySide & 1;
    if (e.state > kInjurySteps || (e.state > kNoticeSkipAfter && OVERLAY_AnyButton())) {
        gNotices.injuryCount[s] = 0;
        if (!gNotices.injuryCount[s ^ 1]) return -1;
        gNotices.injurySide = uint8_t(s ^ 1);
        return 3;
    }
    if (e.state == 2 && gNotices.injuryCount[s]) {
        const int32_t values[1] = {InjuryRole(s, gNotices.injuries[s][0])};
        PBYP_Event("InjuryCall", values, 1);
    }
    return int16_t(e.state + 1);
}

// The role the announcer names a substitution by, -1 none.
int32_t SubstitutionRole(int side, const OverlaySubstitution &r) {
    FieldPlayer *f = MATCH_Player(side, r.fieldSlot);
    if (!f) return -1;
    // The batting side's figures are matched with the batter and the runners before the fielding
    // positions, so a hit here decides the role.
    if (side == gMatch.battingSideNo && !(f->idWord & 0x80000000u)) {
        if (f == gMatch.figBatter) return 11;
        for (int b = 1; b <= 3; ++b)
            if (gMatch.runners[b] == f) return 10;
    }
    if (f == gMatch.figCatcher) return 1;
    if (f == gMatch.figPitcher) {
        // 0 through the fifth inning and 6 from the sixth, plus 50 when the lineup bit is set: in
        // the seventh inning with the bit, 6 + 50 = 56.
        const int32_t base = gMatch.inning > 5 ? 6 : 0;
        return base + (f->lineup && (f->lineup->words[0] & 0x10) ? 50 : 0);
    }
    if (f == gMatch.fig1B) return 3;
    if (f == gMatch.fig2B) return 4;
    if (f == gMatch.figSS) return 2;
    if (f == gMatch.fig3B) return 5;
    if (f == gMatch.figLF) return 9;
    if (f == gMatch.figCF) return 8;
    if (f == gMatch.figRF) return 7;
    if (r.fieldSlot == 9) return 12;
    return -1;
}

int16_t AgeSubstitution(OverlayEvent &e) {
    // Injury notices go first: while one is active this entry waits at state 1, before its
    // announcement at state 2.
    if (OVERLAY_IsActive(OVL_INJURY)) return 1;
    const int s = gNotices.substitutionSide & 1;
    uint8_t &count = gNotices.substitutionCount[s];
    if (e.state > kSubstitutionSteps || (e.state > kNoticeSkipAfter && OVERLAY_AnyButton())) {
        // The list is worked off three at a time from the front. With 7 notices, 4 move down after
        // the first round and 1 after the second, and the third round empties the list.
        if (count > kSubstitutionPage) {
            OverlaySubstitution *list = gNotices.substitutions[s];
            std::memmove(list, list + kSubstitutionPage,
                         (count - kSubstitutionPage) * sizeof(OverlaySubstitution));
            count = uint8_t(count - kSubstitutionPage);
            // State 3 lies past the announcement at state 2, which went through the side's whole
            // list, so the next three are not announced again.
            return 3;
        }
        count = 0;
        if (!gNotices.substitutionCount[s ^ 1]) return -1;
        gNotices.substitutionSide = uint8_t(s ^ 1);
        // The other side starts from 0 and so passes state 2, where its own substitutions are
        // announced.
        return 0;
    }
    if (e.state == 2) {
        bool first = true;
        for (int i = 0; i < count; ++i) {
            const OverlaySubstitution &r = gNotices.substitutions[s][i];
            const int32_t role = SubstitutionRole(s, r);
            if (role < 0) continue;
            // The intro waits for the first substitution that has a role, so a list without any
            // stays silent.
            if (first) {
                PBYP_Event("SubstitutionIntro", nullptr, 0);
                first = false;
            }
            const FieldPlayer *now = MATCH_Player(s, r.fieldSlot);
            const int32_t values[4] = {role, now ? GAME_FigurePlayerId(now) : -1,
                                       gMatch.stats.sideTeam[s], s == gMatch.battingSideNo};
            PBYP_Event("SubstitutionPlayer", values, 4);
        }
    }
    return int16_t(e.state + 1);
}

int16_t AgePitchSpeed(OverlayEvent &e) {
    return e.state + 1 > kPitchSpeedSteps ? -1 : int16_t(e.state + 1);
}

int16_t AgeCall(OverlayEvent &e) {
    return e.state + 1 > kCallSteps ? -1 : int16_t(e.state + 1);
}

// With side 1 batting in the first inning, the first 40 steps run without looking at buttons.
// Otherwise the state jumps straight to 40 and a button can end the entry in its first step. In a
// demo game it ends once the state is past 90 instead of 240.
int16_t AgeDueUp(OverlayEvent &e) {
    int16_t s = e.state;
    if (gMatch.inning == 1 && gMatch.battingSideNo == 1) {
        if (s < kDueUpHold) return int16_t(s + 1);
    } else if (s < kDueUpHold) {
        s = kDueUpHold;
    }
    if (s > kDueUpSteps || OVERLAY_AnyButton() || (gMatch.demoGame && s > kDueUpDemoSteps))
        return -1;
    return int16_t(s + 1);
}

// What the play waits on in this step, steps not counted: a pad's fielder standing with the ball
// inside his throw window, or, the ball loose on the ground, the chaser standing on a pad the
// computer does not run for.
FielderPrompt WaitingOn() {
    FielderPrompt w = {FIELDERPROMPT_NONE, -1, 0, 0};
    if (gMatch.playMode != PLAYMODE_GAME) return w;
    const BallState &b = gMatch.ball;
    const FieldPlayer *h = gMatch.ballHolder;
    if (gMatch.phaseNumber == kPhaseGotBall) {
        if (!h || !h->pad || h->moving || b.moving || b.throwDelay || gMatch.thrower == h ||
            gMatch.play.throwWindow > kPadThrowWindow)
            return w;
        w.kind = FIELDERPROMPT_THROW;
        w.pad = int8_t(h->pad - gMatch.pads);
        w.slot = h->slot;
        return w;
    }
    if (gMatch.phaseNumber != kPhaseBallIsLoose || h || b.notLanded) return w;
    // The chase is the chaser's alone: standing, a pad's chaser whom the computer does not run
    // leaves the ball where it lies.
    const FieldPlayer *f = gMatch.jobChaser;
    // The pad must also point back at this figure; a pad that now steers another fielder is not
    // being waited on.
    if (!f || !f->pad || f->pad->figure != f || f->moving || FIELD_PadLeftToComputer(f)) return w;
    w.kind = FIELDERPROMPT_RUN;
    w.pad = int8_t(f->pad - gMatch.pads);
    w.slot = f->slot;
    return w;
}

// The count goes on only while kind, pad and slot all stay the same; any change starts again at 0.
// The cap keeps the count within 16 bits however long the wait.
void AgeFielderPrompt() {
    FielderPrompt now = WaitingOn();
    if (now.kind != FIELDERPROMPT_NONE && now.kind == gWait.kind && now.pad == gWait.pad &&
        now.slot == gWait.slot)
        now.steps = int16_t(std::min(gWait.steps + 1, 30000));
    gWait = now;
}

// The first step puts the selection and its page back to 0. After that the state stays at 1 until
// the entry is cancelled.
int16_t AgePitchSelect(OverlayEvent &e) {
    if (e.state == 0) {
        gMatch.pitch.selection = 0;
        gMatch.pitch.selectionPage = 0;
        return 1;
    }
    return e.state;
}

// One logic step of an entry; ids without a lifetime keep their state.
int16_t Age(OverlayEvent &e) {
    switch (e.id) {
    case OVL_DISTANCE: return AgeDistance(e);
    case OVL_BATTER: return AgeBatter(e);
    case OVL_PROMPT: return AgePrompt(e);
    case OVL_INJURY: return AgeInjury(e);
    case OVL_PITCHSELECT: return AgePitchSelect(e);
    case OVL_SUBSTITUTION: return AgeSubstitution(e);
    case OVL_PITCHSPEED: return AgePitchSpeed(e);
    case OVL_CALL: return AgeCall(e);
    case OVL_DUEUP: return AgeDueUp(e);
    default: return e.state;
    }
}
} // namespace

InGameRecord &INGAME_Record() {
    return gRecord;
}

const OverlayQueue &OVERLAY_Queue() {
    return gQueue;
}
const OverlayNoticeList &OVERLAY_Notices() {
    return gNotices;
}

int32_t OVERLAY_AnyButton() {
    return gOverlayAnyButton && gOverlayAnyButton() ? 1 : 0;
}

// The record of the last requests in gRecord is not reset here.
void OVERLAY_Init() {
    gQueue = {};
    gNotices = {};
    gPendingCall[0] = 0;
    gWindBoxOn = 0;
    gWait = {FIELDERPROMPT_NONE, -1, 0, 0};
}

int32_t OVERLAY_WindBoxOn() {
    return gWindBoxOn;
}

void OVERLAY_Post(int32_t id, int32_t argument) {
    // Recorded before the test below, so a request shows in the record even when nothing is
    // queued.
    gRecord.lastPosted = id;
    gRecord.lastArgument = argument;
    if (!Shown()) return;
    // A cancelled entry still in the queue does not count as running, so a new one is queued
    // beside it. That is how a call is replaced: cancel with the new text, then post. A post alone
    // leaves a running call's text as it was.
    if (OverlayEvent *e = Find(id); e && e->state >= 0) {
        e->reposted = 1;
        return;
    }
    if (gQueue.count >= kOverlayQueueSize) return;
    OverlayEvent &e = gQueue.events[gQueue.count++];
    e = {};
    e.id = int16_t(id);
    if (id == OVL_CALL) {
        e.argument.kind = OverlayArgument::Text;
        strprintf(e.argument.text, "%s", gPendingCall);
    } else {
        e.argument.kind = id == OVL_BATTER ? OverlayArgument::Figure : OverlayArgument::Number;
        e.argument.value = argument;
    }
}

void OVERLAY_Cancel(int32_t id, const char *text) {
    if (id == OVL_CALL && text) {
        strprintf(gRecord.callText, "%s", text);
        strprintf(gPendingCall, "%s", text);
    }
    if (OverlayEvent *e = Find(id)) {
        e->state = -2;
        e->reposted = 0;
    }
}

void OVERLAY_CancelAllButOne() {
    for (int i = 0; i < gQueue.count; ++i)
        if (gQueue.events[i].id != OVL_CALL) gQueue.events[i].state = -2;
}

// Looks at all entries instead of using Find, since a cancelled entry can stand in front of a
// running one with the same id.
int32_t OVERLAY_IsActive(int32_t id) {
    for (int i = 0; i < gQueue.count; ++i)
        if (gQueue.events[i].id == id && gQueue.events[i].state >= 0) return 1;
    return 0;
}

void OVERLAY_Update() {
    for (int i = 0; i < gQueue.count; ++i) {
        OverlayEvent &e = gQueue.events[i];
        if (e.state == -2) e.state = -1;
        // A cancelled batter box or pitch speed starts again instead of going.
        if (e.id == OVL_BATTER || e.id == OVL_PITCHSPEED) {
            // With -1 their age functions return 0, which restarts the count. These two leave the
            // queue just by running past their own limit.
            if (e.state < 0) e.state = -1;
            e.state = Age(e);
        } else if (e.state != -1) {
            e.state = Age(e);
        }
    }
    // The last entry fills the gap, so queue order is not kept. The index stays put after a
    // removal because the entry moved in has not been checked yet.
    for (int i = 0; i < gQueue.count;) {
        if (gQueue.events[i].state != -1) {
            ++i;
            continue;
        }
        if (i != gQueue.count - 1) gQueue.events[i] = gQueue.events[gQueue.count - 1];
        --gQueue.count;
    }
    AgeFielderPrompt();
    // The end-of-game banner is dismissed as soon as it is raised; a game without display shows
    // none, so its banner stays up (its end does not wait for one).
    if (!gMatch.simulatedGame) gMatch.gameOverBanner = 0;
}

// Until the wait is long enough only the kind is cleared; pad, slot and steps keep their values,
// so callers must test the kind first.
FielderPrompt OVERLAY_FielderPrompt() {
    FielderPrompt p = gWait;
    const int16_t after =
        p.kind == FIELDERPROMPT_RUN ? kFielderPromptRunSteps : kFielderPromptThrowSteps;
    if (p.kind == FIELDERPROMPT_NONE || p.steps < after) p.kind = FIELDERPROMPT_NONE;
    return p;
}

void OVERLAY_FielderPromptText(char *out, size_t size) {
    if (!out || !size) return;
    out[0] = 0;
    const FielderPrompt p = OVERLAY_FielderPrompt();
    if (p.kind == FIELDERPROMPT_NONE || p.pad < 0) return;
    static const char *const kCodes[10] = {"C",  "P",  "1B", "2B", "SS",
                                           "3B", "LF", "CF", "RF", "DH"};
    // The gamepad's labels as its pause legends and pitch box give them (its yellow button
    // stands for Ctrl); every other device takes the keyboard's.
    const bool gamepad = CTRL_GetDeviceLayout(&gMatch.pads[p.pad]) == 4;
    // Slots from 9 up read as DH, which keeps the index inside the table.
    const char *code = kCodes[p.slot < 10 ? p.slot : 9];
    if (p.kind == FIELDERPROMPT_RUN)
        strprintf(out, size, "%s: RUN TO THE BALL - %s", code, gamepad ? "STICK" : "ARROWS");
    else
        strprintf(out, size, "%s: THROW - %s", code,
                  gamepad ? "STICK AND YELLOW" : "ARROW AND CTRL");
}

int32_t OVERLAY_AddInjury(int32_t side, int32_t fieldSlot) {
    ++gRecord.injuries;
    gRecord.injurySide = side;
    gRecord.injuryPosition = fieldSlot;
    side &= 1;
    const FieldPlayer *f = MATCH_Player(side, fieldSlot);
    if (!f) return 0;
    const uint8_t slot = uint8_t(FIG_RosterSlot(f));
    uint8_t &count = gNotices.injuryCount[side];
    // A player already listed is not added twice, and this counts as success even when the list is
    // full.
    for (int i = 0; i < count; ++i)
        if (gNotices.injuries[side][i] == slot) return 0;
    if (count >= kOverlayNotices) return 1;
    // Taken before the count goes up. One overlay entry serves both sides, moving on to the other
    // side's list by itself, so it is posted just when both lists were empty.
    const bool first = !gNotices.injuryCount[0] && !gNotices.injuryCount[1];
    gNotices.injuries[side][count++] = slot;
    if (first) {
        gNotices.injurySide = uint8_t(side);
        OVERLAY_Post(OVL_INJURY, 0);
    }
    return 0;
}

int32_t OVERLAY_AddSubstitution(int32_t side, int32_t incoming, int32_t outgoingSlot,
                                int32_t fieldSlot) {
    ++gRecord.substitutions;
    gRecord.substitutionSide = side;
    gRecord.substitutionIn = incoming;
    gRecord.substitutionOut = outgoingSlot;
    side &= 1;
    uint8_t &count = gNotices.substitutionCount[side];
    if (count >= kOverlayNotices) return 1;
    const bool first = !gNotices.substitutionCount[0] && !gNotices.substitutionCount[1];
    // The record above keeps the outgoing value as given; the notice stores just its slot bits.
    // Unlike injuries, repeated substitutions are not filtered out.
    gNotices.substitutions[side][count++] = {uint8_t(incoming), uint8_t(outgoingSlot & ID_SLOTMASK),
                                             uint8_t(fieldSlot)};
    if (first) {
        gNotices.substitutionSide = uint8_t(side);
        OVERLAY_Post(OVL_SUBSTITUTION, 0);
    }
    return 0;
}

void OVERLAY_RunnerMarkers(uint32_t flags[3]) {
    flags[0] = flags[1] = flags[2] = 0;
    if (!Find(OVL_RUNNERS) || !gGameOptions.runnerWindows) return;
    for (int b = 0; b < 3; ++b) {
        if (!gMatch.runners[b + 1]) continue;
        // The second-base marker also needs the camera mode hook to be set and to answer nonzero.
        if (b == 1 && !(gOverlayCamMode && gOverlayCamMode())) continue;
        flags[b] = 1;
    }
}
