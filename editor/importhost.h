// What the geometry importers ask of the editor, answered by the main window:
// its log, its message boxes and the offset dialog.
#pragma once

#include <QString>

#include "host.h"
#include "mainform.h"
#include "prompts.h"

class EditorImportHost : public ImportHost {
 public:
  explicit EditorImportHost(TMainForm& main) : main_(main) {}
  void AddLog(const std::string& Msg) override { main_.AddLog(Msg); }
  void Message(const std::string& text) override { platform::ShowMessage(&main_, QString::fromStdString(text)); }
  void Error(const std::string& text) override { platform::ShowError(&main_, QString::fromStdString(text)); }
  bool AskOffset(float& x, float& y, float& z) override { return main_.AskImportOffset(x, y, z); }

 private:
  TMainForm& main_;
};
