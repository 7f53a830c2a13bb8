#include "game/present/fittext.h"

#include <cstring>

namespace {

bool Fits(const char *text, int32_t limit, TextMeasure measure) {
    return measure(text) < limit;
}

// Copies n characters of text into out (size bytes), cut to the room there is.
void Put(char *out, size_t size, const char *text, size_t n) {
    if (n > size - 1) n = size - 1;
    std::memcpy(out, text, n);
    out[n] = 0;
}

bool JrAt(const char *s) {
    return (s[0] == 'J' || s[0] == 'j') && (s[1] == 'R' || s[1] == 'r');
}

} // namespace

char *DISPLAY_FitText(char *out, size_t size, const char *name, int32_t limit, TextMeasure measure,
                      int32_t surnameOnly) {
    if (!out || size == 0) return out;
    out[0] = 0;
    if (!name || !measure) return out;
    const size_t length = std::strlen(name);
    Put(out, size, name, length);
    if (!surnameOnly && Fits(out, limit, measure)) return out;

    // The break before the surname: the last space (ahead of the trailing ones) that does not
    // start a "Jr"; one at the very start does not count.
    size_t end = length;
    while (end > 0 && name[end - 1] == ' ')
        --end;
    size_t brk = 0;
    for (size_t i = end; i-- > 1;) {
        if (name[i] == ' ' && !JrAt(name + i + 1)) {
            brk = i;
            break;
        }
    }
    if (brk != 0) {
        size_t surname = brk;
        while (name[surname] == ' ')
            ++surname;
        if (!surnameOnly && size >= 4) {
            out[0] = name[0];
            out[1] = '.';
            out[2] = ' ';
            Put(out + 3, size - 3, name + surname, length - surname);
            if (Fits(out, limit, measure)) return out;
        }
        Put(out, size, name + surname, length - surname);
        if (Fits(out, limit, measure)) return out;
    } else {
        Put(out, size, name, length);
    }
    for (size_t n = std::strlen(out); n > 0 && !Fits(out, limit, measure);)
        out[--n] = 0;
    return out;
}
