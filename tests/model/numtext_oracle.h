// The exact way to write numbers, kept beside the fast writer as its judge:
// expand the value to every decimal digit it has, then round that digit
// string, ties away from zero. Slow, and plainly right.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace oracle {

// |value| = 0.digits * 10^point; digits has no trailing zeros, empty for zero.
struct Decimal {
  std::string digits;
  int point = 0;
  bool zero() const { return digits.empty(); }
};

// Two ways to every digit, neither of which rounds anything: scientific
// notation with 766 digits after the first (a double's exact expansion has at
// most 767), and fixed notation with as many decimals as the value's lowest
// bit needs. The second is far quicker for ordinary values; the tests check
// that both agree.
constexpr int DoublePrecision = 766;

inline Decimal ExactDecimalScientific(double magnitude) {
  Decimal d;
  if (magnitude == 0) return d;
  char buf[DoublePrecision + 32];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, DoublePrecision);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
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

inline Decimal ExactDecimal(double magnitude) {
  constexpr int MantissaBits = 53;
  int exponent = 0;
  std::frexp(magnitude, &exponent);  // magnitude < 2^exponent, its lowest bit >= 2^(exponent - 53)
  char buf[1600];  // 309 digits, the point and at most 1126 decimals
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed,
                                 std::max(0, MantissaBits - exponent));
  Decimal d;
  bool afterPoint = false;
  for (const char* c = buf; c != res.ptr; ++c) {
    if (*c == '.') {
      afterPoint = true;
    } else if (d.digits.empty() && *c == '0') {
      d.point -= afterPoint;  // a leading zero after the point
    } else {
      d.digits.push_back(*c);
      d.point += !afterPoint;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.zero()) d.point = 0;
  return d;
}

// True when the digit after the first `keep` is a 5 with nothing after it.
inline bool IsTie(const Decimal& d, int keep) {
  return keep >= 0 && static_cast<int>(d.digits.size()) == keep + 1 && d.digits.back() == '5';
}

inline void RoundTo(Decimal& d, int keep) {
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

inline char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)]
                                                                  : '0';
}

inline std::string ExponentForm(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) {
    s += '.';
    s.append(d.digits, 1);
  }
  return s + 'E' + std::to_string(d.point - 1);
}

inline std::string IntegerPart(const Decimal& d) {
  if (d.point <= 0) return "0";
  std::string s;
  for (int i = 0; i < d.point; ++i) s += DigitAt(d, i);
  return s;
}

inline const char* NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// The significant digits fixed notation keeps: 7, or fewer where the last
// decimal comes first.
inline int FixedKeep(const Decimal& d, int decimals) { return std::min(7, d.point + decimals); }

// From the exact expansion of a finite value's magnitude.
inline std::string Fixed(Decimal d, bool negative, int decimals) {
  decimals = std::max(decimals, 0);
  RoundTo(d, FixedKeep(d, decimals));
  std::string s;
  if (!d.zero() && negative) s += '-';
  if (!d.zero() && d.point > 7) return s + ExponentForm(d);
  s += IntegerPart(d);
  if (decimals > 0) {
    s += '.';
    for (int i = 0; i < decimals; ++i) s += DigitAt(d, d.point + i);
  }
  return s;
}

inline std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(ExactDecimal(std::fabs(value)), std::signbit(value), decimals);
}

inline bool FitsWithoutExponent(Decimal d) {
  RoundTo(d, FixedKeep(d, 0));
  return d.zero() || d.point <= 7;
}

inline bool FitsWithoutExponent(double value) {
  return std::isfinite(value) && FitsWithoutExponent(ExactDecimal(std::fabs(value)));
}

// From the exact expansion of a finite float's magnitude.
inline std::string General(Decimal d, bool negative) {
  RoundTo(d, 15);
  if (d.zero()) return "0";
  std::string s = negative ? "-" : "";
  if (d.point < -4 || d.point > 15) return s + ExponentForm(d);
  s += IntegerPart(d);
  const int fractionDigits = static_cast<int>(d.digits.size()) - d.point;
  if (fractionDigits > 0) {
    s += '.';
    for (int i = 0; i < fractionDigits; ++i) s += DigitAt(d, d.point + i);
  }
  return s;
}

inline std::string General(float value) {
  const double v = value;
  if (!std::isfinite(v)) return NonFinite(v);
  return General(ExactDecimal(std::fabs(v)), std::signbit(v));
}

}  // namespace oracle
