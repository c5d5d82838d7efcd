// The editor's lists on large models, drawn on Qt's offscreen platform: the
// collision dialog's polygon list filled and a volume of every polygon
// added, the copy dialog's polygon list filled, "select all" in the vertex
// dialog and the manual vertex entry opened. Each figure includes the paint
// that follows.
#include <benchmark/benchmark.h>

#include <QListWidget>  // and QListView
#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "collisionform.h"
#include "editorapp.h"
#include "manvform.h"
#include "polycopyform.h"
#include "vertexform.h"

namespace {

constexpr int LatticeSide = 500;

// Count vertices on a lattice in the XY plane and a triangle on every
// three consecutive ones; every third polygon textured.
void FillModel(Project& p, int vertices, int polygons) {
  p.Vertices.clear();
  p.Polygons.clear();
  p.CollisionVolumes.clear();
  for (int i = 0; i < vertices; ++i)
    p.Vertices.push_back({static_cast<float>(i % LatticeSide) * 0.25f, static_cast<float>(i / LatticeSide) * 0.5f, 1.5f});
  TextureData texture;
  texture.Filename = "texture.bmp";
  p.Textures = {texture};
  for (int i = 0; i < polygons; ++i) {
    ObjectData poly;
    const int a = (3 * i) % (vertices - 2);
    poly.VertexIdx = {a, a + 1, a + 2, a};
    poly.TextureIdx = i % 3 == 0 ? 0 : NoTexture;
    if (poly.TextureIdx == 0) poly.TexCoords = {{0, 0}, {1, 0}, {0, 1}};
    p.Polygons.push_back(poly);
  }
  p.HasGeometry = p.GeometryShown = true;
  ObjectsReplaced(p);
}

// One editor for the whole run, as the program has; it goes before the
// application object does, as its windows must.
std::unique_ptr<QTemporaryDir> editorDir;
std::unique_ptr<EditorApp> editor;

EditorApp& Editor() {
  if (!editor) {
    editorDir = std::make_unique<QTemporaryDir>();
    editor = std::make_unique<EditorApp>(EditorApp::Config{editorDir->path(), {}});
    editor->CreateForms();
  }
  return *editor;
}

void Settle() { QApplication::processEvents(); }

// With the form shown on the model: prepare, untimed; then the step and the
// events it leaves (the paint among them), timed; then undo, untimed, puts
// the form back for the next round.
void Measure(benchmark::State& state, QWidget& form, int items, const std::function<void()>& prepare,
             const std::function<void()>& step, const std::function<void()>& undo) {
  form.show();
  Settle();
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    Settle();
    state.ResumeTiming();
    step();
    Settle();
    state.PauseTiming();
    undo();
    Settle();
    state.ResumeTiming();
  }
  form.hide();
  Settle();
  state.SetItemsProcessed(state.iterations() * items);
}

void Nothing() {}

// "Add Volume", every row chosen, "Add"; the list is filled beforehand.
void BM_CollisionAddVolume(benchmark::State& state) {
  EditorApp& app = Editor();
  const int polygons = static_cast<int>(state.range(0));
  FillModel(app.project, polygons + 2, polygons);
  TCollisionForm& form = *app.CollisionForm;
  Measure(
      state, form, polygons, [&] { form.AddVolumeButtonClick(); },
      [&] {
        form.PolyListBox->selectAll();
        form.AddButtonClick();
      },
      [&] {
        if (app.project.CollisionVolumeCount() != 1) state.SkipWithError("no volume was added");
        form.RemoveAllButtonClick();
      });
}
BENCHMARK(BM_CollisionAddVolume)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Add Volume": the polygon list filled and shown.
void BM_CollisionPolygonList(benchmark::State& state) {
  EditorApp& app = Editor();
  const int polygons = static_cast<int>(state.range(0));
  FillModel(app.project, polygons + 2, polygons);
  TCollisionForm& form = *app.CollisionForm;
  Measure(state, form, polygons, Nothing, [&] { form.AddVolumeButtonClick(); }, [&] { form.BackButtonClick(); });
}
BENCHMARK(BM_CollisionPolygonList)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy dialog's list refilled, as after every "Copy".
void BM_PolygonCopyList(benchmark::State& state) {
  EditorApp& app = Editor();
  const int polygons = static_cast<int>(state.range(0));
  FillModel(app.project, polygons + 2, polygons);
  TPolyCopyForm& form = *app.PolyCopyForm;
  Measure(state, form, polygons, Nothing, [&] { form.FillPolyCopyList(); }, Nothing);
}
BENCHMARK(BM_PolygonCopyList)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+A in the vertex dialog: every vertex marked, the boxes show what the
// vertices share.
void BM_VertexSelectAll(benchmark::State& state) {
  EditorApp& app = Editor();
  const int vertices = static_cast<int>(state.range(0));
  FillModel(app.project, vertices, 0);
  TVertexform& form = *app.Vertexform;
  Measure(state, form, vertices, Nothing, [&] { form.VertexListBox->selectAll(); },
          [&] { form.VertexListBox->clearSelection(); });
}
BENCHMARK(BM_VertexSelectAll)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The manual vertex entry opened: its box offers every vertex number.
void BM_ManualVertexEntryShow(benchmark::State& state) {
  EditorApp& app = Editor();
  const int vertices = static_cast<int>(state.range(0));
  FillModel(app.project, vertices, 0);
  TManVForm& form = *app.ManVForm;
  Measure(state, form, vertices, [&] { form.hide(); }, [&] { form.show(); }, Nothing);
}
BENCHMARK(BM_ManualVertexEntryShow)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Widgets without a display: the offscreen platform still paints.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  editor.reset();
  editorDir.reset();
  return 0;
}
