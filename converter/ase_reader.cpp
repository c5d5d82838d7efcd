#include "ase_reader.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "ase_lexer.h"
#include "conversion.h"

namespace trivex {

namespace {

enum class Keyword {
  SceneAmbientStatic,
  MaterialCount,
  Material,
  MaterialDiffuse,
  NumSubMtls,
  SubMaterial,
  Bitmap,
  GeomObject,
  MeshCount,  // the MESH_NUM... lines and MESH_VERTEXNORMAL: nothing to keep
  MeshVertex,
  MeshFace,
  MeshTVert,
  MeshTFace,
  MeshFaceMap,
  MeshFaceMapVert,
  MeshFaceNormal,
  MaterialRef,
  WireframeColor,
  DisplayClass,
  CollisionVolumes,
  CollisionPlanes,
  CollisionPlane,
};

struct Known {
  std::string_view name;
  Keyword keyword;
};

// The lines of a mesh come by the thousand: their keywords are looked up
// apart from the rest.
constexpr Known kMeshKeywords[] = {
    {"MESH_VERTEX", Keyword::MeshVertex},
    {"MESH_FACE", Keyword::MeshFace},
    {"MESH_TVERT", Keyword::MeshTVert},
    {"MESH_TFACE", Keyword::MeshTFace},
    {"MESH_FACEMAP", Keyword::MeshFaceMap},
    {"MESH_FACEMAPVERT", Keyword::MeshFaceMapVert},
    {"MESH_FACENORMAL", Keyword::MeshFaceNormal},
    {"MESH_NUMVERTEX", Keyword::MeshCount},
    {"MESH_NUMFACES", Keyword::MeshCount},
    {"MESH_NUMTVERTEX", Keyword::MeshCount},
    {"MESH_NUMTVFACES", Keyword::MeshCount},
    {"MESH_NUMCVERTEX", Keyword::MeshCount},
    {"MESH_VERTEXNORMAL", Keyword::MeshCount},
};
constexpr Known kOtherKeywords[] = {
    {"SCENE_AMBIENT_STATIC", Keyword::SceneAmbientStatic},
    {"MATERIAL_COUNT", Keyword::MaterialCount},
    {"MATERIAL", Keyword::Material},
    {"MATERIAL_DIFFUSE", Keyword::MaterialDiffuse},
    {"NUMSUBMTLS", Keyword::NumSubMtls},
    {"SUBMATERIAL", Keyword::SubMaterial},
    {"BITMAP", Keyword::Bitmap},
    {"GEOMOBJECT", Keyword::GeomObject},
    {"MATERIAL_REF", Keyword::MaterialRef},
    {"WIREFRAME_COLOR", Keyword::WireframeColor},
    {"DISPLAY_CLASS", Keyword::DisplayClass},
    {"COLLISION_VOLUMES", Keyword::CollisionVolumes},
    {"COLLISION_PLANES", Keyword::CollisionPlanes},
    {"COLLISION_PLANE", Keyword::CollisionPlane},
};
constexpr Keyword kUnknown = static_cast<Keyword>(-1);

// The 27 keywords, compared exactly, letter case included.
Keyword Lookup(std::string_view word) {
  for (const Known& k : word.starts_with("MESH_") ? std::span<const Known>(kMeshKeywords)
                                                  : std::span<const Known>(kOtherKeywords)) {
    if (k.name == word) return k.keyword;
  }
  return kUnknown;
}

constexpr int32_t kNoMaterialYet = -2;

class Reader {
 public:
  // keepScene: every object goes into the scene and becomes polygons at the
  // end; else each object becomes polygons as soon as it is complete.
  Reader(std::span<const uint8_t> bytes, Conversion& c, bool keepScene, const std::function<void(size_t)>& read)
      : in_(bytes), c_(c), keepScene_(keepScene), read_(read) {}

