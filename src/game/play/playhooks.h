// What the play code asks of the layers above it.
//
// The play code stands below the presentation, the in-game interface and game flow, so it does
// not call them by name: game flow fills this table with their functions when it sets a game
// up. An empty entry does nothing and answers 0, a base 15 (the play code's own tests run it
// that way or install recorders). New entries go here as the play code needs them.
#pragma once

#include <cstdint>

struct FigureHead;
struct FieldPlayer;
struct FieldPoint;
struct PadRecord;

struct PlayHooks {
    // The presentation: start a sequence on a figure (heading 1024 keeps the heading, a
    // negative frame keeps the frame; clears the step callback); the ground's height.
    void (*animSeq)(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
    int32_t (*groundHeight)(const FieldPoint &point);
    // The in-game interface: a numbered sound command; overlay events.
    void (*sound)(int32_t code, int32_t value, int32_t a, int32_t b);
    void (*overlayPost)(int32_t id, int32_t argument);
    void (*overlayCancel)(int32_t id, const char *text);
    // The announcer: the commentary event named by caption with its priority and argument.
    void (*comment)(int32_t priority, const char *caption, int32_t argument);
    // Game flow: the field zone of a ground point (keep 1 answers the last one stored); the
    // best pad for a new ball holder.
    int32_t (*classifyHit)(int32_t x, int32_t z, int32_t keep);
    void (*assignBestCtrl)(FieldPlayer *figure);
    // The injured-player notice: a side's figure slot.
    void (*injuryNotice)(int32_t side, int32_t position);
    // The presentation's animation calls beyond animSeq: a sequence with its rate and stride
    // scale (16.16; 0 or below keeps the figure's), with the stride scale as height scale x
    // factor, the sequence queued to follow the present one, and a sequence's whole travel
    // in field units at a heading and stride scale (mirrored for a left-handed figure).
    void (*animSet)(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                    int32_t rate, int32_t strideScale);
    void (*animSetScaled)(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                          int32_t factor);
    void (*animQueue)(FigureHead *figure, int32_t sequence, int32_t heading, int32_t factor);
    void (*seqTravel)(int32_t sequence, int32_t heading, int32_t scale, int32_t *x, int32_t *y,
                      int32_t *z, int32_t mirror);
    // A sequence's timing: its forward travel over one whole pass in quarter units, its frames
    // a second x 10 and its frame count (the answer 0: no such sequence); the crowd's
    // excitement.
    int32_t (*seqTiming)(int32_t sequence, int32_t *travel, int32_t *rate, int32_t *frames);
    void (*crowd)(int32_t amount, int32_t sideRule, int32_t mode);
    // Game flow, for the runners: a pad's action test (family, action), the base its stick
    // points at and a figure's (0..3, 15 none), a figure's action state (2 newly pressed);
    // hand a figure back to the computer; whether the game is decided.
    int32_t (*padQuery)(const PadRecord *pad, int32_t family, int32_t action);
    int32_t (*padBase)(const PadRecord *pad);
    int32_t (*padFigureBase)(const FieldPlayer *figure);
    int32_t (*padFigureAction)(const FieldPlayer *figure);
    void (*releaseFigure)(FieldPlayer *figure);
    int32_t (*gameOver)();
    // Game flow's pads, for the batter and the pitcher: a pad's stick direction (0 up,
    // clockwise in eighths, 8 none); the ten-way choice of stick and button (13 none); whether
    // this pad sees the diamond from the far end (non-zero mirrors its directions). The
    // camera's view for a batted ball (3 a fly, 1 a line drive or ground ball, 2 a pop-up).
    int32_t (*padDirection)(const PadRecord *pad);
    int32_t (*padChoice)(const PadRecord *pad);
    int32_t (*padFarView)(const PadRecord *pad);
    void (*cameraTarget)(int32_t view);
    // Game flow's controller rotation: a fielder or a runner who has just become the active
    // one goes to the next human slot of his side.
    void (*assignNextCtrl)(FieldPlayer *figure);
    void (*assignNextRunnerCtrl)(FieldPlayer *figure);
    // Game flow and the announcer, for the fielders: a figure's stick as the camera shows it
    // (0..7, 8 none); whether a slot is barred from a side's fielding position (flag 2 of the
    // position flags); a slot takes a figure if the position flags let it (1 when it did); the
    // announcer's remark on a catch (bit 0: say the catch, bit 1: it was routine).
    int32_t (*padViewDirection)(const FieldPlayer *figure);
    int32_t (*padBarred)(int32_t side, int32_t slot, int32_t position);
    int32_t (*assignToFigure)(FieldPlayer *figure, PadRecord *pad);
    int32_t (*catchRemark)();
    // The winners' celebration: the presentation's celebration camera (0 the whole side, 1 the
    // player shown); whether the announcer is still speaking.
    void (*celebrationCam)(int32_t view);
    int32_t (*speechBusy)();
    // Game flow: the pitcher's delivery has reached its release frame; the pitch goes.
    void (*pitchRelease)();
    // Game flow: the ball is dead and back with the pitcher; every playing slot gives up its
    // figure and takes the one its side's controls give it (the pitcher, the batter).
    void (*returnPads)();
};
extern PlayHooks gPlayHooks;

void PLAY_AnimSeq(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame);
int32_t PLAY_GroundHeight(const FieldPoint &point);
void PLAY_Sound(int32_t code, int32_t value = -1, int32_t second = -1);
void PLAY_OverlayPost(int32_t id, int32_t argument);
// Cancels overlay event id; with id 13 the text is the call shown next.
void PLAY_OverlayCancel(int32_t id, const char *text);
void PLAY_Comment(int32_t priority, const char *caption, int32_t argument);
int32_t PLAY_ClassifyHitLocation(int32_t x, int32_t z, int32_t keep);
void PLAY_AssignBestCtrl(FieldPlayer *figure);
void PLAY_InjuryNotice(int32_t side, int32_t position);
void PLAY_AnimSet(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                  int32_t rate, int32_t strideScale);
void PLAY_AnimSetScaled(FigureHead *figure, int32_t sequence, int32_t heading, int32_t frame,
                        int32_t factor);
void PLAY_AnimQueue(FigureHead *figure, int32_t sequence, int32_t heading, int32_t factor);
// Without the presentation the travel is 0.
void PLAY_SeqTravel(int32_t sequence, int32_t heading, int32_t scale, int32_t *x, int32_t *y,
                    int32_t *z, int32_t mirror);
int32_t PLAY_SeqTiming(int32_t sequence, int32_t *travel, int32_t *rate, int32_t *frames);
void PLAY_Crowd(int32_t amount, int32_t sideRule = 0, int32_t mode = 0);
int32_t PLAY_PadQuery(const PadRecord *pad, int32_t family, int32_t action);
int32_t PLAY_PadBase(const PadRecord *pad);
int32_t PLAY_PadFigureBase(const FieldPlayer *figure);
int32_t PLAY_PadFigureAction(const FieldPlayer *figure);
void PLAY_ReleaseFigure(FieldPlayer *figure);
int32_t PLAY_GameOver();
// Without game flow every stick is idle (direction 8) and no choice is made (13).
int32_t PLAY_PadDirection(const PadRecord *pad);
int32_t PLAY_PadChoice(const PadRecord *pad);
int32_t PLAY_PadFarView(const PadRecord *pad);
void PLAY_CameraTarget(int32_t view);
void PLAY_AssignNextCtrl(FieldPlayer *figure);
void PLAY_AssignNextRunnerCtrl(FieldPlayer *figure);
// Without game flow no stick points anywhere (8), no slot is barred or takes a figure, and the
// announcer would say every catch (1).
int32_t PLAY_PadViewDirection(const FieldPlayer *figure);
int32_t PLAY_PadBarred(int32_t side, int32_t slot, int32_t position);
int32_t PLAY_AssignToFigure(FieldPlayer *figure, PadRecord *pad);
void PLAY_ReturnPads();
int32_t PLAY_CatchRemark();
// Without the presentation and the announcer no camera is asked and nobody speaks (0).
void PLAY_CelebrationCam(int32_t view);
int32_t PLAY_SpeechBusy();
