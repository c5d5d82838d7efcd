#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numtext.h"
#include "numtext_oracle.h"

namespace {

struct FixedCase {
  double value;
  int decimals;
  const char* text;
};

TEST(FormatFixed, Table) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const FixedCase cases[] = {
      {12.5, 3, "12.500"},
      {-3.25, 3, "-3.250"},
      {12345.678f, 3, "12345.680"},  // 7 significant digits, then padded
      {1234.5678f, 5, "1234.56800"},
      {221.0 / 255.0, 5, "0.86667"},
      {-3, 5, "-3.00000"},
      {2, 5, "2.00000"},
      {0, 3, "0.000"},
      {5, 0, "5"},
      // Ties go away from zero, not to even.
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {2.5, 0, "3"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {1.0625, 3, "1.063"},
      {1234.5625, 3, "1234.563"},
      {0.0005, 3, "0.001"},  // the double lies just above the tie
      // Negative values that round to zero have no sign.
      {-0.0, 3, "0.000"},
      {-0.0001, 3, "0.000"},
      {-0.0004999, 3, "0.000"},
      {-0.4, 0, "0"},
      // Seven significant digits at most.
      {1234567.89, 3, "1234568.000"},
      {0.000123456789, 10, "0.0001234568"},
      {9999999.4, 2, "9999999.00"},
      // Rounded once, at the 7th digit or the last decimal, whichever comes
      // first: the float nearest 1.0005 lies below the tie.
      {1.0005f, 3, "1.000"},
      // From 10,000,000 on, the exponent form.
      {9999999.5, 1, "1E7"},
      {12345678, 3, "1.234568E7"},
      {-12345678, 3, "-1.234568E7"},
      {1e7, 5, "1E7"},
      {1.5e20, 3, "1.5E20"},
      {nan, 3, "NAN"},
      {inf, 3, "INF"},
      {-inf, 3, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

TEST(FixedFitsWithoutExponent, Table) {
  const struct {
    double value;
    bool fits;
  } cases[] = {
      {0, true},         {9999999, true},   {-9999999, true},
      {9999999.4, true}, {9999999.5, false}, {1e7, false},
      {-1e7, false},     {1e30, false},      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedFitsWithoutExponent(c.value), c.fits) << c.value;
    EXPECT_EQ(FormatFixed(c.value, 5).find('E') == std::string::npos && std::isfinite(c.value), c.fits)
        << c.value;
  }
}

TEST(FormatGeneral, Table) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.5f, "0.5"},
      {1, "1"},
      {100, "100"},
      {-2.5f, "-2.5"},
      {0, "0"},
      {-0.0f, "0"},
      {0.3f, "0.300000011920929"},
      {123456.789f, "123456.7890625"},
      {16777216, "16777216"},
      // The 16th digit is a 5 with nothing after it: away from zero.
      {8000001.0f / 8192, "976.562622070313"},
      {-8000001.0f / 8192, "-976.562622070313"},
      // Exponent form below 0.00001 ...
      {0.0001f, "0.0000999999974737875"},
      {0.00001f, "9.99999974737875E-6"},
      {std::ldexp(1.0f, -20), "9.5367431640625E-7"},
      {std::ldexp(1.0f, -24), "5.96046447753906E-8"},
      // ... and from 1E15 on.
      {1e15f, "999999986991104"},
      {std::ldexp(1.0f, 50), "1.12589990684262E15"},
      {1e16f, "1.00000002725642E16"},
      {FLT_MAX, "3.40282346638529E38"},
      {std::numeric_limits<float>::denorm_min(), "1.40129846432482E-45"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
}

// Values where a short rounding method goes wrong, and negatives of them:
// exact ties at every rounding digit and their neighbours, near-ties written
// in decimal, powers of ten, the 7-digit and 10,000,000 boundaries, the
// 64-bit edges of the fast way, subnormals, huge values and random bits.
std::vector<double> MakeTrickyValues() {
  std::vector<double> v = {0.0, 1.0, 0.5, 9999999.5, 1e7, std::numeric_limits<double>::denorm_min(),
                           DBL_MIN, DBL_MAX, FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min()};
  auto withNeighbours = [&v](double x) {
    v.insert(v.end(), {x, std::nextafter(x, 0.0), std::nextafter(x, HUGE_VAL)});
    const float f = static_cast<float>(x);
    if (std::isfinite(f))
      v.insert(v.end(), {f, std::nextafter(f, 0.0f), std::nextafter(f, HUGE_VALF)});
  };
  auto parsed = [](const std::string& text) {
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x;
  };
  std::mt19937_64 rng(23);
  // a / 2^j with a odd ends in a 5 at its j-th decimal: ties wherever the
  // rounding digit falls on the one before.
  for (int bits = 1; bits <= 53; ++bits)
    for (int j = 0; j <= 70; ++j) {
      const uint64_t a = (rng() >> (64 - bits)) | 1 | (uint64_t{1} << (bits - 1));
      withNeighbours(std::ldexp(static_cast<double>(a), -j));
    }
  // Eight and sixteen digits ending in 5 at every magnitude: ties or the
  // nearest values to them.
  for (int e = -330; e <= 310; ++e) {
    withNeighbours(parsed("1e" + std::to_string(e)));
    withNeighbours(parsed("99999995e" + std::to_string(e - 8)));
    withNeighbours(parsed(std::to_string(rng() % 90000000 + 10000000) + "5e" + std::to_string(e - 9)));
    withNeighbours(parsed(std::to_string(rng() % 900000000000000 + 100000000000000) + "5e" +
                          std::to_string(e - 16)));
  }
  // Whole ties from 10,000,000 on: the exponent form rounds at the 7th digit.
  for (int s = 0; s <= 15; ++s) withNeighbours((10.0 * (rng() % 9000000 + 1000000) + 5) * std::pow(10.0, s));
  for (int k = 60; k <= 70; ++k) withNeighbours(std::ldexp(1.0, k));
  for (int k = -1074; k <= 1023; k += 7) withNeighbours(std::ldexp(1.0, k));
  for (int i = 0; i < 20; ++i) v.push_back(std::bit_cast<double>(rng() >> 12));  // subnormal
  for (int i = 0; i < 4000; ++i) {
    v.push_back(std::bit_cast<double>(rng() >> 1));
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng() >> 33));
    v.push_back(f);
    // Coordinates as a model holds them.
    v.push_back(static_cast<float>(std::ldexp(static_cast<double>(rng() >> 11), -53) *
                                   std::pow(10.0, static_cast<int>(rng() % 9) - 2)));
  }
  // Negatives take the same way with a sign: a third of them, at random, is enough.
  const size_t count = v.size();
  for (size_t i = 0; i < count; ++i)
    if (rng() % 3 == 0) v.push_back(-v[i]);
  v.push_back(-0.0);
  std::erase_if(v, [](double x) { return !std::isfinite(x); });
  return v;
}

