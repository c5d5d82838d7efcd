// libFuzzer target: any bytes as a DXF drawing. The scan and the reader of
// each entity kind agree: a kind reads only when the scan counted it, a
// refused read changes nothing, and a read leaves every index fitting. One
// kind, chosen by the first byte, is then added to what the read gave.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dxfimport.h"
#include "model_fuzz_support.h"

namespace {

constexpr DxfEntityKind Kinds[] = {DxfEntityKind::Point, DxfEntityKind::Vertex, DxfEntityKind::Line,
                                   DxfEntityKind::Face3D};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Folder::Get().Write("input.dxf", fuzz::Bytes(data, size));

  DxfEntityCounts counts;
  std::string refusal;
  const DxfScanOutcome scan = ScanDXFFile(path, counts, refusal);
  if (scan != DxfScanOutcome::Ready)
    fuzz::Require(!counts.Any() && !refusal.empty(), "a refused scan gave counts or no message");
  else
    fuzz::Require(counts.Any(), "a ready scan counted nothing");

  const size_t chosen = size > 0 ? data[0] % 4 : 0;
  for (size_t k = 0; k < 4; ++k) {
    const DxfEntityKind kind = Kinds[k];
    fuzz::ImportHost host;
    Project p;
    const fuzz::Snapshot empty(p);
    const ImportOutcome read = ReadDXFEntities(p, kind, path, host);
    if (read != ImportOutcome::Done) {
      fuzz::Require(fuzz::Snapshot(p) == empty, "a refused drawing changed the model");
      continue;
    }
    fuzz::Require(scan == DxfScanOutcome::Ready && counts.Of(kind) > 0, "a kind read that the scan did not count");
    fuzz::CheckModel(p);
    if (kind == DxfEntityKind::Face3D)
      fuzz::Require(p.PolygonCount() == counts.Of(kind), "not every face became a polygon");
    if (k != chosen) continue;

    host.offset[0] = size % 2 != 0 ? 3e38f : 0.25f;
    const fuzz::Snapshot before(p);
    if (ReadDXFEntities(p, kind, path, host) != ImportOutcome::Done)
      fuzz::Require(fuzz::Snapshot(p) == before, "a refused added drawing changed the model");
    else
      fuzz::CheckModel(p);
  }
  return 0;
}
