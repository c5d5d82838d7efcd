// Reading and writing whole text files. Lines end at CR LF, LF or a lone CR
// when read; every file we write uses CR LF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "filekinds.h"
#include "outputfile.h"  // WriteFileAtomic, PieceWriter

// A final line without terminator counts; a trailing terminator adds no
// empty line, so "" gives no lines and "a\r\n" one.
std::vector<std::string> SplitLines(std::string_view text);
// The number of lines SplitLines would give.
size_t CountLines(std::string_view text);

// The lines of a text one after the other, as views into it (nothing is
// copied); the same lines as SplitLines.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text), count_(CountLines(text)) {}

  // The next line without its terminator; false after the last line.
  bool Next(std::string_view& line) {
    if (taken_ == count_) return false;
    const char* const begin = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    const char* eol = begin;
    while (eol != end && *eol != '\n' && *eol != '\r') ++eol;
    line = std::string_view(begin, static_cast<size_t>(eol - begin));
    if (eol != end) eol += *eol == '\r' && eol + 1 != end && eol[1] == '\n' ? 2 : 1;
    pos_ = static_cast<size_t>(eol - text_.data());
    ++taken_;
    return true;
  }
  // Passes over n lines (fewer at the end of the text).
  void Skip(size_t n) {
    std::string_view ignored;
    while (n-- > 0 && Next(ignored)) {
    }
  }

  // The index (from 0) of the line Next gives next: the lines taken so far.
  size_t Index() const { return taken_; }
  size_t Count() const { return count_; }
  size_t Left() const { return count_ - taken_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t taken_ = 0;
  size_t count_;
};

// CR LF after every line, the last one too.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Reads the whole file. Refused with a message naming the file, before any of
// it is read: what is not a regular file (a folder, a device, a pipe: never
// waited on) and a file larger than kind.MaxBytes. A missing file says so in
// words of its own ("Cannot open file ...: No such file or directory").
bool ReadFileBytes(const std::string& path, const FileKind& kind, std::string& bytes, std::string& error);
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error);
// The first `count` bytes (fewer when the file is shorter), after the same checks.
bool ReadFileStart(const std::string& path, const FileKind& kind, size_t count, std::string& bytes,
                   std::string& error);
// The checks alone, for a reader that opens the file itself afterwards.
bool CheckFileToRead(const std::string& path, const FileKind& kind, std::string& error);
bool ReadTextFile(const std::string& path, const FileKind& kind, std::vector<std::string>& lines,
                  std::string& error);
bool ReadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

// Pieces of about this size keep a writer's buffer in the cache, and spare a
// large file a buffer of its whole size.
constexpr size_t FilePieceBytes = size_t{1} << 18;

// A file's text made in one buffer. With a PieceWriter, Spill hands a full
// piece on to the file and Finish the rest, so the buffer stays small;
// without one, the text keeps everything (wholeSize is the room to reserve).
class PiecewiseText {
 public:
  PiecewiseText(const PieceWriter* write, size_t wholeSize) : write_(write) {
    text.reserve(write ? 2 * FilePieceBytes : wholeSize);
  }
  std::string text;

  void Spill() {
    if (write_ && text.size() >= FilePieceBytes) {
      (*write_)(text);
      text.clear();
    }
  }
  void Finish() {
    if (write_) (*write_)(text);
  }

 private:
  const PieceWriter* write_;
};
