// Pitchers of record, saves and the bullpen. The series winners' celebration is in
// celebration.cpp.
#include "game/play/bullpen.h"

#include "game/league/options.h"
#include "game/league/statget.h"
#include "game/league/stats.h"
#include "game/play/matchstate.h"
#include "game/play/runner.h"

namespace {

bool ValidSide(int32_t side) {
    return side == 0 || side == 1;
}

bool ValidSlot(int32_t slot) {
    return slot >= 0 && slot < kLineupSlots;
}

int32_t Runs(int32_t side) {
    return gMatch.tally[side][TALLY_RUNS];
}

int32_t Outs(int32_t side, int32_t slot) {
    return STATS_GetOutsPitched(side, slot, 1);
}

// The roster slot of the figure in a side's pitcher's slot.
int32_t MoundSlot(int32_t side) {
    return FIG_RosterSlot(MATCH_Player(side, SLOT_PITCHER));
}

// The side's pitcher of record: the one in its pitcher's slot, unless a pinch hitter bats there
// in his place (no pitcher): then the one who last took the mound, still in line for the
// decisions until another pitcher comes in.
int32_t RecordSlot(int32_t side) {
    const int32_t mound = MoundSlot(side);
    return PITCH_IsPitcher(side, mound) ? mound : gMatch.bullpen.current[side];
}

// Anyone who isn't a pitcher is skipped silently, so callers can pass a slot that may be 63
// without testing it first.
void Credit(int32_t side, int32_t slot, int stat) {
    if (ValidSide(side) && PITCH_IsPitcher(side, slot))
        STATS_CreditPitching(PITCH_FigureId(side, slot), nullptr, stat);
}

// Both fields are written together, so each call also decides the warm-up bit. The calls in this
// file all pass 0 for it and so end any warming up.
void SetReadiness(GameRatings &r, uint32_t readiness, uint32_t warming) {
    STATS_WriteField(r.words, kRatingsReadiness, readiness);
    STATS_WriteField(r.words, kRatingsWarmingUp, warming);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pitchers

// The slot's entry in the in-game ratings and condition words. An entry dealt during the game to
// one who is no pitcher (once his side had nobody left to bring in) has none: the ratings entry
// of that number is nobody's.
static int32_t RatingsIndex(int32_t side, int32_t slot) {
    if (!ValidSide(side) || !ValidSlot(slot)) return -1;
    const uint8_t index = gMatch.stats.pitcherIndex[side][slot];
    if (index >= kRatingEntries) return -1;
    const uint8_t dealt = gMatch.stats.firstDealt[side];
    // firstDealt is 0 while no entry has been dealt, otherwise the first dealt index plus one.
    // With 11 there, index 9 gives 10 and is kept, while index 10 gives 11 and is refused.
    return dealt != 0 && index + 1 >= dealt ? -1 : index;
}

// The pointer leads into the live match block, so writes through it change the game's state. It is
// null for a bad side, a bad slot or a slot with no entry, and callers must test for that.
GameRatings *PITCH_RatingsOf(int32_t side, int32_t slot) {
    const int32_t index = RatingsIndex(side, slot);
    return index >= 0 ? &gMatch.lineups.ratings[side][index] : nullptr;
}

uint32_t *PITCH_ConditionOf(int32_t side, int32_t slot) {
    const int32_t index = RatingsIndex(side, slot);
    return index >= 0 ? &gMatch.lineups.condition[side][index] : nullptr;
}

// The ratings lookup comes first because it proves side and slot in range before the lineup is
// indexed. A result of 1 therefore also guarantees that PITCH_RatingsOf and PITCH_ConditionOf are
// not null for the same slot.
int32_t PITCH_IsPitcher(int32_t side, int32_t slot) {
    if (!PITCH_RatingsOf(side, slot)) return 0;
    return PLAYERINFO_PositionCode(gMatch.lineups.entries[side][slot]) == 1 ? 1 : 0;
}

int32_t PITCH_FigureId(int32_t side, int32_t slot) {
    return (slot & int32_t(ID_SLOTMASK)) | (side ? int32_t(ID_SIDE) : 0);
}

int32_t PITCH_OccupiedBases() {
    // Once three are out the half-inning is over: a pitcher put in then starts the next one his
    // side fields, and the runners left on base are none of his.
    if (gMatch.outs >= 3) return 0;
    int32_t n = 0;
    for (int32_t base = 1; base <= 3; ++base)
        if (RUNNER_FindOnBase(base)) ++n;
    return n;
}

// The lineups, the pitcher index map and the figures in the pitcher's slots must already be in
// place, since they are all read here.
void PITCH_InitBullpen() {
    BullpenState &b = gMatch.bullpen;
    b = BullpenState{};
    for (int s = 0; s < 2; ++s) {
        // The zeroed block would name roster slot 0 everywhere, so each slot field gets the "none"
        // mark explicitly. The sides in results get 0xFF because 0 is a real side.
        b.starter[s] = b.current[s] = kNoPitcherOfRecord;
        b.winCandidate[s] = b.lossCandidate[s] = kNoPitcherOfRecord;
    }
    b.saveCandidate = kNoPitcherOfRecord;
    b.results[0] = b.results[2] = kNoPitcherOfRecord;
    b.results[1] = b.results[3] = 0xFF;
    for (int side = 0; side < 2; ++side) {
        for (int slot = 0; slot < kLineupSlots; ++slot)
            if (GameRatings *r = PITCH_RatingsOf(side, slot)) SetReadiness(*r, 0, 0);
        const int32_t slot = MoundSlot(side);
        // With a non-pitcher on the mound, starter and current stay 63, and that side can earn no
        // complete game later.
        if (!PITCH_IsPitcher(side, slot)) continue;
        b.starter[side] = b.current[side] = uint8_t(slot);
        Credit(side, slot, PIT_GAMES);
        SetReadiness(*PITCH_RatingsOf(side, slot), kReadyReadiness, 0);
    }
}

// The order matters: the outgoing pitcher is settled while current and saveStatus still describe
// him, and only then do both pass to the new man.
void PITCH_NewPitcher(FieldPlayer *figure) {
    if (!figure) return;
    const int32_t side = FIG_Side(figure), slot = FIG_RosterSlot(figure);
    BullpenState &b = gMatch.bullpen;
    const int32_t ours = Runs(side), theirs = Runs(side ^ 1);
    const int32_t n = 2 + PITCH_OccupiedBases();
    gMatch.pitchCount[side] = 0;
    gMatch.hitsAllowed[side] = 0;
    // This count is not kept per side, so it restarts only if the newcomer is the pitcher now in
    // play.
    if (figure == gMatch.figPitcher) gMatch.halfInningRuns = 0;

    // Passing -1 rules out a save here, so the outgoing pitcher can only be charged with a blown
    // one.
    PITCH_SaveOrBlown(side, -1);
    PITCH_CheckSave(side, b.current[side]);
    PITCH_NoteSaveSituation(side, slot);
    b.current[side] = ValidSlot(slot) ? uint8_t(slot) : kNoPitcherOfRecord;
    b.pitcherChanged = 1;
    Credit(side, slot, PIT_GAMES);

    b.saveStatus[side] = SAVE_NONE;
    if (ours > theirs) {
        const int inning = gMatch.inning, innings = gMatch.innings;
        const bool early = inning < innings || gMatch.outs == 0;
        // With nine innings, an inning value of 5 qualifies at any number of outs, 6 only with
        // nobody out, and 7 not at all. The size of the lead plays no part in this test.
        const bool threeInnings = inning + 3 < innings || (inning + 3 == innings && !gMatch.outs);
        // The middle test lets runners stretch the lead: with two on base n is 4, so a four-run
        // lead still counts as a save situation.
        if ((early && ours <= theirs + 3) || ours <= theirs + n || threeInnings)
            b.saveStatus[side] = SAVE_SITUATION;
    }
}

// ---------------------------------------------------------------------------------------------
// The lead and the saves

void PITCH_TrackLead(int32_t losingPitcherSlot) {
    BullpenState &b = gMatch.bullpen;
    const int32_t home = Runs(0), visitors = Runs(1);
    const int bat = gMatch.battingSideNo ? 1 : 0, field = bat ^ 1;
    // A save situation ends as a blown save once the fielding side's lead is gone.
    if (b.saveStatus[field] == SAVE_SITUATION && Runs(field) <= Runs(bat))
        b.saveStatus[field] = SAVE_BLOWN;
    // An argument of 63 clears everything even when the scores are not level. PCOND_LOSTDECISION
    // is outside the cleared marks and survives.
    if (home == visitors || losingPitcherSlot == kNoPitcherOfRecord) {
        for (int s = 0; s < 2; ++s) {
            b.winCandidate[s] = b.lossCandidate[s] = kNoPitcherOfRecord;
            for (uint32_t &word : gMatch.lineups.condition[s])
                word &= ~PCOND_SAVEMARKS;
        }
        b.saveCandidate = kNoPitcherOfRecord;
        return;
    }
    const uint8_t loser =
        ValidSlot(losingPitcherSlot) ? uint8_t(losingPitcherSlot) : kNoPitcherOfRecord;
    // RecordSlot rather than the bare mound slot, so a pitcher just replaced by a pinch hitter can
    // still get the win for the runs scored in that inning.
    const int32_t mound = RecordSlot(bat);
    const uint8_t winner = ValidSlot(mound) ? uint8_t(mound) : kNoPitcherOfRecord;
    // Only a lead of exactly one for the batting side names candidates: 3-3 becoming 4-3 sets
    // them, and 5-3 leaves them alone. Runs must therefore be reported one at a time, because a
    // jump from 3-3 straight to 5-3 would name nobody.
    if (bat == 0 && home == visitors + 1) {
        b.lossCandidate[1] = loser;
        b.winCandidate[0] = winner;
    } else if (bat == 1 && visitors == home + 1) {
        b.winCandidate[1] = winner;
        b.lossCandidate[0] = loser;
    }
}

void PITCH_MarkSaveEntry(int32_t side, int32_t slot, int32_t occupied) {
    uint32_t *cond = PITCH_ConditionOf(side, slot);
    if (!cond) return;
    const int32_t ours = Runs(side), theirs = Runs(side ^ 1);
    if (ours <= theirs) return;
    *cond |= PCOND_AHEAD;
    int32_t d = ours - theirs;
    if (side != (gMatch.battingSideNo ? 1 : 0)) d -= occupied;
    // A fielding side's lead of 3 with one on gives 2 and the close mark; a lead of 5 with the
    // bases full also gives 2, but sets the tying mark as it exceeds three runs. A lead of 3 with
    // nobody on leaves only the ahead mark.
    if (d - 2 <= 0) *cond |= ours <= theirs + 3 ? PCOND_CLOSE : PCOND_TYING;
}

void PITCH_NoteSaveSituation(int32_t side, int32_t slot) {
    PITCH_MarkSaveEntry(side, slot, PITCH_OccupiedBases());
}

int32_t PITCH_TestSaveMarks(int32_t side, int32_t slot) {
    uint32_t *cond = PITCH_ConditionOf(side, slot);
    if (!cond) return 0;
    const int32_t outs = Outs(side, slot);
    bool keep = outs >= 1;
    if ((*cond & PCOND_CLOSE) && outs < 3) keep = false;
    if (*cond & PCOND_TYING) {
        // The earned-run average only means something once he has an out.
        const int32_t runs = STATS_GetRunsAllowed(side, slot, 1);
        if (outs < 9 || (outs > 0 && STATS_EarnedRunAverage(runs, outs) > 0x28000)) keep = false;
    }
    // Failing a test removes just the ahead mark, and the other two stay set. PITCH_BestReliever
    // looks for that same mark, so a pitcher who fails here is also out of the running for a
    // reassigned win.
    if (!keep) *cond &= ~PCOND_AHEAD;
    if (!(*cond & PCOND_AHEAD)) return 0;
    gMatch.bullpen.saveCandidate = uint8_t(slot);
    return 1;
}

void PITCH_CheckSave(int32_t side, int32_t slot) {
    if (!PITCH_IsPitcher(side, slot)) return;
    PITCH_TestSaveMarks(side, slot);
    // The depth is read from the game clock, not from his own outs, so this has to run as he
    // leaves or at the end. In a nine-inning game the threshold is 18, reached at inning 6 with
    // nobody out.
    if (slot == gMatch.bullpen.starter[side] &&
        3 * gMatch.inning + gMatch.outs >= 2 * gMatch.innings)
        Credit(side, slot, PIT_QUALITYSTARTS);
}

int32_t PITCH_BestReliever(int32_t side) {
    if (!ValidSide(side)) return kNoPitcherOfRecord;
    int32_t best = gMatch.bullpen.starter[side], bestScore = 0;
    for (int32_t slot = 0; slot < kLineupSlots; ++slot) {
        const uint32_t *cond = PITCH_ConditionOf(side, slot);
        if (!cond || !(*cond & PCOND_AHEAD) || !PITCH_IsPitcher(side, slot)) continue;
        // Six outs, two strikeouts, one run and one walk score 6 + 2 - 4 - 2 = 2, enough to beat
        // the starting score of 0. A reliever at 0 or below never displaces the starter.
        const int32_t score = Outs(side, slot) + STATS_GetPitcherStrikeouts(side, slot, 1) +
                              STATS_GetPutOuts(side, slot, 1) + STATS_GetAssists(side, slot, 1) -
                              4 * STATS_GetRunsAllowed(side, slot, 1) -
                              2 * STATS_GetPitcherWalks(side, slot, 1);
        if (score > bestScore) {
            bestScore = score;
            best = slot;
        }
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// The end of the game

void PITCH_CreditComplete(int32_t side) {
    if (!ValidSide(side)) return;
    const BullpenState &b = gMatch.bullpen;
    // The test for 63 is needed because a side that began without a pitcher has 63 in both fields,
    // which would otherwise look like an unreplaced starter.
    if (b.current[side] == kNoPitcherOfRecord || b.current[side] != b.starter[side]) return;
    const int32_t slot = RecordSlot(side);
    Credit(side, slot, PIT_COMPLETEGAMES);
    if (Runs(side ^ 1) == 0) Credit(side, slot, PIT_SHUTOUTS);
}

// A winnerSlot of -1 means that no save can be given; a blown save is charged whatever it holds. A
// pitcher cannot save his own win.
void PITCH_SaveOrBlown(int32_t side, int32_t winnerSlot) {
    if (!ValidSide(side)) return;
    const BullpenState &b = gMatch.bullpen;
    const int32_t current = b.current[side];
    if (!PITCH_IsPitcher(side, current)) return;
    if (b.saveStatus[side] == SAVE_SITUATION && winnerSlot != -1 && current != winnerSlot)
        STATS_CreditSave(side, current);
    else if (b.saveStatus[side] == SAVE_BLOWN)
        STATS_CreditBlownSave(side, current);
}

void PITCH_EndOfGame(int32_t w) {
    // Complete games and shutouts come before the tie test, so a drawn game still credits them.
    PITCH_CreditComplete(0);
    PITCH_CreditComplete(1);
    if (!ValidSide(w) || Runs(0) == Runs(1)) return;
    BullpenState &b = gMatch.bullpen;
    const int32_t other = w ^ 1;
    // This must run before PITCH_BestReliever, as it may take the ahead mark from the pitcher who
    // finished and so change who can be chosen.
    PITCH_CheckSave(w, b.current[w]);

    int32_t winner = b.winCandidate[w];
    const int32_t starter = b.starter[w];
    // The starter needs more than half of the outs counted by the inning value: at 8 the limit is
    // 24 / 2 = 12, so 12 outs lose him the win and 13 keep it. The division rounds down, so at 5
    // the limit is 7.
    if (winner != kNoPitcherOfRecord && winner == starter && gMatch.inning > 3 &&
        Outs(w, starter) <= (3 * gMatch.inning) / 2) {
        winner = PITCH_BestReliever(w);
        if (winner != starter)
            if (uint32_t *cond = PITCH_ConditionOf(w, starter)) *cond |= PCOND_LOSTDECISION;
    }
    const int32_t loser = b.lossCandidate[other];
    b.results[0] = uint8_t(winner);
    b.results[1] = uint8_t(w);
    b.results[2] = uint8_t(loser);
    b.results[3] = uint8_t(other);
    // The decisions go to whoever has a box entry: a position player who pitched, once his side
    // had nobody left, has one of his own.
    if (ValidSlot(winner)) STATS_CreditWin(w, winner);
    if (ValidSlot(loser)) STATS_CreditLoss(other, loser);

    // The "none" of 63 has to become -1 here. Left as 63 it would differ from the current
    // pitcher's slot and let a save through with no winner.
    PITCH_SaveOrBlown(w, winner == kNoPitcherOfRecord ? -1 : winner);
    PITCH_SaveOrBlown(other, -1);
    if (b.saveCandidate != kNoPitcherOfRecord && b.saveCandidate != winner)
        if (uint32_t *cond = PITCH_ConditionOf(w, b.saveCandidate)) *cond |= PCOND_LOSTDECISION;
}

// ---------------------------------------------------------------------------------------------
// The bullpen

int32_t PITCH_SetWarmUp(int32_t mode, int32_t side, int32_t slot) {
    GameRatings *r = PITCH_RatingsOf(side, slot);
    if (!gGameOptions.simulation || !r || !PITCH_IsPitcher(side, slot)) return 0;
    if (slot == MoundSlot(side)) return 0;
    const uint32_t now = RATINGS_WarmingUp(*r);
    const uint32_t want = mode == 2 ? now ^ 1 : mode == 1 ? 1 : 0;
    // The limit of two applies only to someone not yet warming, so he is never in the count
    // himself. A refusal changes nothing.
    if (want && !now) {
        int warming = 0;
        for (int32_t s = 0; s < kLineupSlots; ++s)
            if (const GameRatings *o = PITCH_RatingsOf(side, s); o && RATINGS_WarmingUp(*o))
                ++warming;
        if (warming >= 2) return 0;
    }
    // Only the bit changes here; readiness moves later, play by play, in PITCH_BullpenTick.
    STATS_WriteField(r->words, kRatingsWarmingUp, want);
    return 1;
}

void PITCH_MakeReady(int32_t side, int32_t slot) {
    if (GameRatings *r = PITCH_RatingsOf(side, slot)) SetReadiness(*r, kReadyReadiness, 0);
}

void PITCH_BullpenTick() {
    const uint8_t mode = gMatch.playMode;
    if (mode == PLAYMODE_PITCHING || mode == PLAYMODE_PITCHBATTER || mode == PLAYMODE_BATTING ||
        mode == PLAYMODE_FIELDING)
        return;
    for (int32_t side = 0; side < 2; ++side) {
        const bool batting = side == (gMatch.battingSideNo ? 1 : 0);
        const FieldPlayer *mound = MATCH_Player(side, SLOT_PITCHER);
        for (int32_t slot = 0; slot < kLineupSlots; ++slot) {
            GameRatings *r = PITCH_RatingsOf(side, slot);
            if (!r || !PITCH_IsPitcher(side, slot)) continue;
            const uint32_t readiness = RATINGS_Readiness(*r);
            if (slot == FIG_RosterSlot(mound)) {
                // While his side bats the mound pitcher is set to exactly 7, even from a higher
                // value. In the field he gains one a play up to 7 and keeps anything above it.
                if (batting)
                    SetReadiness(*r, kReadyReadiness, 0);
                else if (mound == gMatch.figPitcher)
                    SetReadiness(*r, readiness < kReadyReadiness ? readiness + 1 : readiness, 0);
            } else if (!RATINGS_WarmingUp(*r)) {
                // Cooling costs one a play and stops at 0, which keeps the unsigned value from
                // wrapping.
                if (readiness > 0) STATS_WriteField(r->words, kRatingsReadiness, readiness - 1);
            } else if (batting) {
                // A warming reliever jumps straight to 7 while his side bats, and one already at
                // 20 drops back to it.
                STATS_WriteField(r->words, kRatingsReadiness, kReadyReadiness);
            } else if (readiness >= kFullReadiness) {
                // At 31 the warm-up bit goes off by itself, so from the next counted play he
                // starts to cool unless he is set warming again.
                STATS_WriteField(r->words, kRatingsWarmingUp, 0);
            } else {
                // The step from 7 to 8 is free, and each later one takes a point of energy if he
                // has one left. Going from 7 to 31 without a break costs up to 23.
                if (readiness > kReadyReadiness) {
                    const uint32_t energy = RATINGS_Energy(*r);
                    if (energy > 0) STATS_WriteField(r->words, kRatingsEnergy, energy - 1);
                }
                STATS_WriteField(r->words, kRatingsReadiness, readiness + 1);
            }
        }
    }
}
