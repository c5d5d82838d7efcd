#include "numtext.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "messagetext.h"

namespace {

constexpr int FixedSignificantDigits = 7;
constexpr int GeneralSignificantDigits = 15;
// Fixed notation has room for this many digits before the point.
constexpr int FixedMaxIntegerDigits = 7;
// General notation: fixed form for 0.00001 <= |v| < 1E15.
constexpr int GeneralMinPoint = -4, GeneralMaxPoint = 15;
// The smallest magnitude that rounds to 10,000,000 at the units digit (ties
// go up), so the smallest one fixed notation writes with an exponent.
constexpr double FixedExponentFrom = 9999999.5;

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// magnitude = mantissa * 2^exponent, mantissa odd.
struct Binary {
  uint64_t mantissa;
  int exponent;
};

Binary Decompose(double magnitude) {  // finite and > 0
  constexpr int FractionBits = 52, ExponentBias = 1075;
  const auto bits = std::bit_cast<uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> FractionBits);
  uint64_t mantissa = bits & ((uint64_t{1} << FractionBits) - 1);
  int exponent = 1 - ExponentBias;  // subnormal
  if (biased != 0) {
    mantissa |= uint64_t{1} << FractionBits;
    exponent = biased - ExponentBias;
  }
  const int zeros = std::countr_zero(mantissa);
  return {mantissa >> zeros, exponent + zeros};
}

// ---- The exact way: every digit of the value, then rounded ----
// A double's exact expansion has up to 767 significant digits, and over a
// thousand characters for the smallest, so this is slow; it serves only the
// magnitudes the scaled integers below do not reach.

// |value| = 0.digits * 10^point; digits has no trailing zeros, empty for zero.
struct Decimal {
  std::string digits;
  int point = 0;
  bool zero() const { return digits.empty(); }
};

// Fixed notation with as many decimals as the lowest set bit needs rounds
// nothing.
Decimal ExactDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0) return d;
  constexpr int MaxIntegerDigits = 309, MaxDecimals = 1074;
  char buf[MaxIntegerDigits + MaxDecimals + 2];
  const int decimals = std::max(0, -Decompose(magnitude).exponent);
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
  bool afterPoint = false;
  for (const char* c = buf; c != res.ptr; ++c) {
    if (*c == '.') {
      afterPoint = true;
    } else if (d.digits.empty() && *c == '0') {
      d.point -= afterPoint;  // a zero before the first significant digit
    } else {
      d.digits.push_back(*c);
      d.point += !afterPoint;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (d.zero() || keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                  : '0';
}

std::string ExponentForm(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) {
    s += '.';
    s.append(d.digits, 1);
  }
  s += 'E';
  s += std::to_string(d.point - 1);
  return s;
}

std::string IntegerPart(const Decimal& d) {
  if (d.point <= 0) return "0";
  std::string s;
  for (int i = 0; i < d.point; ++i) s += DigitAt(d, i);
  return s;
}

std::string ExactFixed(double value, int decimals) {
  Decimal d = ExactDecimal(std::fabs(value));
  RoundTo(d, std::min(FixedSignificantDigits, d.point + decimals));
  std::string s;
  if (!d.zero() && std::signbit(value)) s += '-';
  if (!d.zero() && d.point > FixedMaxIntegerDigits) return s + ExponentForm(d);
  s += IntegerPart(d);
  if (decimals > 0) {
    s += '.';
    for (int i = 0; i < decimals; ++i) s += DigitAt(d, d.point + i);
  }
  return s;
}

std::string ExactGeneral(double v) {
  Decimal d = ExactDecimal(std::fabs(v));
  RoundTo(d, GeneralSignificantDigits);
  if (d.zero()) return "0";
  std::string s = std::signbit(v) ? "-" : "";
  if (d.point < GeneralMinPoint || d.point > GeneralMaxPoint) return s + ExponentForm(d);
  s += IntegerPart(d);
  const int fractionDigits = static_cast<int>(d.digits.size()) - d.point;
  if (fractionDigits > 0) {
    s += '.';
    for (int i = 0; i < fractionDigits; ++i) s += DigitAt(d, d.point + i);
  }
  return s;
}

// ---- The fast way: the magnitude times a power of ten as an exact integer ----
// A double is m * 2^e, so m * 10^k * 2^e is exact in 128 bits for the
// magnitudes that files hold: its integer part and whether the rest reaches
// one half decide the rounding, ties included, without any decimal expansion.

using Uint128 = unsigned __int128;

constexpr int MaxPower = 38;  // 10^38 < 2^128

struct PowerTable {
  Uint128 value[MaxPower + 1]{};
  int bits[MaxPower + 1]{};  // bit width of value
};

constexpr PowerTable MakePowers() {
  PowerTable t;
  Uint128 v = 1;
  for (int k = 0; k <= MaxPower; ++k, v *= 10) {
    t.value[k] = v;
    for (Uint128 rest = v; rest != 0; rest >>= 1) ++t.bits[k];
  }
  return t;
}

constexpr PowerTable Powers = MakePowers();

uint64_t Power64(int k) { return static_cast<uint64_t>(Powers.value[k]); }  // k <= 19

// Decimal digits of v, 0 for 0.
int DigitCount(uint64_t v) {
  const int estimate = (std::bit_width(v) * 1233) >> 12;  // floor(log10(2^width)), v < 2^width
  return estimate + (estimate < 20 && v >= Power64(estimate));
}

// floor(value * 10^k) and whether the rest is one half or more; false when
// that integer needs more than 64 bits or a product more than 128.
struct Scaled {
  uint64_t whole;
  bool halfOrMore;
};

bool Scale(const Binary& b, int k, Scaled& out) {
  if (k < 0 || k > MaxPower) return false;
  const int productBits = std::bit_width(b.mantissa) + Powers.bits[k];  // an upper bound
  if (productBits > 128) return false;
  const Uint128 product = Uint128{b.mantissa} * Powers.value[k];
  if (b.exponent >= 0) {
    if (productBits + b.exponent > 64) return false;
    out = {static_cast<uint64_t>(product << b.exponent), false};
    return true;
  }
  const int shift = -b.exponent;
  if (shift >= 128) {  // below one; product < 2^128 reaches one half only at shift 128
    out = {0, shift == 128 && (product >> 127) != 0};
    return true;
  }
  const Uint128 whole = product >> shift;
  if ((whole >> 64) != 0) return false;
  out = {static_cast<uint64_t>(whole), ((product >> (shift - 1)) & 1) != 0};
  return true;
}

// A rounded magnitude: digits * 10^exponent.
struct Rounded {
  uint64_t digits;
  int exponent;
};

// s * 10^exponent without its last `drop` digits, rounded half away from zero.
Rounded DropDigits(const Scaled& s, int drop, int exponent) {
  if (drop == 0) return {s.whole + s.halfOrMore, exponent};
  // The dropped digits decide alone: half of 10^drop is a whole number.
  const uint64_t unit = Power64(drop);
  return {s.whole / unit + (s.whole % unit >= unit / 2), exponent + drop};
}

// Once, at the 7th significant digit or the last decimal, whichever comes first.
bool RoundFixed(double magnitude, int decimals, Rounded& r) {
  Scaled s;
  if (!Scale(Decompose(magnitude), decimals, s)) return false;
  const int digits = DigitCount(s.whole);
  r = DropDigits(s, std::max(digits - FixedSignificantDigits, 0), -decimals);
  return true;
}

// floor(e * log10(2)) for |e| <= 2620.
int FloorLog10Pow2(int e) { return (e * 315653) >> 20; }

bool RoundGeneral(double magnitude, Rounded& r) {
  const Binary b = Decompose(magnitude);
  // 2^top <= magnitude < 2^(top+1), so the decimal point p with
  // 10^(p-1) <= magnitude < 10^p is the estimate or one more.
  const int top = b.exponent + std::bit_width(b.mantissa) - 1;
  const int estimate = FloorLog10Pow2(top) + 1;
  const int k = GeneralSignificantDigits - estimate;
  Scaled s;
  if (!Scale(b, k, s)) return false;
  r = DropDigits(s, s.whole >= Power64(GeneralSignificantDigits) ? 1 : 0, -k);
  return true;
}

// "1.234568E7" for digits * 10^exponent, digits not 0.
char* WriteExponentForm(char* out, uint64_t digits, int exponent) {
  for (; digits % 10 == 0; digits /= 10) ++exponent;
  char buf[20] = {};
  const int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, digits).ptr - buf);
  *out++ = buf[0];
  if (n > 1) {
    *out++ = '.';
    out = std::copy(buf + 1, buf + n, out);
  }
  *out++ = 'E';
  return std::to_chars(out, out + 8, exponent + n - 1).ptr;
}

// Room for a sign, FixedMaxIntegerDigits, the point and MaxPower decimals,
// and for any exponent form.
constexpr int FastTextSize = 64;

char* WriteFixed(char* out, bool negative, Rounded r, int decimals) {
  if (r.digits == 0) {  // no sign on zero
    *out++ = '0';
    if (decimals > 0) {
      *out++ = '.';
      out = std::fill_n(out, decimals, '0');
    }
    return out;
  }
  char buf[20];
  const int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, r.digits).ptr - buf);
  if (negative) *out++ = '-';
  const int point = n + r.exponent;  // digits before the decimal point
  if (point > FixedMaxIntegerDigits) return WriteExponentForm(out, r.digits, r.exponent);
  // The digits, then zeros (r.exponent >= -decimals).
  auto digitAt = [&](int i) { return i >= 0 && i < n ? buf[i] : '0'; };
  if (point <= 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i < point; ++i) *out++ = digitAt(i);
  }
  if (decimals > 0) {
    *out++ = '.';
    for (int i = 0; i < decimals; ++i) *out++ = digitAt(point + i);
  }
  return out;
}

char* WriteGeneral(char* out, bool negative, Rounded r) {
  for (; r.digits % 10 == 0; r.digits /= 10) ++r.exponent;
  char buf[20];
  const int n = static_cast<int>(std::to_chars(buf, buf + sizeof buf, r.digits).ptr - buf);
  if (negative) *out++ = '-';
  const int point = n + r.exponent;
  if (point < GeneralMinPoint || point > GeneralMaxPoint) return WriteExponentForm(out, r.digits, r.exponent);
  if (point <= 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -point, '0');
    return std::copy(buf, buf + n, out);
  }
  if (point >= n) return std::fill_n(std::copy(buf, buf + n, out), point - n, '0');
  out = std::copy(buf, buf + point, out);
  *out++ = '.';
  return std::copy(buf + point, buf + n, out);
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) {
    out += NonFinite(value);
    return;
  }
  decimals = std::max(decimals, 0);
  const double magnitude = std::fabs(value);
  Rounded r{0, 0};
  if (decimals > MaxPower || (magnitude != 0 && !RoundFixed(magnitude, decimals, r))) {
    out += ExactFixed(value, decimals);
    return;
  }
  char buf[FastTextSize];
  out.append(buf, WriteFixed(buf, std::signbit(value), r, decimals));
}

std::string FormatFixed(double value, int decimals) {
  std::string s;
  AppendFixed(s, value, decimals);
  return s;
}

bool FixedFitsWithoutExponent(double value) {
  return std::isfinite(value) && std::fabs(value) < FixedExponentFrom;
}

