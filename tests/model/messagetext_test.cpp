/*
 * Table tests for BoundedText, which cuts a text to a limit by keeping its start and end around
 * "...", and Quote, which puts a bounded piece in single quotes.
 */
#include "messagetext.h"

#include <gtest/gtest.h>

namespace {

// The limit counts the kept bytes without the "...": for 11 bytes and a limit of 10, five come
// from each end. Tabs, CR and DEL become '?'.
TEST(BoundedText, Table) {
  const std::string longLine = std::string(500, '1') + "x";
  const struct {
    std::string text;
    size_t limit;
    std::string shown;
  } cases[] = {
      {"", 10, ""},
      {"1.5abc", 10, "1.5abc"},
      {"0123456789", 10, "0123456789"},
      {"0123456789A", 10, "01234...6789A"},
      {longLine, 40, std::string(20, '1') + "..." + std::string(19, '1') + "x"},
      {"a\tb\rc\x7F", 10, "a?b?c?"},
      // The cut never splits a character: "ä" is two bytes.
      {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 7, "\xC3\xA4\xC3\xA4...\xC3\xA4"},
      {"C:\\very\\long\\path\\wall.bmp", 12, "C:\\ver...ll.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoundedText(c.text, c.limit), c.shown) << c.text.substr(0, 60);
}

TEST(Quote, QuotesABoundedPiece) {
  EXPECT_EQ(Quote("1,5"), "'1,5'");
  // Quote keeps 20 characters from each end.
  EXPECT_EQ(Quote(std::string(1 << 20, '7')), "'" + std::string(20, '7') + "..." + std::string(20, '7') + "'");
}

}  // namespace
