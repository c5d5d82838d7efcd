/*
 * Checks the colour text conversions and helpers. ColorFromText reads "cl" names in any letter
 * case, "$" hex and plain decimal, and fails without touching its output. ColorToText writes a
 * name where one exists and otherwise "$" with eight upper-case hex digits, and every value it
 * writes must read back unchanged. ResolveColor turns system colours into fixed RGB.
 * ColorToComponents splits a colour into floats. Red sits in the low byte: clRed is 0x0000FF and
 * clBlue is 0xFF0000.
 */
#include <gtest/gtest.h>

#include <bit>

#include "colortext.h"

namespace {

// Each case names the text, whether it is accepted, and the value it must give.
TEST(ColorFromText, Table) {
  const struct {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"clWhite", true, 0xFFFFFF},
      {"clwhite", true, 0xFFFFFF},  // the reset value is stored in lower case
      {"CLWHITE", true, 0xFFFFFF},
      {"clBlack", true, 0},
      {"clRed", true, 0x0000FF},
      {"clBlue", true, 0xFF0000},
      {"clBtnFace", true, SystemColorButtonFace},
      {"clbtnface", true, SystemColorButtonFace},
      {"clMoneyGreen", true, 0xC0DCC0},
      {"$00408000", true, 0x408000},
      {"$004080ff", true, 0x4080FF},
      {"$8000000F", true, SystemColorButtonFace},
      {"$FF", true, 0xFF},
      {"14540253", true, 0xDDDDDD},
      {" clGreen ", true, 0x008000},
      {"", false, 0},
      {"$", false, 0},
      {"$123456789", false, 0},
      {"$12G", false, 0},
      {"$-1", false, 0},
      {"clNoSuchColor", false, 0},
      {"0x00FF", false, 0},
      {"white", false, 0},
  };
  // Only surrounding blanks are trimmed, as " clGreen " shows. A leading "$" is the only hex
  // prefix accepted, "0x00FF" is refused, and a name without "cl" is unknown. "$123456789" has
  // nine digits and is refused.
  for (const auto& c : cases) {
    // The output is preset to 12345, so a failed parse can be shown to leave it untouched.
    int32_t v = 12345;
    EXPECT_EQ(ColorFromText(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : 12345) << c.text;
  }
}

// "$8000000F" reads as SystemColorButtonFace and writes back as "clBtnFace". Values with the top
// bit set and no name, such as 0x800000FF, are written as eight hex digits.
TEST(ColorToText, NamesWhereTheyExistElseHex) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {
      {0xFFFFFF, "clWhite"},
      {0, "clBlack"},
      {0x808080, "clGray"},
      {SystemColorButtonFace, "clBtnFace"},
      {0xDDDDDD, "$00DDDDDD"},
      {0x408000, "$00408000"},
      {0x4080FF, "$004080FF"},
      {0xC0DCC0, "$00C0DCC0"},  // read as clMoneyGreen, written as hex for every reader
      {std::bit_cast<int32_t>(0x800000FFu), "$800000FF"},
  };
  // The round trip proves ColorToText's output, hex included, is always accepted by ColorFromText.
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToText(c.value), c.text);
    int32_t back = 0;
    ASSERT_TRUE(ColorFromText(ColorToText(c.value), back)) << c.text;
    EXPECT_EQ(back, c.value) << c.text;
  }
}

// Values with the top bit clear come back as their low 24 bits (0x1FFFFFFF gives 0xFFFFFF). An
// unknown system index resolves to black.
TEST(ResolveColor, SystemColoursBecomeFixedRgb) {
  EXPECT_EQ(ResolveColor(SystemColorButtonFace), 0xF0F0F0);
  EXPECT_EQ(ResolveColor(0x408000), 0x408000);
  EXPECT_EQ(ResolveColor(0x1FFFFFFF), 0xFFFFFF);
  EXPECT_EQ(ResolveColor(std::bit_cast<int32_t>(0x800000FFu)), 0);  // no such system colour
}

// Each component is its byte divided by 255, taken from low to high byte for r, g and b. For
// 0x408000, r is 0x00, g is 0x80 (128) and b is 0x40 (64).
TEST(ColorToComponents, ByteOver255) {
  float r = -1, g = -1, b = -1;
  ColorToComponents(0x408000, r, g, b);  // the default vertex colour
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(g, 128.0f / 255.0f);
  EXPECT_EQ(b, 64.0f / 255.0f);
  ColorToComponents(0x009900, r, g, b);
  // Compares bit patterns so the division must round exactly the way 153.0f / 255.0f does.
  EXPECT_EQ(std::bit_cast<uint32_t>(g), 0x3F19999Au);  // 153 / 255 is the float 0.6
  // A system colour is resolved before it is split: SystemColorButtonFace gives 240 for each byte.
  ColorToComponents(SystemColorButtonFace, r, g, b);
  EXPECT_EQ(r, 240.0f / 255.0f);
  EXPECT_EQ(g, 240.0f / 255.0f);
  EXPECT_EQ(b, 240.0f / 255.0f);
  ColorToComponents(0xFFFFFF, r, g, b);
  EXPECT_EQ(r, 1.0f);
}

}  // namespace
