// The vertex, plane and string tables of the 3DO file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "binary_io.h"

namespace trivex {

// Chunk tags: the 32-bit value whose bytes, most significant first, spell the name.
constexpr uint32_t kTag3DO4 = 0x33444F34;
constexpr uint32_t kTagXYZS = 0x58595A53;
constexpr uint32_t kTagPLAN = 0x504C414E;
constexpr uint32_t kTagSTRN = 0x5354524E;
constexpr uint32_t kTagPRIM = 0x5052494D;
constexpr uint32_t kTagHAND = 0x48414E44;
constexpr uint32_t kTagNORM = 0x4E4F524D;

constexpr int64_t kChunkHeaderSize = 12;

struct GString {
  int32_t id = 0;  // byte offset of the text in the "STRN" payload
  std::string text;
};

// The string table. Ids are byte offsets, so the table never removes entries.
class GStringList {
 public:
  int32_t Find(std::string_view text) const;
  int32_t Append(std::string_view text);
  int32_t Add(std::string_view text);
  const GString* ById(int32_t id) const;
  std::string NameOf(int32_t id) const;
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const std::vector<GString>& Entries() const { return entries_; }
  int64_t ByteSize() const { return byteLength_ + 1; }
  int64_t ChunkSize() const { return (ByteSize() + kChunkHeaderSize + 3) / 4 * 4; }
  void Write(ByteSink& out) const;
  // Rebuilds a table from a "STRN" payload whose size field is sizeField.
  static GStringList FromPayload(std::span<const uint8_t> payload, int32_t sizeField);

 private:
  std::vector<GString> entries_;
  std::unordered_map<std::string, int32_t> ids_;  // first entry of each text
  int64_t byteLength_ = 0;
};

// One entry of the vertex table (0, x, y, z) or the plane table (d, a, b, c).
struct Zertex {
  double value[4] = {0, 0, 0, 0};
  int32_t index = -1;
};

// The vertex or plane table. Look-ups are exact and the first equal entry
// wins; they are hashed, which gives the same index as a linear search.
class ZertexList {
 public:
  int32_t Append(double v0, double v1, double v2, double v3);
  const Zertex* At(int32_t position) const;
  int32_t FindVertex(double x, double y, double z) const;
  int32_t FindPlane(const Zertex& entry) const;
  int32_t AddVertex(double x, double y, double z);
  int32_t AddPlane(const Zertex& entry);
  int32_t AddPlane(double d, double a, double b, double c);
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  const std::vector<Zertex>& Entries() const { return entries_; }
  int64_t ChunkSize() const { return 16 * static_cast<int64_t>(entries_.size()) + kChunkHeaderSize; }
  // Used with "XYZS", "NORM" (values 0..3) and "PLAN" (values 1, 2, 3, 0).
  void Write(ByteSink& out, uint32_t tag) const;

 private:
  // Open addressing over entry positions; a vertex look-up compares the last
  // three values only, a plane look-up all four.
  struct Lookup {
    std::vector<int32_t> cells;  // -1 for empty
    size_t used = 0;
    bool built = false;
  };
  static size_t Hash(const double* v, int first);
  int32_t Find(Lookup& index, const double* key, int first) const;
  void Insert(Lookup& index, int32_t position, int first) const;
  void Grow(Lookup& index, int first) const;

  std::vector<Zertex> entries_;
  // Built on first use: a table serves either vertex or plane look-ups.
  mutable Lookup vertexIndex_, planeIndex_;
};

}  // namespace trivex
