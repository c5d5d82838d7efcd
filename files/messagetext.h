// Outside text in a message: a line of a file, a path, an argument. Cut to a
// bounded length, so that a hostile file still gives a message of normal size
// (and a box that comes up at once), and shown so that it can be read:
// control characters and bytes that are no UTF-8 appear as escapes.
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

// The text as shown: a tab, CR and LF as \t, \r and \n, other control
// characters and every byte that is not part of a valid UTF-8 character as
// \xHH, the C1 controls as \u0080 .. \u009F. When that is longer than `limit`
// bytes: its beginning and its end, each about half the limit, with "..."
// between them; the cut falls between whole characters and escapes.
std::string BoundedText(std::string_view text, size_t limit);

// BoundedText of QuoteLimit between single quotes: "'1.5abc'".
std::string Quote(std::string_view text);

// A path in a message: BoundedText of ShownPathLimit.
std::string ShownPath(std::string_view path);
