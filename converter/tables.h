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
  struct Key {
    double v[4];
    bool operator==(const Key& o) const {
      return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && v[3] == o.v[3];
    }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static Key VertexKey(const Zertex& z) { return {{0, z.value[1], z.value[2], z.value[3]}}; }
  static Key PlaneKey(const Zertex& z) { return {{z.value[0], z.value[1], z.value[2], z.value[3]}}; }

  std::vector<Zertex> entries_;
  // Built on first use: a table serves either vertex or plane look-ups.
  mutable std::unordered_map<Key, int32_t, KeyHash> vertexIndex_, planeIndex_;
  mutable bool vertexIndexed_ = false, planeIndexed_ = false;
};

}  // namespace trivex
