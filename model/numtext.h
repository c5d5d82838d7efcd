// Numbers as text, the same in every file and list whatever the locale:
// '.' as decimal separator, no thousands separator.
#pragma once

#include <string>
#include <string_view>

// Fixed notation with exactly `decimals` decimals. The exact value is rounded
// once, ties away from zero, at whichever comes first: the 7th significant
// digit or the last decimal (12345.678 with 3 decimals gives "12345.680").
// A result of zero has no sign. From 10,000,000 on (after rounding) the value
// comes out as "1.234568E7". NaN and infinity give "NAN", "INF", "-INF".
std::string FormatFixed(double value, int decimals);

// True when FormatFixed writes the value without an exponent: finite and
// below 10,000,000 in magnitude once rounded to 7 significant digits.
bool FixedFitsWithoutExponent(double value);

// General notation: the float widened to double, rounded to 15 significant
// digits (ties away from zero), trailing zeros and a trailing '.' dropped;
// exponent form below 0.00001 and from 1E15 on ("1E-6", "1.5E-7", "1E15").
// ParseFloat of the result gives the same float bit for bit.
std::string FormatGeneral(float value);

std::string FormatInt(long long value);

// The same texts appended to `out`, for writers that build a whole file in
// one buffer.
void AppendFixed(std::string& out, double value, int decimals);
void AppendGeneral(std::string& out, float value);
void AppendInt(std::string& out, long long value);

// Strict parsers: optional blanks, an optional sign, digits with an optional
// '.', an optional exponent (not for integers), optional blanks. Refused, with
// a message in *error: empty text, "inf", "nan", hexadecimal, trailing junk,
// values beyond the type's range. A value too small for the type becomes 0.
// On refusal the output is left as it was.
bool ParseFloat(std::string_view text, float& value, std::string* error = nullptr);
bool ParseDouble(std::string_view text, double& value, std::string* error = nullptr);
bool ParseInt(std::string_view text, int& value, std::string* error = nullptr);
bool ParseInt64(std::string_view text, long long& value, std::string* error = nullptr);
