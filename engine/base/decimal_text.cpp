#include "engine/base/decimal_text.h"

#include <locale.h>
#include <stdlib.h>

namespace stage {
namespace {

// The "C" locale as an object of its own: made once, never freed, and only read, so every
// thread may use it. The process locale is left alone; it belongs to the host.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

template <class Number, class Read>
Number readWith(Read read, const char* text, const char** end) {
    if (!text) {
        if (end)
            *end = text;
        return 0;
    }
    char* stop = nullptr;
    const Number value = read(text, &stop, cLocale());
    if (end)
        *end = stop;
    return value;
}

}  // namespace

double readDecimal(const char* text, const char** end) {
    return readWith<double>(strtod_l, text, end);
}

float readDecimalFloat(const char* text, const char** end) {
    return readWith<float>(strtof_l, text, end);
}

}  // namespace stage
