// What a window chose among the objects of one kind: rows of its list, the
// polygon it edits, the volume it rebinds, the line or polygon a re-pick
// rewrites. A choice holds the objects themselves: every removal and
// renumbering of a kind renumbers the choices of that kind as it renumbers
// references, and leaves the choices of other kinds alone. A choice whose
// object went remembers it, so the window's next action can say so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Project;

// The kinds of object that lists show and windows choose from.
enum class ObjectKind { Vertex, Line, Polygon, CollisionVolume };
inline constexpr size_t ObjectKindCount = 4;

// None chosen. Negative, so never an object, whatever the project's size.
inline constexpr int32_t NoSelection = -1;

struct Choice {
  ObjectKind Kind = ObjectKind::Vertex;
  std::vector<int32_t> Objects;  // ascending, each once
  // An object it held went (removed, or the project read or reset) since
  // the window last chose or heard of it.
  bool Lost = false;

  explicit Choice(ObjectKind kind = ObjectKind::Vertex) : Kind(kind) {}

  bool Empty() const { return Objects.empty(); }
  // The object when exactly one is chosen, else NoSelection.
  int32_t One() const { return Objects.size() == 1 ? Objects.front() : NoSelection; }
  // The window chooses these (any order; repeats and negative numbers are
  // left out); nothing is lost then.
  void Set(std::vector<int32_t> objects);
  void SetOne(int32_t object) { Set({object}); }
  // Nothing chosen, nothing lost.
  void Clear() { *this = Choice(Kind); }

  // The objects were renumbered: object i is newIndex[i] now, or went where
  // that is negative. Objects past the old array name nothing and go too.
  void Renumber(const std::vector<int32_t>& newIndex);
  // The array kept its first `count` objects.
  void CutTo(int count);
};

using ChoiceId = int;

// What an action whose chosen objects went meanwhile says, instead of
// acting on what is left or on other objects.
std::string ChoiceGoneMessage(ObjectKind kind);

// How many objects of the kind the project has.
int ObjectCount(const Project& p, ObjectKind kind);

// A window's choice in the project, kept in step from now on.
ChoiceId AddChoice(Project& p, ObjectKind kind);

// What the model tells every choice and list when objects of a kind came
// or went; each moves the kind's change record and the project's revision.
// Objects were appended: no number changed.
void ObjectsAdded(Project& p, ObjectKind kind);
// The objects as they were were renumbered (see Choice::Renumber).
void ObjectsRenumbered(Project& p, ObjectKind kind, const std::vector<int32_t>& newIndex);
// The array kept its first `count` objects.
void ObjectsCut(Project& p, ObjectKind kind, int count);
// The objects were replaced by others (a project read, an undo that brings
// objects back): the numbers chosen name other objects, so the choices end.
void ObjectsReplaced(Project& p, ObjectKind kind);
// The same for every kind.
void ObjectsReplaced(Project& p);
