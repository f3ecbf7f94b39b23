/*
 * Reads integers with its own clamping loop and doubles through strtod; a null text gives 0 in
 * both.
 */
#include "engine/textNumber.h"

#include <cctype>
#include <cstdlib>

int32_t textToInt(const char* text) {
    if (!text)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (std::isspace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Held at 2^31, so more digits cannot overflow v and -2147483648 still comes out exact.
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    return static_cast<int32_t>(v);
}

double textToDouble(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }
