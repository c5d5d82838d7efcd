#include "numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "messagetext.h"

namespace {

// |value| = 0.digits * 10^point; digits has no trailing zeros, empty for zero.
struct Decimal {
  std::string digits;
  int point = 0;
  bool zero() const { return digits.empty(); }
};

// A double's exact decimal expansion has at most 767 significant digits.
constexpr int ExactPrecision = 766;

Decimal ExactDecimal(double magnitude) {
  Decimal d;
  if (magnitude == 0) return d;
  char buf[ExactPrecision + 32];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 ExactPrecision);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  d.digits.reserve(e);
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') d.digits.push_back(text[i]);
  int exponent = 0;
  const char* expBegin = text.data() + e + 1;
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, text.data() + text.size(), exponent);
  d.point = exponent + 1;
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

const char* NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

constexpr int FixedSignificantDigits = 7;
constexpr int GeneralSignificantDigits = 15;
// Fixed notation has room for this many digits before the point.
constexpr int FixedMaxIntegerDigits = 7;
// General notation: fixed form for 0.00001 <= |v| < 1E15.
constexpr int GeneralMinPoint = -4, GeneralMaxPoint = 15;

Decimal RoundedFixed(double value, int decimals) {
  Decimal d = ExactDecimal(std::fabs(value));
  RoundTo(d, std::min(FixedSignificantDigits, d.point + decimals));
  return d;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  decimals = std::max(decimals, 0);
  const Decimal d = RoundedFixed(value, decimals);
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

bool FixedFitsWithoutExponent(double value) {
  if (!std::isfinite(value)) return false;
  const Decimal d = RoundedFixed(value, 0);
  return d.zero() || d.point <= FixedMaxIntegerDigits;
}

std::string FormatGeneral(float value) {
  const double v = value;
  if (!std::isfinite(v)) return NonFinite(v);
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
