// The judge of the number writer, which gets there by a way of its own: the
// binary value is expanded to every decimal digit with big-number arithmetic
// (m * 2^-k is m * 5^k / 10^k), and rounded by adding one half of the last
// place kept and cutting off what lies below it. Slow, and plainly right.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

// ---- Natural numbers: nine decimal digits a limb, the lowest limb first ----

using Natural = std::vector<uint32_t>;
constexpr uint64_t LimbBase = 1'000'000'000;

inline Natural NaturalOf(uint64_t v) {
  Natural n;
  for (; v != 0; v /= LimbBase) n.push_back(static_cast<uint32_t>(v % LimbBase));
  return n;
}

inline Natural Product(const Natural& a, const Natural& b) {
  if (a.empty() || b.empty()) return {};
  std::vector<uint64_t> wide(a.size() + b.size() + 1, 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size(); ++j) {
      const uint64_t t = wide[i + j] + uint64_t{a[i]} * b[j] + carry;
      wide[i + j] = t % LimbBase;
      carry = t / LimbBase;
    }
    for (size_t k = i + b.size(); carry != 0; ++k) {
      const uint64_t t = wide[k] + carry;
      wide[k] = t % LimbBase;
      carry = t / LimbBase;
    }
  }
  while (!wide.empty() && wide.back() == 0) wide.pop_back();
  return Natural(wide.begin(), wide.end());
}

// base^0 .. base^top, each from the one before.
inline std::vector<Natural> Powers(uint64_t base, int top) {
  std::vector<Natural> table{NaturalOf(1)};
  for (int k = 1; k <= top; ++k) table.push_back(Product(table.back(), NaturalOf(base)));
  return table;
}

// A double is m * 2^e with 0 <= m < 2^53 and -1126 <= e <= 971.
constexpr int MostNegativeExponent = 1126, MostPositiveExponent = 971;

inline const Natural& FivePower(int k) {
  static const std::vector<Natural> table = Powers(5, MostNegativeExponent);
  return table[static_cast<size_t>(k)];
}

inline const Natural& TwoPower(int k) {
  static const std::vector<Natural> table = Powers(2, MostPositiveExponent);
  return table[static_cast<size_t>(k)];
}

// In decimal, without leading zeros; empty for zero.
inline std::string DecimalText(const Natural& n) {
  if (n.empty()) return {};
  std::string text = std::to_string(n.back());
  for (size_t i = n.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(n[i]);
    text += std::string(9 - limb.size(), '0') + limb;
  }
  return text;
}

// ---- Exact decimals ----

// |value| = 0.digits * 10^point; digits has no leading or trailing zeros,
// empty for zero (point 0 then).
struct Decimal {
  std::string digits;
  int point = 0;
  bool zero() const { return digits.empty(); }
};

// digits * 10^exponent, any digits, brought to the form above.
inline Decimal Normalised(std::string digits, int exponent) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  digits.erase(0, first);
  const size_t last = digits.find_last_not_of('0');
  exponent += static_cast<int>(digits.size() - 1 - last);
  digits.erase(last + 1);
  return {digits, static_cast<int>(digits.size()) + exponent};
}

inline Decimal Expand(double magnitude) {
  if (magnitude == 0) return {};
  int binaryExponent = 0;
  const double fraction = std::frexp(magnitude, &binaryExponent);  // in [0.5, 1)
  constexpr int FractionBits = 53;
  const auto m = static_cast<uint64_t>(std::ldexp(fraction, FractionBits));
  const int e = binaryExponent - FractionBits;
  if (e >= 0) return Normalised(DecimalText(Product(NaturalOf(m), TwoPower(e))), 0);
  return Normalised(DecimalText(Product(NaturalOf(m), FivePower(-e))), e);
}

// The same expansion from the library's scientific notation with 766 digits
// after the first (a double's exact expansion has at most 767), to check the
// one above.
inline Decimal ExpandByLibrary(double magnitude) {
  if (magnitude == 0) return {};
  constexpr int Precision = 766;
  char buf[Precision + 32];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, Precision);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  const size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view power = text.substr(e + 1);
  if (power.front() == '+') power.remove_prefix(1);
  std::from_chars(power.data(), power.data() + power.size(), exponent);
  return Normalised(digits, exponent - Precision);
}

