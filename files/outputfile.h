// Writing a whole file so that what the path names stays what it is, and a
// failed write never leaves a half-written file where a good one was. Every
// file either program writes goes through here.
//
// - Symbolic links are followed by the system, by its own rules: a link it
//   refuses to follow for this user (fs.protected_symlinks) is refused, and
//   the file written is the one the system's resolution reaches. The link
//   stays a link; a dangling link gets its file made.
// - A plain file is written to a temporary file beside it, readable by its
//   owner only, flushed to disk and renamed over it; the replaced file's
//   owner, group, permission bits, ACL and extended attributes are kept. A
//   new file gets what the system gives any new file in its folder (the
//   umask, or the folder's default ACL).
// - A file with more than one hard link, in a folder we may not add to,
//   whose group, ACL or extended attributes a new file could not keep, or
//   that we may write but not read, is rewritten in place once the whole
//   content is ready (room for it claimed first where the file system can).
//   A temporary file that finds no room (a full disk, a quota) fails the
//   write, the earlier file untouched.
// - A FIFO or a device is written to directly, once the content is ready.
// - A name whose resolution by the system passes through a process's link
//   to a descriptor (/dev/stdout, /dev/fd/N, /proc/<pid>/fd/N, however
//   spelt) is written through that descriptor, where it stands: a file
//   opened for appending is appended to. Only descriptors the program was
//   given count; its own files and descriptors that were closed when it
//   started are refused. What the name is, a descriptor or a file, is told by
//   the one resolution that opens it; a descriptor found by following the
//   links is taken only where it is the very file that resolution reaches.
//   A name the system does not resolve fails as the system fails it.
//
// Where the content is not written to a temporary file beside the target,
// it is first made in a scratch file in the temporary folder.
//
// A write to a pipe whose reader went away, or past the file-size limit,
// fails with a message like any other failed write: the signals the system
// sends for them are caught.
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
  // After a failure: what became of the target, in words ("the earlier file
  // is unchanged", "the file is incomplete" ...).
  std::string Outcome() const;
  // The reason a write or Commit failed, and then the Outcome.
  std::string Failure(const std::string& reason) const;
  // A failed write into Stream(), in words: the reason, and the scratch
  // folder where the content is made there (a full scratch folder is no
  // full target).
  std::string WriteFailure(int number) const;
  // Whether the content is written into the file open as `fd` (the
  // program's standard output, say), rather than into one of its own.
  bool SameFileAs(int fd) const;

 private:
  enum class Way {
    Rename,      // temporary file beside the target, renamed over it
    InPlace,     // regular file rewritten in place once the content is ready
    Direct,      // FIFO or device: the content is written to it
    Descriptor,  // one of our descriptors, written where it stands
  };

  bool OpenReached(int pathFd, const std::string& target, std::string& error, const ReaderWait& waitForReader);
  bool OpenThroughProcessLink(const std::string& target, std::string& error, const ReaderWait& waitForReader);
  bool OpenDescriptor(pid_t pid, int number, const struct stat& reached, std::string& error);
  bool OpenNew(const std::string& target, std::string& error);
  bool OpenThroughDanglingLink(const std::string& target, std::string& error);
  bool OpenExisting(int pathFd, const std::string& target, const struct stat& st, std::string& error);
  bool OpenInPlace(int pathFd, const std::string& target, const struct stat& st, std::string& error);
  bool OpenDirect(int pathFd, const std::string& target, const struct stat& st, std::string& error,
                  const ReaderWait& waitForReader);
  int OpenTemporary();  // 0, or the errno
  bool OpenScratch(Way way, std::string& error);
  bool CommitRename(std::FILE* stream, std::string& error);
  bool CommitInPlaceInstead(std::FILE* stream, std::string& error);
  bool CommitCopy(std::FILE* stream, std::string& error);

  Way way_ = Way::Rename;
  std::string target_;     // the path as given
  int folderFd_ = -1;      // Rename: the folder the target lies in, as the system reached it
  std::string name_;       // Rename: the target's name in that folder
  std::string temporary_;  // Rename: the temporary file's name in that folder
  mode_t mode_ = 0;        // Rename: the permission bits the content gets
  int earlierFd_ = -1;     // Rename: the file replaced, open for reading its ACL and attributes
  bool existed_ = false;   // a file stood at the target
  bool madeEmpty_ = false;  // InPlace: Open made the file, which then held nothing
  int targetFd_ = -1;      // InPlace, Direct, Descriptor
  std::FILE* stream_ = nullptr;
  std::string scratchFolder_;  // where the content is made when not beside the target
  bool kept_ = true;
};

// Opens /dev/null on those of the descriptors 0, 1 and 2 that are closed, so
// that no file the program opens later takes their place (its messages would
// land in that file). An output named by one of them is then refused.
void OpenClosedStandardDescriptors();

// Makes a write to a pipe without a reader, or past the file-size limit, fail
// like any other write, where the signal the system sends would end the
// program. Signals that someone else handles or ignores are left alone; the
// programs we start get the defaults back.
void CatchWriteSignals();

// Writes one piece of a file; false once a write has failed (later pieces are
// then dropped).
using PieceWriter = std::function<bool(std::string_view)>;

// Writes the bytes to `path` through an OutputFile. On failure the message
// names the path and says what became of the file.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error);

// WriteFileAtomic for bytes made piece by piece: `produce` is called once and
// writes them all, in order, through the PieceWriter it is given.
bool WriteFileAtomicInPieces(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             std::string& error);