  void Run() {
    size_t tell = kTellEvery;
    while (!in_.AtEnd()) {
      if (read_ && in_.Position() >= tell) {
        read_(in_.Position());
        tell = in_.Position() + kTellEvery;
      }
      const int c = in_.ReadChar();
      if (c == '*') {
        const Keyword k = Lookup(in_.WordView());
        if (k == kUnknown || Handle(k)) in_.SkipLine();
      } else if (c == '}') {
        in_.SkipLine();
      }
    }
    Complete();
    // A material still pending here is never entered.
    if (keepScene_) {
      c_.scene.ApplyTexCoords();
      CreateFromScene(c_.polys, c_.scene);
    } else {
      CheckFinitePlanes(c_.collisions);
    }
  }

 private:
  // The current object is complete: nothing read later changes it.
  void Complete() {
    if (!object_) return;
    if (keepScene_) {
      c_.scene.Add(std::move(*object_));
      object_.reset();
      return;
    }
    GeomObject& o = *object_;
    o.Settle();
    o.ApplyTexCoords();
    CheckFiniteObject(o, objects_++);
    c_.stats.faces += static_cast<int64_t>(o.Faces().size());
    AppendPolygons(c_.polys, o);
    o.Clear();
  }

  void EnterPendingMaterial() {
    if (material_) c_.cupboard.Add(std::move(*material_));
    material_.reset();
  }

  // Handles one keyword; true when the rest of its line is skipped.
  bool Handle(Keyword k) {
    switch (k) {
      case Keyword::SceneAmbientStatic:
        for (int i = 0; i < 3; ++i) in_.ReadFloat();
        return false;
      case Keyword::MaterialCount:
      case Keyword::NumSubMtls:
      case Keyword::CollisionVolumes:
        in_.ReadInt();
        return true;
      case Keyword::Material:
        EnterPendingMaterial();
        materialNumber_ = materialNumber_ == kNoMaterialYet ? 0 : materialNumber_ + 1;
        material_ = Material{};
        material_->index = materialNumber_;
        subMaterialNumber_ = -1;
        return true;
      case Keyword::MaterialDiffuse: {
        const float r = in_.ReadFloat(), g = in_.ReadFloat(), b = in_.ReadFloat();
        if (material_) {
          material_->r = r;
          material_->g = g;
          material_->b = b;
        }
        return true;
      }
      case Keyword::SubMaterial:
        EnterPendingMaterial();
        ++subMaterialNumber_;
        material_ = Material{};
        material_->index = materialNumber_;
        material_->sub = subMaterialNumber_;
        return true;
      case Keyword::Bitmap: {
        std::string text = in_.ReadQuoted();
        if (material_) material_->SetBitmap(std::move(text));
        return true;
      }
      case Keyword::GeomObject:
        EnterPendingMaterial();
        Complete();
        if (!object_) object_.emplace();
        faceMapCount_ = faceMapVertCount_ = 0;
        return true;
      case Keyword::MeshCount:
        return true;
      case Keyword::MeshVertex: {
        Vertex v;
        v.index = in_.ReadInt();
        v.x = in_.ReadFloat();
        v.y = in_.ReadFloat();
        v.z = in_.ReadFloat();
        if (object_) object_->AddVertex(v);
        return false;
      }
      case Keyword::MeshFace: {
        Face f;
        f.index = in_.ReadInt();
        in_.ReadChar();  // 'A' of the editor's "A:", or the colon after the number
        int32_t values[8];
        for (int32_t& value : values) {
          in_.WordView();  // the label, not looked at
          value = in_.ReadInt();
        }
        f.a = values[0];
        f.b = values[1];
        f.c = values[2];
        f.smoothing = values[6];
        f.mtlId = values[7];
        f.displayClass = c_.currentDisplayClass;
        if (object_) object_->AddFace(f);
        return false;
      }
      case Keyword::MeshTVert: {
        TVertex t;
        t.index = in_.ReadInt();
        t.u = in_.ReadFloat();
        t.v = in_.ReadFloat();
        t.w = in_.ReadFloat();
        if (object_) object_->AddTVertex(t);
        return false;
      }
      case Keyword::MeshTFace: {
        TFace t;
        t.index = in_.ReadInt();
        t.a = in_.ReadInt();
        t.b = in_.ReadInt();
        t.c = in_.ReadInt();
        if (object_) object_->AddTFace(t);
        return false;
      }
      case Keyword::MeshFaceMap: {
        // Saturating: counts this large cannot come from a real file.
        const int32_t v = faceMapVertCount_;
        const TFace t{faceMapCount_, v, v < INT32_MAX ? v + 1 : v, v < INT32_MAX - 1 ? v + 2 : v};
        if (object_) object_->AddTFace(t);
        if (faceMapCount_ < INT32_MAX) ++faceMapCount_;
        return true;
      }
      case Keyword::MeshFaceMapVert: {
        TVertex t;
        t.index = faceMapVertCount_;
        t.u = in_.ReadFloat();
        t.v = in_.ReadFloat();
        t.w = in_.ReadFloat();
        if (object_) object_->AddTVertex(t);
        if (faceMapVertCount_ < INT32_MAX) ++faceMapVertCount_;
        return true;
      }
      case Keyword::MeshFaceNormal: {
        Normal n;
        n.index = in_.ReadInt();
        n.x = in_.ReadFloat();
        n.y = in_.ReadFloat();
        n.z = in_.ReadFloat();
        if (object_) object_->AddNormal(n);
        return true;
      }
      case Keyword::MaterialRef: {
        const int32_t number = in_.ReadInt();
        if (object_) object_->SetMaterialRef(number);
        return true;
      }
      case Keyword::WireframeColor: {
        const float r = in_.ReadFloat(), g = in_.ReadFloat(), b = in_.ReadFloat();
        if (object_) object_->SetWireColor(r, g, b);
        return true;
      }
      case Keyword::DisplayClass:
        c_.currentDisplayClass = in_.ReadInt();
        return true;
      case Keyword::CollisionPlanes:
        planesLeft_ = in_.ReadInt();
        unlistedVolume_ = std::make_unique<Volume>();
        volume_ = unlistedVolume_.get();
        return true;
      case Keyword::CollisionPlane: {
        VolumePlane p;
        p.surface = in_.ReadInt();
        p.a = in_.ReadFloat();
        p.b = in_.ReadFloat();
        p.c = in_.ReadFloat();
        p.d = in_.ReadFloat();
        if (planesLeft_ > INT32_MIN) --planesLeft_;
        if (volume_) {
          volume_->planes.push_back(p);
          // Listed once, when its count is reached; planes beyond the count
          // still join the volume, but it is not listed a second time.
          if (planesLeft_ <= 0 && unlistedVolume_) c_.collisions.Add(std::move(unlistedVolume_));
        }
        return true;
      }
    }
    return true;
  }

