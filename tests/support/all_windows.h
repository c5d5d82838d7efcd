// Every top-level window the editor creates at start, by its object name.
#pragma once

#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "aboutbox.h"
#include "averageform.h"
#include "centerbox.h"
#include "collisionform.h"
#include "contentsform.h"
#include "descform.h"
#include "displayclassform.h"
#include "editorapp.h"
#include "linecolorform.h"
#include "lineform.h"
#include "mainform.h"
#include "manvform.h"
#include "mirrorbox.h"
#include "movebox.h"
#include "nameprojectform.h"
#include "offsetnewform.h"
#include "optionsform.h"
#include "polycopyform.h"
#include "polygoncolorform.h"
#include "polygonform.h"
#include "polymoveform.h"
#include "rotatebox.h"
#include "scalebox.h"
#include "scanform.h"
#include "selecttextureform.h"
#include "texmanbox.h"
#include "textureform.h"
#include "textureviewform.h"
#include "transform.h"
#include "vertexform.h"
#include "viewform.h"

// Each pointer is read from the application object when this is called, not kept, so a test should
// call it after the forms exist (an EditorFixture's SetUp calls CreateForms); the list is rebuilt
// on each call and owns none of the windows.
inline std::vector<std::pair<std::string, QWidget*>> AllWindows(EditorApp& a) {
  // The 30 names are written out as literals that follow each member's own spelling, lower-case
  // ones such as "Textureform" and "Vertexform" included, so renaming a member means changing its
  // string here too; MainForm comes first and the rest keep this fixed order.
  return {{"MainForm", a.MainForm},
          {"OptionsForm", a.OptionsForm},
          {"ViewForm", a.ViewForm},
          {"Textureform", a.Textureform},
          {"Vertexform", a.Vertexform},
          {"Lineform", a.Lineform},
          {"Polygonform", a.Polygonform},
          {"AboutBox", a.AboutBox},
          {"TextureViewForm", a.TextureViewForm},
          {"MoveBox", a.MoveBox},
          {"MirrorBox", a.MirrorBox},
          {"ScaleBox", a.ScaleBox},
          {"SelectTextureForm", a.SelectTextureForm},
          {"NameProjectForm", a.NameProjectForm},
          {"LineColorForm", a.LineColorForm},
          {"PolygonColorForm", a.PolygonColorForm},
          {"PolyCopyForm", a.PolyCopyForm},
          {"PolyMoveForm", a.PolyMoveForm},
          {"CenterBox", a.CenterBox},
          {"TexManBox", a.TexManBox},
          {"TransForm", a.TransForm},
          {"RotateBox", a.RotateBox},
          {"ManVForm", a.ManVForm},
          {"CollisionForm", a.CollisionForm},
          {"DisplayClassForm", a.DisplayClassForm},
          {"AverageForm", a.AverageForm},
          {"DescForm", a.DescForm},
          {"OffsetNewForm", a.OffsetNewForm},
          {"ContentsForm", a.ContentsForm},
          {"ScanForm", a.ScanForm}};
}
