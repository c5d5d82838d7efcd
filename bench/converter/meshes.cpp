/*
 * Builds editor projects of known shape and face count for the converter's benchmarks and tests. A
 * private Builder appends vertices and closed textured polygons that all use one texture. Each
 * generator lays out its shape through the Builder, and the Add functions extend a project already
 * made. Generators that derive dimensions from a face count choose the best shape that fits it;
 * ClosedBox throws when none fits. AseText hands a project to the editor's writer, while
 * FullFormAseText writes the long ASE form itself, fanning each polygon into triangles.
 */
#include "meshes.h"

#include <charconv>
#include <cmath>
#include <random>
#include <stdexcept>

#include "asewriter.h"

namespace meshes {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Starts every project with one texture, which each polygon refers to by index 0.
struct Builder {
  Project p;
  Builder() {
    TextureData t;
    t.Filename = "C:\\tracks\\tex\\wall.bmp";
    p.Textures = {t};
  }
  // Returns the new vertex's index; coordinates are narrowed to float.
  int32_t Vertex(double x, double y, double z) {
    p.Vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    return static_cast<int32_t>(p.Vertices.size() - 1);
  }
  // Corners in the editor's order: the converter's triangles face the side
  // from which they run clockwise.
  void Polygon(std::initializer_list<int32_t> corners) {
    ObjectData o;
    o.ObjectType = ObjectTypeTexturedPolygon;
    o.VertexIdx = corners;
    // The first corner is repeated at the end, so a quad stores five indices.
    o.VertexIdx.push_back(*corners.begin());
    o.TextureIdx = 0;
    const TexCoordData uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Texture coordinates are one per corner, with no repeat, and cycle through the unit square's
    // corners: a triangle gets the first three.
    for (size_t k = 0; k < corners.size(); ++k) o.TexCoords.push_back(uv[k % 4]);
    p.Polygons.push_back(std::move(o));
  }
};

}  // namespace

Project TerrainGrid(int faces) {
  // The most nearly square grid of faces / 2 quads.
  const int quads = faces / 2;
  // Starts at the square root and steps down to a divisor: 10000 faces give 5000 quads and a 50 ×
  // 100 grid. An odd count loses one face, and a prime quad count gives a 1-wide strip.
  int w = static_cast<int>(std::sqrt(static_cast<double>(quads)));
  while (quads % w != 0) --w;
  const int h = quads / w;
  Builder b;
  // A smooth wave of amplitude 2 plus a small step term of 0 to 0.2, so neighbouring quads are
  // rarely coplanar.
  auto height = [](int i, int j) { return 2.0 * std::sin(i / 7.0) * std::cos(j / 5.0) + 0.05 * ((i * 7 + j * 3) % 5); };
  for (int j = 0; j <= h; ++j) {
    // (w + 1)(h + 1) vertices, row by row, 4 units apart; `at` below indexes them in the same
    // order.
    for (int i = 0; i <= w; ++i) b.Vertex(4.0 * i, 4.0 * j, height(i, j));
  }
  auto at = [w](int i, int j) { return static_cast<int32_t>(j * (w + 1) + i); };
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) b.Polygon({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
  }
  return b.p;
}

Project Terraces(int faces) {
  Project p = TerrainGrid(faces);
  // Heights snap to multiples of 1/1.5, so the wave becomes flat levels joined by sloped quads.
  for (VertexData& v : p.Vertices) v.Z = std::round(v.Z * 1.5f) / 1.5f;
  return p;
}

