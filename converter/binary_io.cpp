/*
 * Implements the byte sinks, the little-endian write helpers and the bound-checked reader. Writers
 * feed bytes through ByteSink::Put. FileSink passes them to stdio. MemorySink keeps a vector with
 * a write position. BlockSink only appends, into a chain of blocks that WriteTo later copies into
 * another sink. Output errors are recorded through Fail, while input errors throw MalformedFile.
 */
#include "binary_io.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace trivex {

void FileSink::Put(const void* data, size_t size) {
  // Once a write has failed, every later write is skipped, so ErrorNumber keeps the errno of the
  // first failure.
  if (Failed()) return;
  if (std::fwrite(data, 1, size, file_) != size) Fail(errno);
}

void FileSink::Seek(int64_t position) {
  if (Failed()) return;
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) Fail(errno);
}

void MemorySink::Put(const void* data, size_t size) {
  // A write that runs past the end grows the vector, while bytes before the end are overwritten in
  // place after a Seek back.
  if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
  std::memcpy(bytes_.data() + position_, data, size);
  position_ += size;
}

void MemorySink::Seek(int64_t position) {
  // The end itself is a valid place to continue writing. A negative position or one beyond the end
  // fails with EINVAL and leaves the position as it was.
  if (position < 0 || static_cast<uint64_t>(position) > bytes_.size()) {
    Fail(EINVAL);
    return;
  }
  position_ = static_cast<size_t>(position);
}

std::pair<size_t, size_t> BlockSink::BlockOf(size_t position) {
  constexpr size_t kGrown = kFirstBlock * ((size_t{1} << kGrowingBlocks) - 1);  // the growing blocks' bytes
  if (position < kGrown) {
    // Block k holds kFirstBlock << k bytes and starts at kFirstBlock * (2^k - 1). For position
    // 5000: 5000 / 4096 + 1 = 2, whose bit_width is 2, so k = 1, starting at 4096 and covering
    // 4096 to 12287.
    const size_t k = static_cast<size_t>(std::bit_width(position / kFirstBlock + 1)) - 1;
    return {k, kFirstBlock * ((size_t{1} << k) - 1)};
  }
  // Past the growing blocks every block has the same size, so a plain division finds it.
  const size_t k = kGrowingBlocks + (position - kGrown) / kLargestBlock;
  return {k, kGrown + (k - kGrowingBlocks) * kLargestBlock};
}

void BlockSink::Put(const void* data, size_t size) {
  const auto* from = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // A block is added only when the current one is exactly full. Its size comes from its index,
    // which is blocks_.size() before the push.
    if (size_ == blockEnd_) {
      blocks_.push_back(std::make_unique_for_overwrite<uint8_t[]>(BlockSize(blocks_.size())));
      blockStart_ = blockEnd_;
      blockEnd_ += BlockSize(blocks_.size() - 1);
    }
    // One Put may span several blocks, each getting as much as fits.
    const size_t n = std::min(size, blockEnd_ - size_);
    std::memcpy(blocks_.back().get() + (size_ - blockStart_), from, n);
    from += n;
    size_ += n;
    size -= n;
  }
}

void BlockSink::Seek(int64_t position) {
  if (position != static_cast<int64_t>(size_)) Fail(EINVAL);
}

void BlockSink::Truncate(size_t size) {
  if (size >= size_) return;
  size_ = size;
  if (size == 0) {
    blocks_.clear();
    blockStart_ = blockEnd_ = 0;
    return;
  }
  // Keeps the block holding the last kept byte and makes it current again, so the next Put
  // continues inside it. Cutting to 5000 bytes keeps blocks 0 and 1 and sets blockEnd_ to 12288.
  const auto [last, start] = BlockOf(size - 1);
  blocks_.resize(last + 1);
  blockStart_ = start;
  blockEnd_ = start + BlockSize(last);
}

void BlockSink::WriteTo(ByteSink& out) const {
  size_t at = 0;
  for (size_t k = 0; at < size_; ++k) {
    // Only the last block can be partly filled.
    const size_t n = std::min(BlockSize(k), size_ - at);
    out.Put(blocks_[k].get(), n);
    at += n;
  }
}

void WriteUInt32(ByteSink& out, uint32_t value) {
  // Lowest byte first, so 0x01020304 goes out as 04 03 02 01.
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  out.Put(bytes, 4);
}

void WriteInt32(ByteSink& out, int32_t value) { WriteUInt32(out, static_cast<uint32_t>(value)); }

void WriteByte(ByteSink& out, uint8_t value) { out.Put(&value, 1); }

void WriteFloat32(ByteSink& out, double value) {
  WriteUInt32(out, std::bit_cast<uint32_t>(static_cast<float>(value)));
}

void ByteReader::Seek(size_t position) {
  if (position > bytes_.size()) {
    throw MalformedFile("offset " + std::to_string(position) + " lies past the end (" +
                        std::to_string(bytes_.size()) + " bytes)");
  }
  position_ = position;
}

std::span<const uint8_t> ByteReader::ReadBytes(size_t n) {
  // Comparing n with the bytes left, rather than computing position_ + n, keeps a huge n from
  // wrapping the sum. Seek keeps position_ at most the size, so the subtraction cannot underflow.
  if (n > bytes_.size() - position_) {
    throw MalformedFile("reading " + std::to_string(n) + " bytes at offset " +
                        std::to_string(position_) + " runs past the end (" +
                        std::to_string(bytes_.size()) + " bytes)");
  }
  // The result views the reader's own bytes and copies nothing.
  auto result = bytes_.subspan(position_, n);
  position_ += n;
  return result;
}

int32_t ByteReader::ReadInt32() {
  auto b = ReadBytes(4);
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

float ByteReader::ReadFloat32() { return std::bit_cast<float>(static_cast<uint32_t>(ReadInt32())); }

}  // namespace trivex
