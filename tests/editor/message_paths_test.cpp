// The editor's boxes and log lines stay short and readable whatever the
// paths and files they name: at most 260 characters of a path, and control
// characters and bytes that are no UTF-8 shown as escapes.
#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <functional>

#include "bmp_bytes.h"
#include "editor_fixture.h"
#include "optionsform.h"
#include "qt_files.h"
#include "scripted_prompts.h"

namespace {

class MessagePathsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // 613 characters of folders, each name within the system's limit.
    deep = dir.path();
    while (deep.size() < 600) deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    controls = Path(QStringLiteral("bad\x01\x1B name"));
    ASSERT_TRUE(QDir().mkpath(controls));
  }

  QString deep, controls;
};

TEST_F(MessagePathsTest, BoxesAndLogLinesShowBoundedReadablePaths) {
  struct Case {
    const char* what;
    const char* chosen;  // the file the dialog gives, in the case's folder; none when empty
    void (TMainForm::*command)();
    std::function<void(const QString& folder)> prepare;
    bool closesTheProject = false;  // asks "Save project data ?" first
  };
  const auto nothing = [](const QString&) {};
  const Case cases[] = {
      {"opening a missing project", "/missing.3dp", &TMainForm::OpenProjectMenuClick, nothing, true},
      {"saving the project into a missing folder", "/missing/car.3dp", &TMainForm::SaveProjectAsMenuClick, nothing},
      {"saving the project", "/car.3dp", &TMainForm::SaveProjectAsMenuClick, nothing},
      {"exporting vertex text into a missing folder", "/missing/car.vtx", &TMainForm::ExportTxtClick, nothing},
      {"saving the action log into a missing folder", "/missing/log.txt", &TMainForm::SaveLogClick, nothing},
      {"starting a missing viewer", "", &TMainForm::ViewerStartMenuClick,
       [&](const QString& folder) {
         std::string error;
         app->OptionsForm->SettingsIni().WriteString("General Options", "ViewerPath",
                                                     (folder + QStringLiteral("/viewer")).toStdString(), error);
       }},
      {"importing a bitmap as a DXF drawing", "/wall.dxf", &TMainForm::ImportDXFClick,
       [](const QString& folder) {
         WriteAll(folder + QStringLiteral("/wall.dxf"), QByteArray::fromStdString(BmpBytes(16, 16)));
       }},
  };
  for (const Case& c : cases) {
    for (const QString& folder : {deep, controls}) {
      SCOPED_TRACE(std::string(c.what) + (folder == deep ? " (a long path)" : " (control characters)"));
      QStringList shown;  // its boxes and log lines
      Project& p = project();
      p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
      p.HasGeometry = true;
      const int logLines = LogLines().size();
      c.prepare(folder);
      {
        ScriptedPrompts prompts;
        if (c.closesTheProject) prompts.Then(Answer::No);
        if (*c.chosen) prompts.ThenFile(folder + QLatin1String(c.chosen));
        (main().*c.command)();
        shown = prompts.Texts();
      }
      shown += LogLines().mid(logLines);
      EXPECT_FALSE(shown.isEmpty());
      for (const QString& text : shown) {
        EXPECT_LE(text.size(), 400) << text.left(80).toStdString();
        EXPECT_FALSE(text.contains(QString(261, QLatin1Char('d')))) << text.left(80).toStdString();
        for (const QChar ch : text) {
          const bool readable = ch == QLatin1Char('\r') || (ch.unicode() >= 0x20 && ch.unicode() < 0x7F);
          EXPECT_TRUE(readable) << "character " << int{ch.unicode()} << " in: " << text.toStdString();
        }
      }
    }
  }
}

}  // namespace
