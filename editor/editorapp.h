// The editor's application object: owns the project and every window, which
// it creates once, in a fixed order, and which live until the program ends.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "project.h"
#include "prompts.h"

class TAboutBox;
class TAverageForm;
class TCenterBox;
class TCollisionForm;
class TContentsForm;
class TDescForm;
class TDisplayClassForm;
class TLineColorForm;
class TLineform;
class TMainForm;
class TManVForm;
class TMirrorBox;
class TMoveBox;
class TNameProjectForm;
class TOffsetNewForm;
class TOptionsForm;
class TPolyCopyForm;
class TPolygonColorForm;
class TPolygonform;
class TPolymoveForm;
class TRotateBox;
class TScaleBox;
class TScanForm;
class TSelectTextureForm;
class TTexManBox;
class TTextureform;
class TTextureViewForm;
class TTransForm;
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
  // Starts or stops the view's auto-rotation; rotationTimerHook sees it.
  void SetRotationTimer(bool running);
  std::function<void()> repaintHook;
  std::function<void(bool)> rotationTimerHook;
  // The view's "Perspective View" check.
  bool Perspective() const;
  void SetPerspective(bool on);

  // Loads the texture library's OpenGL textures into GLTextureNames.
  void RebuildGLTextures();


  // The completion routines of the view's picking, which the line and
  // polygon dialogs carry out, and the windows the view shows afterwards
  // (tests may put their own hooks in place of the windows).
  void AppendLine();
  void FinishPickedPolygon();
  void FinishRepickedLine();
  void FinishRepickedPolygon();
  void ShowLineColorForm();     // "Create New Line ?"
  void ShowPolygonColorForm();  // "Create New Polygon ?"
  void ShowLineform();
  void ShowPolygonform();
  // A pick in progress whose vertex went in another window is given up, its
  // dialog shown again; runs whenever the event queue has become empty.
  void GiveUpLostPicks();
  std::function<void()> lineColorFormHook, polygonColorFormHook, lineformHook, polygonformHook;

  TMainForm* MainForm = nullptr;
  TOptionsForm* OptionsForm = nullptr;
  TViewForm* ViewForm = nullptr;  // a child of the main window's MDI area
  TTextureform* Textureform = nullptr;
  TVertexform* Vertexform = nullptr;
  TLineform* Lineform = nullptr;
  TPolygonform* Polygonform = nullptr;
  TAboutBox* AboutBox = nullptr;
  TTextureViewForm* TextureViewForm = nullptr;
  TMoveBox* MoveBox = nullptr;
  TMirrorBox* MirrorBox = nullptr;
  TScaleBox* ScaleBox = nullptr;
  TSelectTextureForm* SelectTextureForm = nullptr;
  TNameProjectForm* NameProjectForm = nullptr;
  TLineColorForm* LineColorForm = nullptr;
  TPolygonColorForm* PolygonColorForm = nullptr;
  TPolyCopyForm* PolyCopyForm = nullptr;
  TPolymoveForm* PolyMoveForm = nullptr;
  TCenterBox* CenterBox = nullptr;
  TTexManBox* TexManBox = nullptr;
  TTransForm* TransForm = nullptr;
  TRotateBox* RotateBox = nullptr;
  TManVForm* ManVForm = nullptr;
  TCollisionForm* CollisionForm = nullptr;
  TDisplayClassForm* DisplayClassForm = nullptr;
  TAverageForm* AverageForm = nullptr;
  TDescForm* DescForm = nullptr;
  TOffsetNewForm* OffsetNewForm = nullptr;
  TContentsForm* ContentsForm = nullptr;
  TScanForm* ScanForm = nullptr;

 private:
  // The 3D view with what it reads of the other windows.
  void CreateViewForm();
  // The line and polygon dialogs take over the view's completion routines.
  void ConnectLineAndPolygonForms();

  class ViewHostImpl;
  std::unique_ptr<ViewHostImpl> viewHost_;
  Config config_;
  QString viewCaption_ = QStringLiteral("New Project");
};
