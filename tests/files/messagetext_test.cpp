#include "messagetext.h"

#include <gtest/gtest.h>

namespace {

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
      // Control characters and bytes that are no UTF-8 show as escapes.
      {"a\tb\rc\nd", 20, "a\\tb\\rc\\nd"},
      {std::string("\0\x1B\x7F", 3), 20, "\\x00\\x1B\\x7F"},
      {"BM\xF6\x01\x80", 30, "BM\\xF6\\x01\\x80"},
      {"\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", 60,
       "\\xC0\\xAF \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},  // overlong, surrogate, past U+10FFFF
      {"\xE2\x82x \xC2\x85 \xE2\x82\xAC \xF0\x9F\x98\x80", 60,
       "\\xE2\\x82x \\u0085 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // cut short, C1, euro, emoji
      // The cut counts what is shown and never splits an escape.
      {"a\tb\rc\x7F", 10, "a\\tb...c\\x7F"},
      {std::string(300, '\x01'), 20, "\\x01\\x01...\\x01\\x01"},
      // The cut never splits a character: "ä" is two bytes.
      {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 7, "\xC3\xA4\xC3\xA4...\xC3\xA4"},
      {"C:\\very\\long\\path\\wall.bmp", 12, "C:\\ver...ll.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoundedText(c.text, c.limit), c.shown) << c.text.substr(0, 60);
}

// A path in a message: at most 260 characters of it, however long it is.
TEST(ShownPath, ShowsAtMost260CharactersOfAPath) {
  const std::string folder = "/home/user/" + std::string(600, 'f') + "/";
  const std::string shown = ShownPath(folder + "car.3dp");
  EXPECT_LE(shown.size(), ShownPathLimit + 3);
  EXPECT_TRUE(shown.starts_with("/home/user/fff")) << shown;
  EXPECT_TRUE(shown.ends_with("fff/car.3dp")) << shown;
  EXPECT_NE(shown.find("..."), std::string::npos);
  EXPECT_EQ(ShownPath("/tmp/car.3dp"), "/tmp/car.3dp");
  const std::string binary = ShownPath(std::string("/tmp/\xFF\n.3dp"));
  EXPECT_EQ(binary, "/tmp/\\xFF\\n.3dp");
}

TEST(Quote, QuotesABoundedPiece) {
  EXPECT_EQ(Quote("1,5"), "'1,5'");
  EXPECT_EQ(Quote(std::string(1 << 20, '7')), "'" + std::string(20, '7') + "..." + std::string(20, '7') + "'");
}

}  // namespace
