// The modal boxes the header bar opens: the message dialog, the load/save box and the
// quick-options box.
//
// Until their contents are built these are their least working forms: the message dialog is an
// empty selection panel that "OKAY", "CANCEL" or back closes; the load/save box and the
// quick-options box close at the first frame they run, changing nothing. Main thread only.
#pragma once

#include "game/frontend/fewidget.h"

#include <cstdint>

struct FEInput;

struct MessageDialog {
    SelectionPanel panel;
    int32_t x, y;
    int32_t message;
    int32_t cancel; // set by the back button
};
constexpr int32_t FEDIALOG_WIDTH = 150, FEDIALOG_HEIGHT = 45;

// The panel at (x, y) in the interface colours; the message recorded. The panel stays closed
// until the caller opens it (FEPANEL_Refresh).
void FEDIALOG_Open(MessageDialog *d, int32_t x, int32_t y, int32_t message);
// 1 once the dialog has been answered (the panel's accepted flag tells "OKAY" from the rest).
int32_t FEDIALOG_Update(MessageDialog *d, FEInput *input);
void FEDIALOG_Draw(MessageDialog *d);

struct LoadSaveBox {
    int32_t kind; // -1 lineup cards, 0 season, 1 playoff, 2 series, 3 exhibition
    int32_t mode; // 0 save and load, 1 load only
    int32_t done; // a save or load through the box succeeded in this front-end run
    int32_t open;
};
// code: the game-mode byte for games, -1 for lineup cards.
void FELOADSAVE_SetKind(LoadSaveBox *box, int32_t code);
void FELOADSAVE_SaveMode(LoadSaveBox *box);
void FELOADSAVE_LoadMode(LoadSaveBox *box);
// 0 nothing, 1 a game was loaded in load-only mode, 2 the box closed.
int32_t FELOADSAVE_Update(LoadSaveBox *box, FEInput *input);
void FELOADSAVE_Draw(const LoadSaveBox *box);

struct QuickOptionsBox {
    int32_t open;
};
void FEOPTIONS_Open(QuickOptionsBox *box);
// 1 once the box has closed.
int32_t FEOPTIONS_Update(QuickOptionsBox *box, FEInput *input);
void FEOPTIONS_Draw(const QuickOptionsBox *box);
