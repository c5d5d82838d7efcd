// Writing a whole file so that what the path names stays what it is, and a
// failed write never leaves a half-written file where a good one was. Every
// file either program writes goes through here.
//
// - A symbolic link is followed to its file, which is written as below; the
//   link stays a link. A dangling link gets its file made.
// - A plain file is written to a temporary file beside it, flushed to disk
//   and renamed over it; a replaced file's permission bits are kept.
// - A file with more than one hard link, or in a folder where no temporary
//   file can be made, is rewritten in place once the whole content is ready
//   (room for it claimed first where the file system can).
// - A FIFO or a device is written to directly, once the content is ready.
// - /dev/stdout, /dev/fd/N and /proc/self/fd/N are written through that
//   descriptor, where it stands: a file opened for appending is appended to.
//
// Where the content is not written to a temporary file beside the target,
// it is first made in a scratch file in the temporary folder.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class OutputFile {
 public:
  // Told, with the path, right before a FIFO that no program reads yet is
  // waited on. Without one such a FIFO is refused.
  using ReaderWait = std::function<void(const std::string& path)>;

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // drops what was written unless committed

  // False, with the reason (no path in it), when the target cannot be written.
  bool Open(const std::string& target, std::string& error, const ReaderWait& waitForReader = nullptr);
  // Seekable; the content goes here first, through the stream or its descriptor.
  std::FILE* Stream() const { return stream_; }
  // Puts the content in place; false with the reason on failure. Then removes
  // the temporaries that killed writes of the same target left beside it.
  bool Commit(std::string& error);
  // After a failed Commit: whether the target still holds what it held.
  bool TargetKept() const { return kept_; }

 private:
  enum class Way {
    Rename,      // temporary file beside the target, renamed over it
    InPlace,     // regular file rewritten in place once the content is ready
    Direct,      // FIFO or device: the content is written to it
    Descriptor,  // one of our descriptors, written where it stands
  };

  bool OpenNamed(std::string& error, const ReaderWait& waitForReader);
  bool OpenDescriptor(int number, std::string& error);
  bool OpenDirect(bool fifo, std::string& error, const ReaderWait& waitForReader);
  bool OpenScratch(Way way, std::string& error);
  bool CommitRename(std::FILE* stream, std::string& error);
  bool CommitCopy(std::FILE* stream, std::string& error);

  Way way_ = Way::Rename;
  std::string target_;     // symbolic links resolved
  std::string temporary_;  // Rename: the temporary file beside the target
  bool created_ = false;   // InPlace: the target was made empty by Open
  int targetFd_ = -1;      // InPlace, Direct, Descriptor
  std::FILE* stream_ = nullptr;
  bool kept_ = true;
};

// Writes one piece of a file; false once a write has failed (later pieces are
// then dropped).
using PieceWriter = std::function<bool(std::string_view)>;

// Writes the bytes to `path` through an OutputFile. On any failure the old
// file is left as it was (unless the message says the file is incomplete)
// and the message names the path.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);

// WriteFileAtomic for bytes made piece by piece: `produce` is called once and
// writes them all, in order, through the PieceWriter it is given.
bool WriteFileAtomicInPieces(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             std::string& error);