  // Often enough to give back the text as it is read, seldom enough to cost nothing.
  static constexpr size_t kTellEvery = size_t{4} << 20;

  AseStream in_;
  Conversion& c_;
  const bool keepScene_;
  const std::function<void(size_t)> read_;
  size_t objects_ = 0;  // objects completed
  std::optional<Material> material_;
  std::optional<GeomObject> object_;
  int32_t materialNumber_ = kNoMaterialYet;
  int32_t subMaterialNumber_ = kNoMaterialYet;
  int32_t faceMapCount_ = 0;
  int32_t faceMapVertCount_ = 0;
  Volume* volume_ = nullptr;
  std::unique_ptr<Volume> unlistedVolume_;  // the current volume until it is listed
  int32_t planesLeft_ = 0;
};

}  // namespace

void ReadAseFile(std::span<const uint8_t> bytes, Conversion& conversion) {
  conversion.scene = Scene{};
  conversion.cupboard = Cupboard{};
  conversion.collisions = Collisions{};
  Reader(bytes, conversion, true, {}).Run();
}

void ReadAsePolygons(std::span<const uint8_t> bytes, Conversion& conversion, const std::function<void(size_t)>& read) {
  conversion.scene = Scene{};
  conversion.cupboard = Cupboard{};
  conversion.collisions = Collisions{};
  conversion.polys.clear();
  // Room for as many faces as the text can hold in the editor's form, so the
  // list is not moved as it grows; pages never used cost nothing.
  constexpr size_t kBytesPerFace = 128;
  conversion.polys.reserve(bytes.size() / kBytesPerFace);
  conversion.stats.faces = 0;
  Reader(bytes, conversion, false, read).Run();
}

}  // namespace trivex