void AppendGeneral(std::string& out, float value) {
  const double v = value;
  if (!std::isfinite(v)) {
    out += NonFinite(v);
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  Rounded r;
  if (!RoundGeneral(std::fabs(v), r)) {
    out += ExactGeneral(v);
    return;
  }
  char buf[FastTextSize];
  out.append(buf, WriteGeneral(buf, std::signbit(v), r));
}

std::string FormatGeneral(float value) {
  std::string s;
  AppendGeneral(s, value);
  return s;
}

void AppendInt(std::string& out, long long value) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

std::string FormatInt(long long value) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The pieces of a number that passed the syntax check.
struct NumberText {
  bool negative = false;
  std::string_view body;      // without sign: digits, '.', exponent
  std::string_view mantissa;  // digits and '.' only
  long long exponent = 0;     // clamped, only to tell underflow from overflow
};

bool SplitNumber(std::string_view s, bool allowFraction, NumberText& out) {
  s = TrimBlanks(s);
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    out.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  out.body = s;
  size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (allowFraction && i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  out.mantissa = s.substr(0, i);
  if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNegative = s[i++] == '-';
    if (i == s.size() || !IsDigit(s[i])) return false;
    constexpr long long ExponentClamp = 1'000'000;
    for (; i < s.size() && IsDigit(s[i]); ++i)
      out.exponent = std::min(out.exponent * 10 + (s[i] - '0'), ExponentClamp);
    if (expNegative) out.exponent = -out.exponent;
  }
  return i == s.size();
}

// The decimal exponent e with 10^(e-1) <= |value| < 10^e; meaningful only for
// a mantissa that is not zero.
long long MagnitudeOf(const NumberText& n) {
  const size_t dot = n.mantissa.find('.');
  const std::string_view whole = n.mantissa.substr(0, dot);
  const size_t firstNonZero = whole.find_first_not_of('0');
  if (firstNonZero != std::string_view::npos)
    return static_cast<long long>(whole.size() - firstNonZero) + n.exponent;
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view() : n.mantissa.substr(dot + 1);
  const size_t lead = fraction.find_first_not_of('0');
  return -static_cast<long long>(lead) + n.exponent;
}

void SetError(std::string* error, std::string_view text, const char* what) {
  if (error) *error = Quote(text) + " " + what;
}

template <typename Float>
bool ParseReal(std::string_view text, Float& value, std::string* error) {
  NumberText n;
  if (!SplitNumber(text, true, n)) {
    SetError(error, text, "is not a valid floating point value");
    return false;
  }
  Float magnitude = 0;
  const auto res = std::from_chars(n.body.data(), n.body.data() + n.body.size(), magnitude,
                                   std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    if (MagnitudeOf(n) > 0) {
      SetError(error, text, "is out of range for a floating point value");
      return false;
    }
    magnitude = 0;  // too small: the nearest value is zero
  } else if (res.ec != std::errc() || res.ptr != n.body.data() + n.body.size()) {
    SetError(error, text, "is not a valid floating point value");
    return false;
  }
  value = n.negative ? -magnitude : magnitude;
  return true;
}

template <typename Int>
bool ParseInteger(std::string_view text, Int& value, std::string* error) {
  NumberText n;
  if (!SplitNumber(text, false, n)) {
    SetError(error, text, "is not a valid integer value");
    return false;
  }
  // Parsed with the sign, which stands just before the digits, so that the
  // most negative value fits.
  const char* const first = n.mantissa.data() - (n.negative ? 1 : 0);
  Int parsed = 0;
  const auto res = std::from_chars(first, n.mantissa.data() + n.mantissa.size(), parsed);
  if (res.ec != std::errc()) {
    SetError(error, text, "is out of range for an integer value");
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

bool ParseFloat(std::string_view text, float& value, std::string* error) {
  return ParseReal(text, value, error);
}

bool ParseDouble(std::string_view text, double& value, std::string* error) {
  return ParseReal(text, value, error);
}

bool ParseInt(std::string_view text, int& value, std::string* error) {
  return ParseInteger(text, value, error);
}

bool ParseInt64(std::string_view text, long long& value, std::string* error) {
  return ParseInteger(text, value, error);
}
