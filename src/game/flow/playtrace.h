// The play's trace for a watcher outside the program (the real-program walks): with the front
// end's trace on (VARNOBY_FE_TRACE), lines on standard output as the play goes, so a walk that
// plays at the keyboard waits on the game itself rather than on the clock or on pixels:
//
//   game: count INNING BATTINGSIDE BALLS STRIKES OUTS   as any of them changes
//   game: pad SLOT figure SIDE POSITION                 a playing pad's figure (-1 -1: none)
//   game: pitch box KIND...                             a pad pitcher's box is up (rated kinds)
//   game: box shows KIND...                             the kinds the box shows, as it turns
//                                                       its pages (its columns in order)
//   game: chosen KIND                                   his choice (13: undone)
//   game: pitch KIND cell CELL by pad|computer          the pitch goes
//   game: ball in flight STEPS                          the ball leaves the pitcher's hand (the
//                                                       wind-up takes most of a second), due at
//                                                       the plate in STEPS game steps
//   game: ball due STEPS [at the bat]                   each later step of the pitch's flight: its
//                                                       steps to the plate, "at the bat" while
//                                                       the ball is inside the bat's box (where
//                                                       a swing in its sweep meets it)
//   game: speed MPH charge CHARGE                       the pitch leaves the hand (CHARGE
//                                                       16.16; 78643 held all the wind-up)
//   game: swing by pad|computer in STEPS                the batter swings, the ball STEPS game
//                                                       steps from the plate
//   game: contact                                       the bat meets the ball
//   game: foul                                          a foul ball is called
//   game: pad SLOT runs POSITION                        a pad's fielder runs by its stick (once a
//                                                       pitch)
//   game: pad SLOT throws to BASE                       a pad's fielder throws to a base
//   game: pad SLOT holds the ball at POSITION           a pad's figure takes the ball
//   game: pause FRAME PAGE: ITEM                        the pause menu's page (the item that
//                                                       opened it, "menu" for the first) and
//                                                       its selected item, as either changes, at
//                                                       a network game's input FRAME (else 0)
//   game: pause FRAME closed                            the menu closed
//   game: chat local|remote TEXT                        a line entered into the chat page's
//                                                       history (typed here, or the other
//                                                       machine's)
//
// In a network game the exchange adds (netstep.cpp), at every checked input frame:
//
//   game: check FRAME HASH                              this machine's state hash (16 hex
//                                                       digits), the one the other compares
//
// In the home run derby and the practices, with the pad figure and ball lines above:
//
//   game: practice batter SIDE POSITION ROSTERSLOT      the figure at the plate, as it changes
//   game: practice fielder POSITION ROSTERSLOT          fielding practice's target fielder
//   game: practice pitch KIND hand LEFT by pad|computer in STEPS
//                                                       a pitch goes (LEFT 1: thrown left), due at
//                                                       the plate in STEPS game steps
//   game: practice fungo KIND to POSITION from X Z lands X Z
//                                                       a fielding practice's ball is hit: where
//                                                       he stands, where it will come down
//   game: pad SLOT runs POSITION toward DX DZ           a fielder his pad's stick runs: his step,
//                                                       each time his way turns
//   game: pad SLOT stops POSITION at X Z                he stands, the stick let go
//   game: swing by pad|computer in STEPS                the batter swings, the pitch STEPS from
//                                                       the plate
//   game: practice count DONE LIMIT                     a practice's pitches or balls done
//   game: derby box BATTER HOMERUNS OUTS                the derby's box as it shows and changes
//   game: derby box gone                                the box taken down
//
// It only reads the game. Main thread only, once a game step.
#pragma once

// Forgets what the last game showed: each game's trace starts afresh.
void FLOW_ResetPlayTrace();
void FLOW_TracePlay();
void FLOW_TraceFoul();
// After the pause menu's update, once a step.
void FLOW_TracePause();
