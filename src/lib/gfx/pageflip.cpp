// Showing a finished frame: the hidden page reaches the display by a flip, a blit or a copy.
#include "lib/gfx/display.h"

#include "lib/gfx/draw.h"
#include "lib/gfx/window.h"
#include "lib/sys/fatal.h"
#include "platform/display.h"

static const char kModule[] = "lib/gfx/pageflip";

pointerhooks displaypointerhooks{};

void pageflip() {
    displaycontext *ctx = &maindisplay;
    // The pointer goes onto the page before the page is shown.
    if (displaypointerhooks.update) displaypointerhooks.update();
    resetwindow();
    takedisplay();
    window *hidden = gethiddenwindow();
    if (ctx->primary && !plat::surfacelost(ctx->primary) && hidden) {
        if (ctx->flipcount >= 2) {
            flipsurface(ctx, 1);
        } else if (ctx->back) {
            blitsurface(ctx->back, 0, 0, ctx->width, ctx->height, ctx->primary, 0, 0, ctx->width,
                        ctx->height, 0);
        } else if (ctx->modex) {
            FATAL(kModule, "pageflip - SHOULD NOT HAVE GOTTEN HERE, PLEASE REPORT IT.\n");
        } else if (setwindow(ctx->displaywin)) {
            // A hidden page in memory: its image is drawn onto the display window.
            movdflmode(reinterpret_cast<const shape *>(hidden->pixels), 0, 0);
            resetwindow();
        }
    }
    releasedisplay();
}

int32_t flipsurface(displaycontext *ctx, int32_t) {
    ctx = ctx ? ctx : &maindisplay;
    unlocksurface(ctx);
    return plat::surfaceflip(ctx->primary) == plat::SurfaceResult::Ok ? 1 : 0;
}

// 0 while the window has not yet put the last flip (or copy) on the screen; without a window
// that shows pictures a flip is shown at once.
int32_t flipdone(displaycontext *) {
    return plat::displaypresentpending() ? 0 : 1;
}
// The vertical blank is the window's next picture on the screen (the renderer's refresh), waited
// for at most a refresh of 60 Hz; without a window that shows pictures it answers at once.
void ddwaitvbl(displaycontext *, int32_t) {
    constexpr int32_t kRefreshMs = 17;
    const uint64_t shown = plat::displayshown();
    if (shown) plat::displaywaitshown(shown, kRefreshMs);
}
void waitvbl() {
    ddwaitvbl(nullptr, 1);
}
void waitvblend() {
    ddwaitvbl(nullptr, 2);
}
// The screen's vertical blank as the window's shown pictures mark it (always, without a window
// that shows pictures: then nothing is waited for).
int32_t invblank(displaycontext *) {
    return plat::displayinblank() ? 1 : 0;
}
