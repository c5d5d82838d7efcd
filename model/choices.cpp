/*
 * Keeps each Choice a sorted list of distinct, non-negative object indices of one kind, with Lost
 * set once an edit drops any of them. After an edit, the Objects* notifications update every
 * Choice of that kind, both repick targets and each matching entry of p.Choices, and then call
 * KindChanged. Adding objects leaves existing indices valid, so it only notifies.
 */
#include "choices.h"

#include <algorithm>

#include "project.h"

void Choice::Set(std::vector<int32_t> objects) {
  // Negatives are dropped first, then sorting lets unique remove duplicates; a fresh set clears
  // Lost.
  std::erase_if(objects, [](int32_t o) { return o < 0; });
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  Objects = std::move(objects);
  Lost = false;
}

void Choice::Renumber(const std::vector<int32_t>& newIndex) {
  const size_t before = Objects.size();
  std::vector<int32_t> kept;
  kept.reserve(before);
  for (const int32_t o : Objects) {
    // An entry falls out when it lies past newIndex or maps to a negative number. For example,
    // {1,3,4} with newIndex {0,-1,1,2,2} keeps only {2} and sets Lost.
    if (o < 0 || static_cast<size_t>(o) >= newIndex.size() || newIndex[o] < 0) continue;
    kept.push_back(newIndex[o]);
  }
  // A merge may give two objects one number.
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  if (kept.size() < before) Lost = true;
  Objects = std::move(kept);
}

void Choice::CutTo(int count) {
  const size_t before = Objects.size();
  // A count of 0 or less empties the choice.
  std::erase_if(Objects, [count](int32_t o) { return o >= count; });
  if (Objects.size() < before) Lost = true;
}

namespace {

template <typename F>
void ForEachChoice(Project& p, ObjectKind kind, F f) {
  for (Choice* c : {&p.LineRepickTarget, &p.PolygonRepickTarget})
    if (c->Kind == kind) f(*c);
  for (Choice& c : p.Choices)
    if (c.Kind == kind) f(c);
}

}  // namespace

std::string ChoiceGoneMessage(ObjectKind kind) {
  const char* what = "";
  switch (kind) {
    case ObjectKind::Vertex: what = "vertices"; break;
    case ObjectKind::Line: what = "lines"; break;
    case ObjectKind::Polygon: what = "polygons"; break;
    case ObjectKind::CollisionVolume: what = "collision volumes"; break;
  }
  return std::string("Selected ") + what + " no longer exist: nothing changed !";
}

int ObjectCount(const Project& p, ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Vertex: return p.VertexCount();
    case ObjectKind::Line: return p.LineCount();
    case ObjectKind::Polygon: return p.PolygonCount();
    case ObjectKind::CollisionVolume: return p.CollisionVolumeCount();
  }
  return 0;
}

// The id is the new entry's position in p.Choices.
ChoiceId AddChoice(Project& p, ObjectKind kind) {
  p.Choices.emplace_back(kind);
  return static_cast<ChoiceId>(p.Choices.size() - 1);
}

void ObjectsAdded(Project& p, ObjectKind kind) { p.KindChanged(kind); }

void ObjectsRenumbered(Project& p, ObjectKind kind, const std::vector<int32_t>& newIndex) {
  ForEachChoice(p, kind, [&](Choice& c) { c.Renumber(newIndex); });
  p.KindChanged(kind);
}

void ObjectsCut(Project& p, ObjectKind kind, int count) {
  ForEachChoice(p, kind, [count](Choice& c) { c.CutTo(count); });
  p.KindChanged(kind);
}

void ObjectsReplaced(Project& p, ObjectKind kind) { ObjectsCut(p, kind, 0); }

void ObjectsReplaced(Project& p) {
  // Runs over every kind value from 0 to ObjectKindCount - 1.
  for (size_t k = 0; k < ObjectKindCount; ++k) ObjectsReplaced(p, static_cast<ObjectKind>(k));
}
