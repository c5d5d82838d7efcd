// Generated objects for the converter's benchmark and its identity tests,
// built as editor projects so that the editor's own ASE writer writes them.
#pragma once

#include <cstdint>
#include <string>

#include "project.h"

namespace meshes {

// An open height field of quads, facing up; 2 faces per quad.
Project TerrainGrid(int faces);
// A height field of flat terraces joined by slopes: many faces share a
// plane exactly, among many that do not.
Project Terraces(int faces);
// A box with flat sides cut into quads, facing outwards.
Project ClosedBox(int faces);
// A UV sphere: triangle caps and quad bands, facing outwards.
Project Sphere(int faces);
// Triangles of random size and place, facing anywhere.
Project TriangleSoup(int faces, uint32_t seed);
// Flat quads stacked a hair apart, each tilted by a tiny random angle: their
// planes nearly coincide.
Project NearlyCoplanar(int faces, uint32_t seed);
// Adds triangles whose corners lie on a line: they get the default plane
// z = 0, and those that reach across it cross their own plane.
void AddDegenerateTriangles(Project& p, int count, uint32_t seed);
// Gives every n-th polygon (from the first) to a collision volume, one volume
// per group of `perVolume` planes, with varying surface values.
void AddCollisionVolumes(Project& p, int every, int perVolume);

// The ASE text the editor writes for the project.
std::string AseText(Project p);
// The project's polygons as one mesh in the full ASCII Scene Export form,
// with its nested blocks, which general importers need; each polygon a fan
// of triangles from its first corner, with its texture coordinates.
std::string FullFormAseText(const Project& p);

}  // namespace meshes
