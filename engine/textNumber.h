#pragma once
// Decimal text read like C's atoi and atof, without their undefined cases:
// leading blanks and a sign are allowed, reading stops at the first character
// that does not belong to the number, text that is no number gives 0, and a
// value beyond the 32-bit range is held at its end.
#include <cstdint>

int32_t textToInt(const char* text);
double textToDouble(const char* text);
