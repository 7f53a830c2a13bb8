/*
 * Shortens a name until its measured width fits: initial and surname first, then the surname, then
 * fewer letters.
 */
#include "game/league/namefit.h"

#include <cstdio>
#include <cstring>

static int defaultwidth(const char *text) {
    return int(std::strlen(text)) * 8;
}
static int (*sMeasure)(const char *) = defaultwidth;

// Null brings back the default of 8 per character.
void TEXT_SetWidthFunction(int (*measure)(const char *text)) {
    sMeasure = measure ? measure : defaultwidth;
}

void TEXT_FitName(char *out, const char *name, int width) {
    const int limit = 2 * width;
    char work[kFitNameSize];
    std::snprintf(work, sizeof work, "%s", name);
    if (sMeasure(work) <= limit) {
        std::snprintf(out, kFitNameSize, "%s", work);
        return;
    }
    const char *blank = std::strchr(name, ' ');
    const char *surname = blank ? blank + 1 : name;
    if (blank && blank != name) {
        // At width 28 the limit is 56: "John Smith" measures 80 by default, "J.Smith" exactly 56.
        std::snprintf(work, sizeof work, "%c.%s", name[0], surname);
        if (sMeasure(work) > limit) std::snprintf(work, sizeof work, "%s", surname);
    } else {
        std::snprintf(work, sizeof work, "%s", surname);
    }
    size_t n = std::strlen(work);
    // Testing n ends the loop at an empty string, whatever the measure answers.
    while (n > 0 && sMeasure(work) > limit)
        work[--n] = '\0';
    std::snprintf(out, kFitNameSize, "%s", work);
}
