// Outside text in a message: a line of a file, a path. Cut to a bounded
// length, so that a hostile file still gives a box of normal size and the
// box comes up at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest piece of a faulty line that a refusal quotes.
constexpr size_t QuoteLimit = 40;
// The longest path a message shows: the longest the system the files come
// from allows (MAX_PATH).
constexpr size_t ShownPathLimit = 260;
// The longest project description shown in the log or a question: five
// times what the description dialog lets one type; only a foreign file has more.
constexpr size_t ShownDescriptionLimit = 1000;

// The text when it has at most `limit` characters; else its beginning and
// its end, each about half the limit, with "..." between them (the cut falls
// between whole UTF-8 characters). Control characters are shown as '?'.
std::string BoundedText(std::string_view text, size_t limit);

// BoundedText of QuoteLimit between single quotes: "'1.5abc'".
std::string Quote(std::string_view text);
