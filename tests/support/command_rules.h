// Checking the main window's commands against the rules that switch them on.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>
#include <span>

#include "mainform.h"
#include "project.h"

// Default records in these numbers: the rules look only at how many there are.
inline void SetCounts(Project& p, int vertices, int polygons, int textures, int vislines = 0) {
  p.Vertices.assign(vertices, VertexData{});
  p.Polygons.assign(polygons, ObjectData{});
  p.Textures.assign(textures, TextureData{});
  p.VisLines.assign(vislines, ObjectData{});
}

// A menu item or tool button and whether its rule holds now.
struct CommandRule {
  QObject* command;
  bool rule;
};

inline bool IsEnabled(QObject* command) {
  if (auto* a = qobject_cast<QAction*>(command)) return a->isEnabled();
  return qobject_cast<QWidget*>(command)->isEnabled();
}

inline void ExpectCommandRules(std::span<const CommandRule> rules) {
  for (const CommandRule& r : rules) {
    SCOPED_TRACE(r.command->objectName().toStdString());
    EXPECT_EQ(IsEnabled(r.command), r.rule);
  }
}
