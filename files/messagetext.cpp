#include "messagetext.h"

#include <cstdint>
#include <vector>

namespace {

unsigned char Byte(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// The length of the valid UTF-8 character that starts at s[i] (no overlong
// form, no surrogate, nothing past U+10FFFF); 0 when none does.
size_t CharacterLength(std::string_view s, size_t i) {
  const unsigned char lead = Byte(s, i);
  if (lead < 0x80) return 1;
  size_t n = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = Byte(s, i + k);
    if ((b & 0xC0) != 0x80) return 0;
    code = (code << 6) | (b & 0x3F);
  }
  if (n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return 0;
  if (n == 4 && (code < 0x10000 || code > 0x10FFFF)) return 0;
  return n;
}

// One character or one escape: `bytes` of the text, `shown` bytes in a message.
struct Unit {
  size_t bytes;
  size_t shown;
};

constexpr size_t ByteEscape = 4;  // \xHH
constexpr size_t C1Escape = 6;    // \u0085

bool IsNamedControl(unsigned char c) { return c == '\t' || c == '\r' || c == '\n'; }

Unit UnitAt(std::string_view s, size_t i) {
  const unsigned char c = Byte(s, i);
  if (c < 0x20 || c == 0x7F) return {1, IsNamedControl(c) ? size_t{2} : ByteEscape};
  const size_t n = CharacterLength(s, i);
  if (n == 0) return {1, ByteEscape};
  if (n == 2 && c == 0xC2 && Byte(s, i + 1) < 0xA0) return {2, C1Escape};
  return {n, n};
}

void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  for (int d = digits - 1; d >= 0; --d) out += Digits[(value >> (4 * d)) & 0xF];
}

void AppendUnit(std::string& out, std::string_view s, size_t i, const Unit& u) {
  const unsigned char c = Byte(s, i);
  if (u.shown == u.bytes) {
    out.append(s.substr(i, u.bytes));
  } else if (u.shown == 2) {
    out += c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\n";
  } else if (u.shown == C1Escape) {
    out += "\\u00";
    AppendHex(out, Byte(s, i + 1), 2);
  } else {
    out += "\\x";
    AppendHex(out, c, 2);
  }
}

void AppendShown(std::string& out, std::string_view s, size_t from, size_t to) {
  for (size_t i = from; i < to;) {
    const Unit u = UnitAt(s, i);
    AppendUnit(out, s, i, u);
    i += u.bytes;
  }
}

// A character can run over a cut point by at most this many bytes.
constexpr size_t LongestCharacter = 4;

}  // namespace

std::string BoundedText(std::string_view text, size_t limit) {
  // The whole text when its shown form fits.
  size_t shown = 0, i = 0;
  while (i < text.size() && shown <= limit) {
    const Unit u = UnitAt(text, i);
    shown += u.shown;
    i += u.bytes;
  }
  std::string out;
  if (shown <= limit) {
    out.reserve(shown);
    AppendShown(out, text, 0, text.size());
    return out;
  }
  const size_t headRoom = limit - limit / 2, tailRoom = limit / 2;
  size_t headEnd = 0;
  for (shown = 0; headEnd < text.size();) {
    const Unit u = UnitAt(text, headEnd);
    if (shown + u.shown > headRoom) break;
    shown += u.shown;
    headEnd += u.bytes;
  }
  // Every byte shows as one byte at least, so the tail lies within the last
  // tailRoom bytes; a few more let the decoding find the characters' starts.
  size_t from = text.size() > tailRoom + 2 * LongestCharacter ? text.size() - tailRoom - 2 * LongestCharacter : 0;
  if (from < headEnd) from = headEnd;
  std::vector<size_t> starts, widths;
  for (size_t at = from; at < text.size();) {
    const Unit u = UnitAt(text, at);
    starts.push_back(at);
    widths.push_back(u.shown);
    at += u.bytes;
  }
  size_t tailStart = text.size();
  shown = 0;
  for (size_t k = starts.size(); k-- > 0 && shown + widths[k] <= tailRoom;) {
    shown += widths[k];
    tailStart = starts[k];
  }
  out.reserve(limit + 3);
  AppendShown(out, text, 0, headEnd);
  out += "...";
  AppendShown(out, text, tailStart, text.size());
  return out;
}

std::string Quote(std::string_view text) { return "'" + BoundedText(text, QuoteLimit) + "'"; }

std::string ShownPath(std::string_view path) { return BoundedText(path, ShownPathLimit); }
