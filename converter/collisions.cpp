/*
 * Turns collision volumes into plane-table entries and a node tree. RegisterPlanes stores each
 * plane's table index. BuildTree, which Size3DO and Write3DO each call afresh, copies those
 * indexes into Node6 records, so registration must come first or the records carry -1.
 */
#include "collisions.h"

namespace trivex {

// AddPlane takes the constant term d first, then a, b and c.
void VolumePlane::Register(ZertexList& planes) { planeIndex = planes.AddPlane(d, a, b, c); }

void Volume::RegisterPlanes(ZertexList& planeTable) {
  for (VolumePlane& p : planes) p.Register(planeTable);
}

void Collisions::RegisterPlanes(ZertexList& planes) {
  for (auto& v : volumes_) v->RegisterPlanes(planes);
}

std::unique_ptr<Node> Collisions::BuildTree() const {
  auto root = std::make_unique<Node4>();
  for (const auto& volume : volumes_) {
    auto list = std::make_unique<Node4>();
    for (const VolumePlane& p : volume->planes) {
      auto surface = std::make_unique<Node10>();
      surface->Add(p.surface);
      auto decision = std::make_unique<Node6>();
      decision->plane = p.planeIndex;
      decision->SetLink(0, std::move(surface));
      list->Add(std::move(decision));
    }
    root->Add(std::move(list));
  }
  return root;
}

int64_t Collisions::Size3DO() const { return BuildTree()->TotalSize(); }

int32_t Collisions::Write3DO(ByteSink& out, int32_t offset, const ZertexList& vertices,
                             const ZertexList& planes) const {
  return BuildTree()->Write(out, offset, vertices, planes);
}

}  // namespace trivex
