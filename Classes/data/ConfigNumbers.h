// How the texts of the configuration files and the account values become numbers. Each reads the
// leading number of the text: leading white space is skipped, reading stops at the first character
// that does not belong to the number, and a text without one (or null) reads 0. The decimal point
// is "." under every locale a host may set (engine/base/decimal_text.h). Nothing throws; a value
// beyond the target type's range takes the nearest value the type holds.
#pragma once

#include <cstdint>

// A decimal floating-point text ("140.9", " -3", "2e3").
double configNumber(const char* text);
// configNumber in single precision.
float configFloat(const char* text);
// configNumber truncated toward zero; negative and not-a-number values give 0.
uint32_t configUnsigned(const char* text);
// A decimal integer: an optional sign, then digits ("12", "-4", "7abc" is 7).
int32_t configInteger(const char* text);