const std::vector<double>& TrickyValues() {
  static const std::vector<double> values = MakeTrickyValues();
  return values;
}

TEST(NumberTextJudge, BothExpansionsAgree) {
  const std::vector<double>& values = TrickyValues();
  constexpr size_t Stride = 7;  // the library's long scientific form is slow
  for (size_t i = 0; i < values.size(); i += Stride) {
    const oracle::Decimal big = oracle::Expand(std::fabs(values[i]));
    const oracle::Decimal library = oracle::ExpandByLibrary(std::fabs(values[i]));
    ASSERT_EQ(big.digits, library.digits) << std::hexfloat << values[i];
    ASSERT_EQ(big.point, library.point) << std::hexfloat << values[i];
  }
}

TEST(FormatFixed, MatchesTheExactRoundingOnTrickyValues) {
  int ties = 0, exponentForms = 0;
  for (const double x : TrickyValues()) {
    const oracle::Decimal exact = oracle::Expand(std::fabs(x));
    ASSERT_EQ(FixedFitsWithoutExponent(x), oracle::FitsWithoutExponent(exact)) << std::hexfloat << x;
    for (const int decimals : {0, 3, 5, 10}) {
      ties += oracle::IsTie(exact, oracle::FixedKeep(exact, decimals));
      const std::string expected = oracle::Fixed(exact, std::signbit(x), decimals);
      exponentForms += expected.find('E') != std::string::npos;
      ASSERT_EQ(FormatFixed(x, decimals), expected) << std::hexfloat << x << " with " << decimals;
    }
  }
  // The sample must hold what it is there for.
  EXPECT_GT(ties, 1000);
  EXPECT_GT(exponentForms, 40000);
}

