// libFuzzer target: any bytes as a project file (".3dp"). Opening it either
// refuses or cancels and leaves the project as it was, or gives a model whose
// indices all fit, that saves, and whose saved text opens to the same text.
// Adding the file to the open project keeps the same promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model_fuzz_support.h"
#include "projectfile.h"

namespace {

std::string Saved(const Project& p, const ProjectOptions& options) {
  std::string text, refusal;
  fuzz::Require(BuildProjectFileText(p, options, text, refusal), "a project that was read does not save");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Folder& folder = fuzz::Folder::Get();
  static const std::string bitmap = folder.Write("pick.bmp", "BM");
  const std::string path = folder.Write("input.3dp", fuzz::Bytes(data, size));

  fuzz::ProjectHost host;
  host.bitmap = bitmap;
  // Some inputs take the cancel path of the bitmap dialog.
  host.cancel = size > 0 && (data[size - 1] & 1) != 0;
  host.offset[0] = size % 2 != 0 ? 3e38f : 1.5f;

  Project p;
  ProjectOptions options;
  bool optionsRead = false;
  const fuzz::Snapshot empty(p);
  const ProjectFileOutcome read = ReadProjectFile(p, path, host, options, optionsRead);
  if (read != ProjectFileOutcome::Done) {
    fuzz::Require(fuzz::Snapshot(p) == empty, "a refused project file changed the project");
  } else {
    fuzz::CheckModel(p);
    const std::string text = Saved(p, options);
    const std::string again = folder.Write("again.3dp", text);
    fuzz::ProjectHost keep;
    keep.bitmap = bitmap;
    Project q;
    ProjectOptions qOptions;
    bool qRead = false;
    fuzz::Require(ReadProjectFile(q, again, keep, qOptions, qRead) == ProjectFileOutcome::Done,
                  "a saved project does not open");
    fuzz::Require(Saved(q, qOptions) == text, "a saved project opens to a different project");
  }

  const fuzz::Snapshot before(p);
  const ProjectFileOutcome added = AddProjectFile(p, path, host);
  if (added != ProjectFileOutcome::Done)
    fuzz::Require(fuzz::Snapshot(p) == before, "a refused added project changed the project");
  else
    fuzz::CheckModel(p);
  return 0;
}
