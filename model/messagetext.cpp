/*
 * Shortens outside text for display and replaces control bytes with '?'.
 */
#include "messagetext.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void AppendShown(std::string& out, std::string_view piece) {
  for (const char ch : piece) {
    const auto c = static_cast<unsigned char>(ch);
    out += c < 0x20 || c == 0x7F ? '?' : ch;
  }
}

}  // namespace

std::string BoundedText(std::string_view text, size_t limit) {
  std::string out;
  if (text.size() <= limit) {
    out.reserve(text.size());
    AppendShown(out, text);
    return out;
  }
  // With limit 40, the head takes the first 20 bytes and the tail the last 20. The head moves back
  // and the tail forward off UTF-8 continuation bytes, so either part may come out shorter.
  size_t headEnd = limit - limit / 2;
  while (headEnd > 0 && IsContinuationByte(text[headEnd])) --headEnd;
  size_t tailStart = text.size() - limit / 2;
  while (tailStart < text.size() && IsContinuationByte(text[tailStart])) ++tailStart;
  out.reserve(limit + 3);
  AppendShown(out, text.substr(0, headEnd));
  out += "...";
  AppendShown(out, text.substr(tailStart));
  return out;
}

std::string Quote(std::string_view text) { return "'" + BoundedText(text, QuoteLimit) + "'"; }