TEST(FormatGeneral, MatchesTheExactRoundingOnTrickyValues) {
  int ties = 0;
  for (const double x : TrickyValues()) {
    const float f = static_cast<float>(x);
    if (!std::isfinite(f)) continue;
    const oracle::Decimal exact = oracle::Expand(std::fabs(f));
    ties += oracle::IsTie(exact, 15);
    ASSERT_EQ(FormatGeneral(f), oracle::General(exact, std::signbit(f))) << std::hexfloat << f;
  }
  EXPECT_GT(ties, 600);
}

// Many decimals: the scaled value is a 128-bit product below one, or no
// longer fits, and the exact expansion takes over.
TEST(FormatFixed, ManyDecimalsMatchTheExactRounding) {
  std::vector<double> values = {std::numeric_limits<double>::denorm_min(), 0.0, 1.0 / 3, 2.5e-40, 123.456};
  for (const uint64_t m : {1700000000000001ull, 1900000000000001ull, 2251799813685247ull})
    for (int s = -3; s <= 3; ++s) values.push_back(std::ldexp(static_cast<double>(m), -128 + s));
  for (int d = 18; d <= 40; ++d) {
    const double half = std::pow(10.0, -d) / 2;
    values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1.0)});
  }
  for (const double x : values)
    for (const int decimals : {18, 22, 23, 25, 30, 38, 39, 60, 400}) {
      ASSERT_EQ(FormatFixed(x, decimals), oracle::Fixed(x, decimals)) << std::hexfloat << x << " with " << decimals;
      ASSERT_EQ(FormatFixed(-x, decimals), oracle::Fixed(-x, decimals)) << std::hexfloat << x << " with " << decimals;
    }
}

TEST(FormatInt, Table) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

// Floats across the whole range, the edges included.
std::vector<float> SampleFloats() {
  std::vector<float> v = {0.0f, -0.0f, 1.0f, 0.1f, 0.3f, 1e-5f, 1e15f, FLT_MAX, -FLT_MAX, FLT_MIN,
                          std::numeric_limits<float>::denorm_min(), 8000001.0f / 8192};
  uint32_t state = 12345;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1664525u + 1013904223u;
    const float f = std::bit_cast<float>(state);
    if (std::isfinite(f)) v.push_back(f);
  }
  return v;
}

void ExpectGeneralRoundTrip() {
  for (const float f : SampleFloats()) {
    const std::string text = FormatGeneral(f);
    float back = 0;
    std::string error;
    ASSERT_TRUE(ParseFloat(text, back, &error)) << text << ": " << error;
    // -0 is written "0": only the sign of zero may change.
    if (f == 0) {
      EXPECT_EQ(back, 0.0f) << text;
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << text;
    }
  }
}

TEST(FormatGeneral, RoundTripsEveryFloatBitForBit) { ExpectGeneralRoundTrip(); }

