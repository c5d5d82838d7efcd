// A whole editor (application object and its windows) in a temporary
// program folder, for GUI tests.
#pragma once

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "editorapp.h"
#include "mainform.h"

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    app = std::make_unique<EditorApp>(EditorApp::Config{dir.path(), args});
    app->CreateForms();
  }
  void TearDown() override { app.reset(); }

  TMainForm& main() { return *app->MainForm; }
  Project& project() { return app->project; }
  QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

  QStringList LogLines() { return main().LogMemo->toPlainText().split(QLatin1Char('\n')); }
  // The log's last n lines.
  QStringList LogTail(int n) {
    const QStringList all = LogLines();
    return all.mid(std::max<qsizetype>(0, all.size() - n));
  }

  QStringList args;
  QTemporaryDir dir;
  std::unique_ptr<EditorApp> app;
};
