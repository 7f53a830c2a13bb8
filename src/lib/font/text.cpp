#include "lib/font/text.h"

const font *defaultfont = nullptr;
const font *currentfont = nullptr;
uint32_t textforeground = 0, textbackground = 0;

void initfontstate() {
    currentfont = nullptr;
    textforeground = 0;
    textbackground = 0;
}

void setfont(const font *f) {
    currentfont = f;
}

void textcolour(uint32_t foreground, uint32_t background) {
    textforeground = foreground;
    textbackground = background;
}
