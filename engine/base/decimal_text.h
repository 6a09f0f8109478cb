// Decimal numbers in text, read the same under every locale.
//
// The C library's strtod and its relatives read "0.5" by the process locale, and a host may set
// one: a JVM takes the environment's locale at start-up, and under LC_NUMERIC=de_DE.UTF-8 the
// plain strtod reads "0.5" as 0. Every number the engine and the game read from files or text
// goes through these instead, which always use the "." of the "C" locale. Any thread.
#pragma once

#include <string>

namespace stage {

// Reads the decimal number at the start of `text` as strtod does in the "C" locale: leading
// white space is skipped, reading stops at the first character that cannot continue the number
// ("12.5px" reads 12.5), and a text that starts no number (or null) reads 0. Out of range
// saturates to ±HUGE_VAL. `end`, when given, receives where reading stopped (`text` itself
// when no number was read).
double readDecimal(const char* text, const char** end = nullptr);
// The same in single precision, rounded once from the text (as strtof).
float readDecimalFloat(const char* text, const char** end = nullptr);

// The shortest text that readDecimal reads back as `value` (which must be finite), written as
// std::to_chars writes a double with no format: plain ("0.5", "100") or scientific ("1e+20",
// "1e-05"), whichever is shorter, plain on a tie. The standard libraries of some targets have no
// floating-point to_chars; this needs only snprintf, and writes "." under every locale.
std::string writeDecimal(double value);

}  // namespace stage
