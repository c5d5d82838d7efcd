#include "colortext.h"

#include <array>
#include <cctype>
#include <charconv>

#include "numtext.h"

namespace {

constexpr int32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<int32_t>(r | (g << 8) | (b << 16));
}

constexpr int32_t SystemColor(uint32_t index) { return static_cast<int32_t>(0x80000000u | index); }

struct NamedColor {
  const char* name;
  int32_t value;
  bool written;  // false: understood when read, never written (not every VCL knows it)
};

constexpr NamedColor NamedColors[] = {
    {"clBlack", Rgb(0, 0, 0), true},
    {"clMaroon", Rgb(128, 0, 0), true},
    {"clGreen", Rgb(0, 128, 0), true},
    {"clOlive", Rgb(128, 128, 0), true},
    {"clNavy", Rgb(0, 0, 128), true},
    {"clPurple", Rgb(128, 0, 128), true},
    {"clTeal", Rgb(0, 128, 128), true},
    {"clGray", Rgb(128, 128, 128), true},
    {"clSilver", Rgb(192, 192, 192), true},
    {"clRed", Rgb(255, 0, 0), true},
    {"clLime", Rgb(0, 255, 0), true},
    {"clYellow", Rgb(255, 255, 0), true},
    {"clBlue", Rgb(0, 0, 255), true},
    {"clFuchsia", Rgb(255, 0, 255), true},
    {"clAqua", Rgb(0, 255, 255), true},
    {"clWhite", Rgb(255, 255, 255), true},
    {"clMoneyGreen", Rgb(192, 220, 192), false},
    {"clSkyBlue", Rgb(166, 202, 240), false},
    {"clCream", Rgb(255, 251, 240), false},
    {"clMedGray", Rgb(160, 160, 164), false},
    {"clScrollBar", SystemColor(0), true},
    {"clBackground", SystemColor(1), true},
    {"clActiveCaption", SystemColor(2), true},
    {"clInactiveCaption", SystemColor(3), true},
    {"clMenu", SystemColor(4), true},
    {"clWindow", SystemColor(5), true},
    {"clWindowFrame", SystemColor(6), true},
    {"clMenuText", SystemColor(7), true},
    {"clWindowText", SystemColor(8), true},
    {"clCaptionText", SystemColor(9), true},
    {"clActiveBorder", SystemColor(10), true},
    {"clInactiveBorder", SystemColor(11), true},
    {"clAppWorkSpace", SystemColor(12), true},
    {"clHighlight", SystemColor(13), true},
    {"clHighlightText", SystemColor(14), true},
    {"clBtnFace", SystemColor(15), true},
    {"clBtnShadow", SystemColor(16), true},
    {"clGrayText", SystemColor(17), true},
    {"clBtnText", SystemColor(18), true},
    {"clInactiveCaptionText", SystemColor(19), true},
    {"clBtnHighlight", SystemColor(20), true},
    {"cl3DDkShadow", SystemColor(21), true},
    {"cl3DLight", SystemColor(22), true},
    {"clInfoText", SystemColor(23), true},
    {"clInfoBk", SystemColor(24), true},
    {"clNone", 0x1FFFFFFF, true},
    {"clDefault", 0x20000000, true},
};

// What we show for each system colour index: the usual light desktop scheme,
// fixed so that files and pictures come out the same on every machine.
constexpr std::array<int32_t, 25> SystemColorRgb = {
    Rgb(200, 200, 200),  // scroll bar
    Rgb(0, 0, 0),        // desktop background
    Rgb(153, 180, 209),  // active caption
    Rgb(191, 205, 219),  // inactive caption
    Rgb(240, 240, 240),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(100, 100, 100),  // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(0, 0, 0),        // caption text
    Rgb(180, 180, 180),  // active border
    Rgb(244, 247, 252),  // inactive border
    Rgb(171, 171, 171),  // application work space
    Rgb(0, 120, 215),    // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(240, 240, 240),  // button face
    Rgb(160, 160, 160),  // button shadow
    Rgb(109, 109, 109),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(0, 0, 0),        // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(105, 105, 105),  // 3D dark shadow
    Rgb(227, 227, 227),  // 3D light
    Rgb(0, 0, 0),        // info text
    Rgb(255, 255, 225),  // info background
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ColorFromText(std::string_view text, int32_t& value) {
  text = TrimBlanks(text);
  for (const auto& c : NamedColors) {
    if (EqualsIgnoringCase(text, c.name)) {
      value = c.value;
      return true;
    }
  }
  if (!text.empty() && text.front() == '$') {
    const std::string_view hex = text.substr(1);
    constexpr size_t MaxHexDigits = 8;
    if (hex.empty() || hex.size() > MaxHexDigits) return false;
    uint32_t v = 0;
    const auto res = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (res.ec != std::errc() || res.ptr != hex.data() + hex.size()) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  int v = 0;
  if (!ParseInt(text, v)) return false;
  value = v;
  return true;
}

std::string ColorToText(int32_t value) {
  for (const auto& c : NamedColors)
    if (c.written && c.value == value) return c.name;
  char buf[9];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(value), 16);
  std::string hex(buf, res.ptr);
  for (char& ch : hex) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return "$" + std::string(8 - hex.size(), '0') + hex;
}

int32_t ResolveColor(int32_t value) {
  // Any negative value names a system colour by its low byte, as Windows reads it.
  if (value < 0) {
    const auto index = static_cast<uint32_t>(value) & 0xFF;
    return index < SystemColorRgb.size() ? SystemColorRgb[index] : 0;
  }
  return value & 0x00FFFFFF;
}

void ColorToComponents(int32_t value, float& r, float& g, float& b) {
  const auto rgb = static_cast<uint32_t>(ResolveColor(value));
  // One float division: the correctly rounded byte / 255 (153 gives 0.6f).
  r = static_cast<float>(rgb & 0xFF) / 255.0f;
  g = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
  b = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
}
