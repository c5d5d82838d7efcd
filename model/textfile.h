// Reading and writing whole text files. Lines end at CR LF, LF or a lone CR
// when read; every file we write uses CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A final line without terminator counts; a trailing terminator adds no
// empty line, so "" gives no lines and "a\r\n" one.
std::vector<std::string> SplitLines(std::string_view text);

// CR LF after every line, the last one too.
std::string JoinCrLf(const std::vector<std::string>& lines);

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);
bool ReadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

// Writes the bytes to a temporary file in the target's folder, flushes it to
// disk and renames it over the target. On any failure the old file is left as
// it was and the temporary file is removed. An existing target keeps its
// permission bits.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);
