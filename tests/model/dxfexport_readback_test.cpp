// Our DXF export as another CAD program reads it: ezdxf (python3-ezdxf) loads
// the drawing, audits it and lists what it kept.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <filesystem>
#include <set>
#include <sstream>

#include "dxfexport.h"
#include "host_fakes.h"
#include "model_builders.h"
#include "run_program.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

// Debian's interpreter, which python3-ezdxf installs into.
const std::string kPython = "/usr/bin/python3";
// Path of the ezdxf read-back script, set by the build.
const std::string kScript = KESTRANO_DXF_READBACK_SCRIPT;
constexpr int kNoEzdxf = 3;  // the script's exit code without ezdxf

// Writes a float's bit pattern as eight upper-case hex digits, so coordinates compare exactly and
// no decimal rounding hides a change. Eight characters are enough for any 32-bit value, and short
// results are padded with leading zeros (0.0f gives "00000000").
std::string Bits(float v) {
  char buf[8];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::bit_cast<uint32_t>(v), 16);
  std::string hex(buf, r.ptr);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::string(8 - hex.size(), '0') + hex;
}

std::string Coords(const VertexData& v) { return Bits(v.X) + " " + Bits(v.Y) + " " + Bits(v.Z); }

// What the reader must list, entity by entity, without the handles.
std::vector<std::string> Kept(const Project& p) {
  std::vector<std::string> lines;
  for (const VertexData& v : p.Vertices) lines.push_back("POINT " + Coords(v));
  for (const ObjectData& l : p.Lines) {
    lines.push_back("LINE " + Coords(p.Vertices[l.VertexIdx[0]]) + " " + Coords(p.Vertices[l.VertexIdx[1]]));
  }
  for (const ObjectData& poly : p.Polygons) {
    std::string line = "POLYLINE 3d";
    for (const int32_t idx : poly.VertexIdx) line += " " + Coords(p.Vertices[idx]);
    lines.push_back(line);
  }
  return lines;
}

// Each quad as two triangles: more polygons for the same number of entities.
Project Triangulated(Project p) {
  std::vector<ObjectData> triangles;
  for (const ObjectData& quad : p.Polygons) {
    const auto& v = quad.VertexIdx;
    triangles.push_back(Polygon({v[0], v[1], v[2], v[0]}));
    triangles.push_back(Polygon({v[0], v[2], v[3], v[0]}));
  }
  p.Polygons = std::move(triangles);
  return p;
}

// The test is skipped, not failed, where the interpreter or ezdxf is absent.
TEST(DxfExportReadBack, AnotherReaderKeepsEveryEntityHandleAndHeight) {
  if (!std::filesystem::exists(kPython)) {
    GTEST_SKIP() << kPython << " is missing; scripts/setup.sh installs python3-ezdxf";
  }
  // A 20 by 20 grid gives 400 vertices. Line(0, 399) joins the first vertex to the last.
  Project small = QuadGrid(20, 20, 150);
  small.Lines = {Line(0, 399), Line(5, 6)};
  const struct {
    const char* what;
    Project p;
  } cases[] = {
      {"400 vertices, 150 quads", small},
      {"10,000 triangles", Triangulated(QuadGrid(51, 101, 5000))},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case writes to the same file, overwriting the one before it.
    const std::string file = dir.File("export.dxf");
    RecordingLog log;
    std::string error;
    ASSERT_TRUE(WriteDXFFile(c.p, DxfExportMode::VerticesLinesPolygons, file, log, error)) << error;
    const ProgramResult r = RunProgram(kPython, {kScript, file}, dir.path());
    if (r.exitCode == kNoEzdxf) GTEST_SKIP() << "python3-ezdxf is not installed; scripts/setup.sh installs it";
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_FALSE(lines.empty());
    // The script's first line reports the audit; only the lines after it list entities.
    EXPECT_EQ(lines.front(), "audit errors 0 fixes 0") << r.out.substr(0, 2000);
    std::vector<std::string> kept;
    std::set<std::string> handles;
    // Each listed line is kind, handle, then coordinates. The handle is set aside so the rest can
    // match Kept. The getline remainder keeps its leading space, which gives exactly "KIND X Y
    // Z...".
    for (size_t i = 1; i < lines.size(); ++i) {
      std::istringstream in(lines[i]);
      std::string kind, handle, rest;
      in >> kind >> handle;
      std::getline(in, rest);
      kept.push_back(kind + rest);
      // A handle seen twice anywhere in the drawing fails here, across all entity kinds.
      EXPECT_TRUE(handles.insert(handle).second) << "handle " << handle << " repeats";
    }
    EXPECT_EQ(kept, Kept(c.p));
  }
}

}  // namespace
