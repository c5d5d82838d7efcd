/*
 * Implements the string table and the vertex and plane table of the 3DO file. A string's id is its
 * byte offset in the payload, which FromPayload rebuilds by appending the texts in file order. The
 * Zertex list removes duplicates by exact comparison, using two open-addressing hash indexes that
 * are built on first look-up. The vertex index compares values 1 to 3 and the plane index compares
 * all four; once built, Append keeps each one current. Write emits the tag, a zero, the payload
 * size and then the payload.
 */
#include "tables.h"

#include <algorithm>
#include <bit>

namespace trivex {

int32_t GStringList::Find(std::string_view text) const {
  auto it = ids_.find(std::string(text));
  return it == ids_.end() ? -1 : it->second;
}

int32_t GStringList::Append(std::string_view text) {
  // The id is the running offset: "ab" and then "c" get ids 0 and 3, since each text takes its
  // length plus a zero byte.
  const auto id = static_cast<int32_t>(byteLength_);
  entries_.push_back({id, std::string(text)});
  // For a repeated text Find keeps returning the first id; Append itself never deduplicates, only
  // Add does.
  ids_.emplace(std::string(text), id);
  byteLength_ += static_cast<int64_t>(text.size()) + 1;
  return id;
}

int32_t GStringList::Add(std::string_view text) {
  const int32_t id = Find(text);
  return id >= 0 ? id : Append(text);
}

const GString* GStringList::ById(int32_t id) const {
  // Ids rise strictly in entry order, so a binary search works; an id that points inside a text
  // finds no entry.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const GString& s, int32_t v) { return s.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

std::string GStringList::NameOf(int32_t id) const {
  const GString* s = ById(id);
  return s ? s->text : std::string("!unknown!\n");
}

void GStringList::Write(ByteSink& out) const {
  WriteUInt32(out, kTagSTRN);
  WriteInt32(out, 0);
  // The size counts the texts, their zero bytes and the 0x7F end byte, but not the padding.
  WriteInt32(out, static_cast<int32_t>(ByteSize()));
  for (const GString& s : entries_) {
    out.Put(s.text.data(), s.text.size());
    WriteByte(out, 0);
  }
  WriteByte(out, 0x7F);
  // Pads with spaces to a multiple of four: a ByteSize of 6 gets two spaces.
  for (int64_t n = ByteSize(); n % 4 != 0; ++n) WriteByte(out, 0x20);
}

GStringList GStringList::FromPayload(std::span<const uint8_t> payload, int32_t sizeField) {
  if (sizeField < 1 || static_cast<size_t>(sizeField) > payload.size()) {
    throw MalformedFile("string table size " + std::to_string(sizeField) + " does not fit its chunk");
  }
  if (payload[sizeField - 1] != 0x7F) throw MalformedFile("string table does not end in 0x7F");
  GStringList list;
  size_t start = 0;
  const size_t end = static_cast<size_t>(sizeField) - 1;
  // Each text must end in a zero before the end byte; offsets then match the ids in the file.
  while (start < end) {
    size_t stop = start;
    while (stop < end && payload[stop] != 0) ++stop;
    if (stop == end) throw MalformedFile("string at offset " + std::to_string(start) + " is not terminated");
    list.Append(std::string_view(reinterpret_cast<const char*>(payload.data()) + start, stop - start));
    start = stop + 1;
  }
  return list;
}

size_t ZertexList::Hash(const double* v, int first) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int k = first; k < 4; ++k) {
    // 0.0 and -0.0 compare equal, so they must hash alike.
    const uint64_t bits = v[k] == 0 ? 0 : std::bit_cast<uint64_t>(v[k]);
    h = (h ^ bits) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // Whole numbers leave the low bits of a double empty: mix the high ones down.
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  return static_cast<size_t>(h ^ (h >> 31));
}

void ZertexList::Grow(Lookup& index, int first) const {
  // At least 64 cells and four per entry, rounded to a power of two so the mask works: 20 entries
  // give 128 cells.
  index.cells.assign(std::bit_ceil(std::max<size_t>(64, 4 * entries_.size())), -1);
  index.used = 0;
  for (const Zertex& e : entries_) Insert(index, e.index, first);
}

int32_t ZertexList::Find(Lookup& index, const double* key, int first) const {
  if (!index.built) {
    index.built = true;
    Grow(index, first);
  }
  const size_t mask = index.cells.size() - 1;
  // Insert grows the table once it is more than half full, so an empty cell always ends this
  // probe.
  for (size_t h = Hash(key, first) & mask;; h = (h + 1) & mask) {
    const int32_t at = index.cells[h];
    if (at < 0) return -1;
    const double* v = entries_[static_cast<size_t>(at)].value;
    bool same = true;
    for (int k = first; k < 4; ++k) same = same && v[k] == key[k];
    if (same) return at;
  }
}

// Adds a position unless an equal entry is indexed already: the first stays.
void ZertexList::Insert(Lookup& index, int32_t position, int first) const {
  const double* key = entries_[static_cast<size_t>(position)].value;
  const size_t mask = index.cells.size() - 1;
  for (size_t h = Hash(key, first) & mask;; h = (h + 1) & mask) {
    const int32_t at = index.cells[h];
    if (at < 0) {
      index.cells[h] = position;
      ++index.used;
      break;
    }
    const double* v = entries_[static_cast<size_t>(at)].value;
    bool same = true;
    for (int k = first; k < 4; ++k) same = same && v[k] == key[k];
    // The earlier equal entry keeps its cell, so look-ups return the lowest position.
    if (same) return;
  }
  // Growing reinserts the entries in position order, so the earlier duplicates win again.
  if (2 * index.used > index.cells.size()) Grow(index, first);
}

int32_t ZertexList::Append(double v0, double v1, double v2, double v3) {
  const Zertex z{{v0, v1, v2, v3}, Count()};
  entries_.push_back(z);
  // An index not built yet is skipped here; it is built from all entries on its first look-up.
  if (vertexIndex_.built) Insert(vertexIndex_, z.index, 1);
  if (planeIndex_.built) Insert(planeIndex_, z.index, 0);
  return z.index;
}

const Zertex* ZertexList::At(int32_t position) const {
  if (position < 0 || position >= Count()) return nullptr;
  return &entries_[static_cast<size_t>(position)];
}

int32_t ZertexList::FindVertex(double x, double y, double z) const {
  // Slot 0 is never compared for vertices, so the zero placed there is only filler.
  const double key[4] = {0, x, y, z};
  return Find(vertexIndex_, key, 1);
}

int32_t ZertexList::FindPlane(const Zertex& entry) const { return Find(planeIndex_, entry.value, 0); }

int32_t ZertexList::AddVertex(double x, double y, double z) {
  const int32_t found = FindVertex(x, y, z);
  return found >= 0 ? found : Append(0.0, x, y, z);
}

int32_t ZertexList::AddPlane(const Zertex& entry) {
  const int32_t found = FindPlane(entry);
  return found >= 0 ? found : Append(entry.value[0], entry.value[1], entry.value[2], entry.value[3]);
}

int32_t ZertexList::AddPlane(double d, double a, double b, double c) { return AddPlane(Zertex{{d, a, b, c}, -1}); }

void ZertexList::Write(ByteSink& out, uint32_t tag) const {
  WriteUInt32(out, tag);
  WriteInt32(out, 0);
  // Sixteen bytes per entry: four values of four bytes each.
  WriteInt32(out, static_cast<int32_t>(16 * static_cast<int64_t>(entries_.size())));
  const bool plane = tag == kTagPLAN;
  for (const Zertex& e : entries_) {
    if (plane) {
      // Planes are kept as (d, a, b, c) but written as a, b, c, d.
      WriteFloat32(out, e.value[1]);
      WriteFloat32(out, e.value[2]);
      WriteFloat32(out, e.value[3]);
      WriteFloat32(out, e.value[0]);
    } else {
      for (double v : e.value) WriteFloat32(out, v);
    }
  }
}

}  // namespace trivex
