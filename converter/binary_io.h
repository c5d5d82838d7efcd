// Little-endian binary output and input for the 3DO file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trivex {

// Where the binary writers put their bytes. A sink remembers its first error,
// so that a long series of writes needs checking only once, at the end.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(const void* data, size_t size) = 0;
  virtual void Seek(int64_t position) = 0;
  bool Failed() const { return failed_; }
  // The errno of the first failure, 0 when none was given.
  int ErrorNumber() const { return errorNumber_; }

 protected:
  void Fail(int errorNumber) {
    if (!failed_) errorNumber_ = errorNumber;
    failed_ = true;
  }

 private:
  bool failed_ = false;
  int errorNumber_ = 0;
};

// Buffered output to an open file; the file stays the caller's.
class FileSink : public ByteSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  void Put(const void* data, size_t size) override;
  void Seek(int64_t position) override;

 private:
  std::FILE* file_;
};

class MemorySink : public ByteSink {
 public:
  void Put(const void* data, size_t size) override;
  void Seek(int64_t position) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

// Bytes appended in blocks, so that growing copies nothing; the end can be
// cut back to an earlier size. The blocks double in size up to a largest
// one, so that a few bytes cost no more than they need.
class BlockSink : public ByteSink {
 public:
  void Put(const void* data, size_t size) override;
  // Only the end is a place to write at.
  void Seek(int64_t position) override;
  size_t Size() const { return size_; }
  void Truncate(size_t size);
  void WriteTo(ByteSink& out) const;

 private:
  static constexpr size_t kFirstBlock = size_t{1} << 12;
  static constexpr size_t kLargestBlock = size_t{1} << 20;
  static constexpr size_t kGrowingBlocks = 8;  // kFirstBlock << 8 is kLargestBlock
  static size_t BlockSize(size_t k) { return k < kGrowingBlocks ? kFirstBlock << k : kLargestBlock; }
  // The block that holds the byte at a position, and where that block starts.
  static std::pair<size_t, size_t> BlockOf(size_t position);

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t size_ = 0;
  size_t blockStart_ = 0, blockEnd_ = 0;  // the positions the last block holds
};

void WriteInt32(ByteSink& out, int32_t value);
void WriteUInt32(ByteSink& out, uint32_t value);
void WriteByte(ByteSink& out, uint8_t value);
// Rounds to single precision (to nearest) and writes the 4 bytes.
void WriteFloat32(ByteSink& out, double value);

// A file whose bytes do not make sense where they are read.
class MalformedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads little-endian values from a byte range; every read is bound-checked.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  size_t Position() const { return position_; }
  void Seek(size_t position);
  int32_t ReadInt32();
  float ReadFloat32();
  // The n bytes from the current position.
  std::span<const uint8_t> ReadBytes(size_t n);

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace trivex