Project ClosedBox(int faces) {
  // Sides of a × b, a × c and b × c quads give 4(ab + ac + bc) faces; the
  // most cube-like such box.
  int best[3] = {0, 0, 0};
  // Searching a ≤ b ≤ c: the smallest box with side a already has 12a² faces.
  for (int a = 1; 12 * a * a <= faces; ++a) {
    for (int bb = a; 4 * a * bb < faces; ++bb) {
      const int rest = faces / 4 - a * bb;
      // The count must be a multiple of 4; faces/4 − ab equals c(a + b), so c must divide out
      // evenly and be at least b. For 12 faces, a = b = 1 leaves 2, which gives c = 1: a unit
      // cube.
      if (faces % 4 != 0 || rest % (a + bb) != 0 || rest / (a + bb) < bb) continue;
      const int c = rest / (a + bb);
      // Keeps the triple with the smallest spread c − a; on a tie the first found stays.
      if (best[0] == 0 || c - a < best[2] - best[0]) best[0] = a, best[1] = bb, best[2] = c;
    }
  }
  if (best[0] == 0) throw std::invalid_argument("no box has " + std::to_string(faces) + " faces");
  const int n[3] = {best[0], best[1], best[2]};
  Builder b;
  // One side: the grid over axes u, v at w = fixed; outwards is +w when up.
  auto side = [&](int u, int v, int w, double wValue, bool up) {
    std::vector<int32_t> ids;
    for (int j = 0; j <= n[v]; ++j) {
      for (int i = 0; i <= n[u]; ++i) {
        double c[3];
        c[u] = i;
        c[v] = j;
        c[w] = wValue;
        ids.push_back(b.Vertex(c[0], c[1], c[2]));
      }
    }
    auto at = [&](int i, int j) { return ids[static_cast<size_t>(j * (n[u] + 1) + i)]; };
    for (int j = 0; j < n[v]; ++j) {
      for (int i = 0; i < n[u]; ++i) {
        // The two branches list the same quad in opposite orders, so the opposite sides face
        // opposite ways.
        if (up) {
          b.Polygon({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
        } else {
          b.Polygon({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
      }
    }
  };
  // Each axis pair gives two sides, at the box's far extent and at 0, in units of one quad.
  side(0, 1, 2, n[2], true);
  side(0, 1, 2, 0, false);
  side(1, 2, 0, n[0], true);
  side(1, 2, 0, 0, false);
  side(2, 0, 1, n[1], true);
  side(2, 0, 1, 0, false);
  return b.p;
}

Project Sphere(int faces) {
  // 2·slices·(stacks − 1) faces, with slices near the square root.
  int slices = static_cast<int>(std::sqrt(faces / 2.0) * 1.4);
  while (slices > 3 && faces % (2 * slices) != 0) --slices;
  const int stacks = faces / (2 * slices) + 1;
  Builder b;
  constexpr double r = 50;
  const int32_t top = b.Vertex(0, 0, r);
  std::vector<std::vector<int32_t>> rings;
  for (int t = 1; t < stacks; ++t) {
    // Rings run from theta just below the top pole to just above the bottom one; the poles are
    // single vertices.
    const double theta = kPi * t / stacks;
    rings.emplace_back();
    for (int s = 0; s < slices; ++s) {
      const double phi = 2 * kPi * s / slices;
      rings.back().push_back(b.Vertex(r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                                      r * std::cos(theta)));
    }
  }
  const int32_t bottom = b.Vertex(0, 0, -r);
  auto next = [slices](int s) { return (s + 1) % slices; };
  // The top and bottom caps list their ring corners in opposite orders.
  for (int s = 0; s < slices; ++s) b.Polygon({top, rings[0][static_cast<size_t>(next(s))], rings[0][static_cast<size_t>(s)]});
  for (size_t t = 0; t + 1 < rings.size(); ++t) {
    for (int s = 0; s < slices; ++s) {
      const auto u = static_cast<size_t>(s), v = static_cast<size_t>(next(s));
      b.Polygon({rings[t][u], rings[t][v], rings[t + 1][v], rings[t + 1][u]});
    }
  }
  for (int s = 0; s < slices; ++s) {
    b.Polygon({bottom, rings.back()[static_cast<size_t>(s)], rings.back()[static_cast<size_t>(next(s))]});
  }
  return b.p;
}

// Every triangle has three vertices of its own: an anchor in the cube ±20 and two corners within
// ±4 of it on each axis.
Project TriangleSoup(int faces, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> place(-20, 20), size(-4, 4);
  Builder b;
  for (int f = 0; f < faces; ++f) {
    const double x = place(rng), y = place(rng), z = place(rng);
    const int32_t a = b.Vertex(x, y, z);
    const int32_t c = b.Vertex(x + size(rng), y + size(rng), z + size(rng));
    const int32_t d = b.Vertex(x + size(rng), y + size(rng), z + size(rng));
    b.Polygon({a, c, d});
  }
  return b.p;
}

Project NearlyCoplanar(int faces, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> tilt(-0.0005, 0.0005), shift(-3, 3);
  Builder b;
  for (int f = 0; f < faces; ++f) {
    // Seven layers 0.0004 apart repeat, each triangle tilted by slopes of at most ±0.0005 and
    // shifted by up to ±3.
    const double z = 0.0004 * (f % 7), tx = tilt(rng), ty = tilt(rng), ox = shift(rng), oy = shift(rng);
    auto corner = [&](double x, double y) { return b.Vertex(ox + x, oy + y, z + tx * x + ty * y); };
    b.Polygon({corner(0, 0), corner(0, 4), corner(4, 4)});
  }
  return b.p;
}

void AddDegenerateTriangles(Project& p, int count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> place(-20, 20), step(-3, 3);
  Builder b;
  // Moving the project in replaces the Builder's own texture list with the project's.
  b.p = std::move(p);
  for (int k = 0; k < count; ++k) {
    // Odd k place z anywhere in ±20; even k keep z within ±1.5.
    const double x = place(rng), y = place(rng), z = k % 2 ? place(rng) : 0.5 * step(rng);
    const double dx = step(rng), dy = step(rng), dz = step(rng);
    // The corners sit at x, x + d and x + 2d, so they are exactly collinear.
    b.Polygon({b.Vertex(x, y, z), b.Vertex(x + dx, y + dy, z + dz), b.Vertex(x + 2 * dx, y + 2 * dy, z + 2 * dz)});
  }
  p = std::move(b.p);
}

void AddCollisionVolumes(Project& p, int every, int perVolume) {
  CollVol v;
  // Takes polygons 0, every, 2·every and so on, with characteristic values cycling through 0 to
  // 15.
  for (int i = 0; i < p.PolygonCount(); i += every) {
    v.PolygonIdx.push_back(i);
    v.Characteristic.push_back(i % 16);
    if (v.NumPlanes() == perVolume) {
      p.CollisionVolumes.push_back(v);
      v = {};
    }
  }
  // The last, partly filled volume is kept.
  if (v.NumPlanes() > 0) p.CollisionVolumes.push_back(v);
}

namespace {

void Number(std::string& out, double v) {
  char buffer[32];
  // Fixed notation with 4 decimals: 2.5 becomes "2.5000".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 4);
  out.append(buffer, r.ptr);
}

void Line(std::string& out, const char* keyword, std::initializer_list<double> values, int whole = 0) {
  out += "\t\t\t*";
  out += keyword;
  int k = 0;
  for (double v : values) {
    out += '\t';
    // The first `whole` values are printed as integers, truncated by the cast, and the rest with 4
    // decimals.
    if (k++ < whole) {
      out += std::to_string(static_cast<long long>(v));
    } else {
      Number(out, v);
    }
  }
  out += '\n';
}

}  // namespace

std::string FullFormAseText(const Project& p) {
  struct Triangle {
    int32_t v[3];
    int32_t t[3];
  };
  std::vector<Triangle> triangles;
  std::vector<TexCoordData> uv;
  for (const ObjectData& o : p.Polygons) {
    const auto first = static_cast<int32_t>(uv.size());
    for (int k = 0; k < o.CornerCount(); ++k) uv.push_back(o.TexCoords[static_cast<size_t>(k)]);
    // A polygon of n corners gives n − 2 triangles fanned from corner 0. Each corner gets its own
    // texture vertex, offset by `first`: a quad gives (0,1,2) and (0,2,3).
    for (int k = 1; k + 1 < o.CornerCount(); ++k) {
      const auto i = static_cast<size_t>(k);
      triangles.push_back({{o.VertexIdx[0], o.VertexIdx[i], o.VertexIdx[i + 1]}, {first, first + k, first + k + 1}});
    }
  }
  // A fixed scene header, one material with the same bitmap path as the Builder's texture, and an
  // identity node transform.
  std::string out =
      "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"generated\"\n*SCENE {\n\t*SCENE_FILENAME \"generated.max\"\n"
      "\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME 100\n\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n"
      "\t*SCENE_BACKGROUND_STATIC 0.0000\t0.0000\t0.0000\n\t*SCENE_AMBIENT_STATIC 0.0000\t0.0000\t0.0000\n}\n"
      "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 1\n\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"wall\"\n"
      "\t\t*MATERIAL_CLASS \"Standard\"\n\t\t*MATERIAL_AMBIENT 0.5882\t0.5882\t0.5882\n"
      "\t\t*MATERIAL_DIFFUSE 0.8667\t0.8667\t0.8667\n\t\t*MATERIAL_SPECULAR 0.9000\t0.9000\t0.9000\n"
      "\t\t*MAP_DIFFUSE {\n\t\t\t*MAP_NAME \"wall\"\n\t\t\t*MAP_CLASS \"Bitmap\"\n\t\t\t*MAP_SUBNO 1\n"
      "\t\t\t*MAP_AMOUNT 1.0000\n\t\t\t*BITMAP \"C:\\tracks\\tex\\wall.bmp\"\n\t\t}\n\t}\n}\n"
      "*GEOMOBJECT {\n\t*NODE_NAME \"object\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"object\"\n"
      "\t\t*TM_ROW0 1.0000\t0.0000\t0.0000\n\t\t*TM_ROW1 0.0000\t1.0000\t0.0000\n"
      "\t\t*TM_ROW2 0.0000\t0.0000\t1.0000\n\t\t*TM_ROW3 0.0000\t0.0000\t0.0000\n\t}\n\t*MESH {\n"
      "\t\t*TIMEVALUE 0\n";
  out += "\t\t*MESH_NUMVERTEX " + std::to_string(p.Vertices.size()) + "\n";
  out += "\t\t*MESH_NUMFACES " + std::to_string(triangles.size()) + "\n\t\t*MESH_VERTEX_LIST {\n";
  for (size_t i = 0; i < p.Vertices.size(); ++i) {
    const VertexData& v = p.Vertices[i];
    Line(out, "MESH_VERTEX", {static_cast<double>(i), v.X, v.Y, v.Z}, 1);
  }
  out += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    out += "\t\t\t*MESH_FACE " + std::to_string(i) + ":\tA: " + std::to_string(t.v[0]) + " B: " +
           std::to_string(t.v[1]) + " C: " + std::to_string(t.v[2]) +
           " AB: 1 BC: 1 CA: 0\t*MESH_SMOOTHING 1\t*MESH_MTLID 0\n";
  }
  out += "\t\t}\n\t\t*MESH_NUMTVERTEX " + std::to_string(uv.size()) + "\n\t\t*MESH_TVERTLIST {\n";
  // Texture vertices carry 0 as their third coordinate.
  for (size_t i = 0; i < uv.size(); ++i) Line(out, "MESH_TVERT", {static_cast<double>(i), uv[i].U, uv[i].V, 0.0}, 1);
  out += "\t\t}\n\t\t*MESH_NUMTVFACES " + std::to_string(triangles.size()) + "\n\t\t*MESH_TFACELIST {\n";
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    Line(out, "MESH_TFACE", {static_cast<double>(i), static_cast<double>(t.t[0]), static_cast<double>(t.t[1]),
                             static_cast<double>(t.t[2])}, 4);
  }
  out += "\t\t}\n\t}\n\t*PROP_MOTIONBLUR 0\n\t*PROP_CASTSHADOW 1\n\t*PROP_RECVSHADOW 1\n\t*MATERIAL_REF 0\n}\n";
  return out;
}

std::string AseText(Project p) {
  std::string text, refusal;
  // A refusal is raised as an exception carrying the writer's reason.
  if (!BuildAseText(p, text, refusal)) throw std::runtime_error("the ASE writer refused: " + refusal);
  return text;
}

}  // namespace meshes
