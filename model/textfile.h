// Reading and writing whole text files. Lines end at CR LF, LF or a lone CR
// when read; every file we write uses CR LF.
#pragma once

#include <cstddef>
#include <functional>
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

// Writes one piece of a file; false once a write has failed (later pieces are
// then dropped).
using PieceWriter = std::function<bool(std::string_view)>;
// Pieces of about this size keep a writer's buffer in the cache, and spare a
// large file a buffer of its whole size.
constexpr size_t FilePieceBytes = size_t{1} << 18;

// WriteFileAtomic for bytes made piece by piece: `produce` is called once and
// writes them all, in order, through the PieceWriter it is given.
bool WriteFileAtomicInPieces(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             std::string& error);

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
