// The editor's application object: owns the project and every window, which
// it creates once, in a fixed order, and which live until the program ends.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "project.h"
#include "prompts.h"

class TMainForm;
class TNameProjectForm;
class TOffsetNewForm;
class TOptionsForm;
class TVertexform;
class TViewForm;

class EditorApp {
 public:
  struct Config {
    QString appPath;     // program folder; empty: the executable's folder
    QStringList args;    // command-line arguments after the program name
  };

  explicit EditorApp(Config config);
  ~EditorApp();
  EditorApp(const EditorApp&) = delete;
  EditorApp& operator=(const EditorApp&) = delete;

  // Creates the windows in their order of dependence; the main window first,
  // since it sets AppPath and ProductName that the others read.
  void CreateForms();

  Project project;
  const Config& config() const { return config_; }

  // The program folder with a trailing '/'.
  QString ProgramFolder() const;

  // The 3D view's synchronous repaint; repaintHook sees every one.
  void RepaintView();
  void SetViewCaption(const QString& caption);
  QString ViewCaption() const { return viewCaption_; }
  void SetRotationTimer(bool running);
  std::function<void()> repaintHook;
  std::function<void(bool)> rotationTimerHook;
  // The view's "Perspective View" check (ticked at start), held here until
  // the view has its pop-up menu.
  bool Perspective = true;

  // The texture library's OpenGL textures and its bitmap dialog, through
  // these until the library window exists.
  void RebuildGLTextures();
  std::function<void()> rebuildGLTexturesHook;
  platform::FileDialog OpenTextureDialog{platform::FileDialog::Mode::Open,
                                         QStringLiteral("Bitmaps (*.bmp)|*.bmp")};

  TMainForm* MainForm = nullptr;
  TOptionsForm* OptionsForm = nullptr;
  TViewForm* ViewForm = nullptr;  // a child of the main window's MDI area
  TVertexform* Vertexform = nullptr;
  TNameProjectForm* NameProjectForm = nullptr;
  TOffsetNewForm* OffsetNewForm = nullptr;

 private:
  // The 3D view with what it reads of the other windows.
  void CreateViewForm();

  Config config_;
  QString viewCaption_ = QStringLiteral("New Project");
};
