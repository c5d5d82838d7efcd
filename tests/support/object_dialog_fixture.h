// What the line and polygon dialog tests share: an editor with ten vertices
// on show, objects told apart by their red component, clicks on list rows.
#pragma once

#include <QAction>
#include <QApplication>
#include <vector>

#include "editor_fixture.h"
#include "list_clicks.h"

class ObjectDialogFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Project& p = project();
    p.Vertices.resize(10);
    p.HasGeometry = p.GeometryShown = true;
    ObjectsReplaced(p);
  }

  // Replaces the objects by make(0) .. make(n - 1), object i tagged i by its R value.
  template <typename Make>
  void SetObjects(std::vector<ObjectData>& objects, int n, Make make) {
    objects.clear();
    for (int i = 0; i < n; ++i) {
      ObjectData o = make(i);
      o.R = i / 10.f;
      objects.push_back(o);
    }
    ObjectsReplaced(project());
  }
  // The tags left, in order.
  static std::vector<float> TagsOf(const std::vector<ObjectData>& objects) {
    std::vector<float> t;
    for (const auto& o : objects) t.push_back(o.R * 10);
    return t;
  }

  // Opens a dialog through its menu item, after the menu's opening rule.
  void ShowThrough(QAction* item) {
    main().VisualElementsClick();
    item->trigger();
    QApplication::processEvents();
  }
};