// Qt sets the process locale from the environment; the number texts must not
// follow it.
TEST(NumberText, GermanLocaleChangesNothing) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
  }
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");  // the C library now writes "0,5"
  EXPECT_EQ(FormatFixed(1234.5678f, 5), "1234.56800");
  EXPECT_EQ(FormatGeneral(0.5f), "0.5");
  double d = 0;
  EXPECT_TRUE(ParseDouble("1.5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(ParseDouble("1,5", d));
  ExpectGeneralRoundTrip();
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(ParseFloat, AcceptsTable) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"1.5", 1.5f},          {"  -2.25\t", -2.25f}, {"+3", 3},
      {".5", 0.5f},           {"5.", 5},             {"1e3", 1000},
      {"1.5E-7", 1.5e-7f},    {"2.5e+2", 250},       {"007", 7},
      {"3.4028234e38", FLT_MAX},
      {"1.4e-45", std::numeric_limits<float>::denorm_min()},
      {"1E-60", 0},  // too small for a float: the nearest value
  };
  for (const auto& c : cases) {
    float f = -99;
    std::string error;
    EXPECT_TRUE(ParseFloat(c.text, f, &error)) << c.text << ": " << error;
    EXPECT_EQ(f, c.value) << c.text;
  }
  float f = 1;
  ASSERT_TRUE(ParseFloat("-0", f));
  EXPECT_TRUE(std::signbit(f));
}

TEST(ParseFloat, RefusesTable) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "'' is not a valid floating point value"},
      {"   ", "'   ' is not a valid floating point value"},
      {"inf", "'inf' is not a valid floating point value"},
      {"-INF", "'-INF' is not a valid floating point value"},
      {"nan", "'nan' is not a valid floating point value"},
      {"0x10", "'0x10' is not a valid floating point value"},
      {"$10", "'$10' is not a valid floating point value"},
      {"1,5", "'1,5' is not a valid floating point value"},
      {"1.5abc", "'1.5abc' is not a valid floating point value"},
      {"1 2", "'1 2' is not a valid floating point value"},
      {"1e", "'1e' is not a valid floating point value"},
      {"1e+", "'1e+' is not a valid floating point value"},
      {"--1", "'--1' is not a valid floating point value"},
      {"+-1", "'+-1' is not a valid floating point value"},
      {".", "'.' is not a valid floating point value"},
      {"e5", "'e5' is not a valid floating point value"},
      {"3.5e38", "'3.5e38' is out of range for a floating point value"},
      {"-1e99999999999", "'-1e99999999999' is out of range for a floating point value"},
  };
  for (const auto& c : cases) {
    float f = 42;
    std::string error;
    EXPECT_FALSE(ParseFloat(c.text, f, &error)) << c.text;
    EXPECT_EQ(f, 42) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(ParseDouble, RangeOfDouble) {
  double d = 0;
  EXPECT_TRUE(ParseDouble("1e308", d));
  EXPECT_EQ(d, 1e308);
  EXPECT_TRUE(ParseDouble("4.9e-324", d));
  EXPECT_EQ(d, std::numeric_limits<double>::denorm_min());
  EXPECT_FALSE(ParseDouble("1e309", d));
  EXPECT_TRUE(ParseDouble("3.5e38", d));  // beyond a float, not a double
}

TEST(ParseInt, Table) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-7", true, -7},
      {" +12 ", true, 12},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"", false, 0},
      {"1.0", false, 0},
      {"1e3", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"0x1F", false, 0},
      {"$1F", false, 0},
      {"12a", false, 0},
      {"- 1", false, 0},
  };
  for (const auto& c : cases) {
    int v = -99;
    std::string error;
    EXPECT_EQ(ParseInt(c.text, v, &error), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -99) << c.text;
    EXPECT_EQ(error.empty(), c.ok) << c.text << ": " << error;
  }
  std::string error;
  int v = 0;
  ParseInt("2147483648", v, &error);
  EXPECT_EQ(error, "'2147483648' is out of range for an integer value");
  ParseInt("1.0", v, &error);
  EXPECT_EQ(error, "'1.0' is not a valid integer value");
  long long big = 0;
  EXPECT_TRUE(ParseInt64("-9223372036854775808", big));
  EXPECT_EQ(big, std::numeric_limits<long long>::min());
}

}  // namespace
