#include "game/frontend/fedialog.h"

#include "game/frontend/feart.h"
#include "game/frontend/fepad.h"

void FEDIALOG_Open(MessageDialog *d, int32_t x, int32_t y, int32_t message) {
    if (!d) return;
    FEPANEL_Init(&d->panel, x, y, FEDIALOG_WIDTH, FEDIALOG_HEIGHT, gFEInterfaceColours.frame,
                 gFEInterfaceColours.frame2, 0);
    d->x = x;
    d->y = y;
    d->message = message;
    d->cancel = 0;
    d->panel.accepted = 0;
    // The panel's last-clicked word carries the dialog's code until a group is clicked.
    d->panel.lastGroup = message;
}

int32_t FEDIALOG_Update(MessageDialog *d, FEInput *input) {
    if (!d) return 1;
    if (FEPAD_GetButtons(input) == FEBTN_BACK) d->cancel = 1;
    FEPANEL_Update(&d->panel, input);
    return d->panel.closed ? 1 : 0;
}

void FEDIALOG_Draw(MessageDialog *d) {
    if (d) FEPANEL_Draw(&d->panel);
}

void FELOADSAVE_SetKind(LoadSaveBox *box, int32_t code) {
    if (!box) return;
    switch (code) {
    case -1: box->kind = -1; break;
    case 0: box->kind = 3; break;
    case 1:
    case 4: box->kind = 0; break;
    case 2: box->kind = 1; break;
    default: box->kind = 2; break;
    }
    box->open = 1;
}

void FELOADSAVE_SaveMode(LoadSaveBox *box) {
    if (box) box->mode = 0;
}

void FELOADSAVE_LoadMode(LoadSaveBox *box) {
    if (box) box->mode = 1;
}

int32_t FELOADSAVE_Update(LoadSaveBox *box, FEInput *input) {
    if (box) box->open = 0;
    FEPAD_ClearAll(input);
    return 2;
}

void FELOADSAVE_Draw(const LoadSaveBox *) {}

void FEOPTIONS_Open(QuickOptionsBox *box) {
    if (box) box->open = 1;
}

int32_t FEOPTIONS_Update(QuickOptionsBox *box, FEInput *input) {
    if (box) box->open = 0;
    FEPAD_ClearAll(input);
    return 1;
}

void FEOPTIONS_Draw(const QuickOptionsBox *) {}