// Rounded to `keep` significant digits (to zero when keep < 0), ties away
// from zero: half a unit of the last place kept is added, then the places
// below it are cut off.
inline Decimal RoundedTo(const Decimal& d, int keep) {
  const int length = static_cast<int>(d.digits.size());
  if (d.zero() || keep >= length) return d;
  const int cut = length - keep;  // places cut off, >= 1
  // A zero in front for the carry, and more where the cut reaches past the digits.
  std::string sum = std::string(static_cast<size_t>(std::max(1, cut + 1 - length)), '0') + d.digits;
  int carry = 5;
  for (auto place = static_cast<int>(sum.size()) - cut; place >= 0 && carry != 0; --place) {
    const int v = sum[static_cast<size_t>(place)] - '0' + carry;
    sum[static_cast<size_t>(place)] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  sum.resize(sum.size() - static_cast<size_t>(cut));
  return Normalised(sum, d.point - length + cut);
}

// True when the places after the first `keep` digits are exactly one half.
inline bool IsTie(const Decimal& d, int keep) {
  return keep >= 0 && keep < static_cast<int>(d.digits.size()) && d.digits.substr(static_cast<size_t>(keep)) == "5";
}

// "d.ddd" "E" and the power of ten, for a value that is not zero.
inline std::string ExponentForm(const Decimal& d) {
  std::string mantissa = d.digits.substr(0, 1);
  if (d.digits.size() > 1) mantissa += "." + d.digits.substr(1);
  return mantissa + "E" + std::to_string(d.point - 1);
}

inline const char* NonFinite(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// ---- Fixed notation ----

// The significant digits fixed notation keeps: 7, or fewer where the last
// decimal comes first.
inline int FixedKeep(const Decimal& d, int decimals) { return std::min(7, d.point + decimals); }

// From the exact expansion of a finite value's magnitude.
inline std::string Fixed(const Decimal& exact, bool negative, int decimals) {
  decimals = std::max(decimals, 0);
  const Decimal r = RoundedTo(exact, FixedKeep(exact, decimals));
  const std::string fraction = decimals > 0 ? "." + std::string(static_cast<size_t>(decimals), '0') : "";
  if (r.zero()) return "0" + fraction;
  const std::string sign = negative ? "-" : "";
  if (r.point > 7) return sign + ExponentForm(r);
  // The rounded value times 10^decimals is a whole number (the rounding
  // kept no place below the last decimal): its digits, with the point set in.
  const int length = static_cast<int>(r.digits.size());
  std::string scaled = r.digits + std::string(static_cast<size_t>(decimals - (length - r.point)), '0');
  if (static_cast<int>(scaled.size()) <= decimals)
    scaled.insert(0, static_cast<size_t>(decimals + 1) - scaled.size(), '0');
  if (decimals > 0) scaled.insert(scaled.size() - static_cast<size_t>(decimals), 1, '.');
  return sign + scaled;
}

inline std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Fixed(Expand(std::fabs(value)), std::signbit(value), decimals);
}

inline bool FitsWithoutExponent(const Decimal& exact) {
  const Decimal r = RoundedTo(exact, FixedKeep(exact, 0));
  return r.zero() || r.point <= 7;
}

inline bool FitsWithoutExponent(double value) {
  return std::isfinite(value) && FitsWithoutExponent(Expand(std::fabs(value)));
}

// ---- General notation ----

// From the exact expansion of a finite float's magnitude.
inline std::string General(const Decimal& exact, bool negative) {
  const Decimal r = RoundedTo(exact, 15);
  if (r.zero()) return "0";
  const std::string sign = negative ? "-" : "";
  if (r.point < -4 || r.point > 15) return sign + ExponentForm(r);
  const int length = static_cast<int>(r.digits.size());
  if (r.point <= 0) return sign + "0." + std::string(static_cast<size_t>(-r.point), '0') + r.digits;
  if (r.point >= length) return sign + r.digits + std::string(static_cast<size_t>(r.point - length), '0');
  return sign + r.digits.substr(0, static_cast<size_t>(r.point)) + "." + r.digits.substr(static_cast<size_t>(r.point));
}

inline std::string General(float value) {
  const double v = value;
  if (!std::isfinite(v)) return NonFinite(v);
  return General(Expand(std::fabs(v)), std::signbit(v));
}

}  // namespace oracle
