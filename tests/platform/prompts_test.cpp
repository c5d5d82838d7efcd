// The message boxes and file dialogs as the user sees them: each kind of box
// with its sign and buttons, each file type listed once, by its name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QFile>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <functional>

#include "modal_dialogs.h"
#include "prompts.h"
#include "wait_until.h"

namespace {

// Each case shows one prompt; OnModal checks the box's icon and standard buttons when it appears,
// then rejects it so the call returns, and ran() proves the box was shown at all.
TEST(PromptsTest, EveryKindOfBoxShowsItsSignAndItsButtons) {
  const struct {
    const char* kind;
    std::function<void()> show;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  } cases[] = {
      {"message", [] { platform::ShowMessage(nullptr, QStringLiteral("Save project first !")); },
       QMessageBox::NoIcon, QMessageBox::Ok},
      {"error", [] { platform::ShowError(nullptr, QStringLiteral("The file cannot be written.")); },
       QMessageBox::Critical, QMessageBox::Ok},
      {"warning", [] { platform::ShowWarning(nullptr, QStringLiteral("Referenced file 'a.mip' does not exist")); },
       QMessageBox::Warning, QMessageBox::Ok},
      {"question",
       [] { platform::AskYesNo(nullptr, QStringLiteral("Remove all Lines"), QStringLiteral("Are you sure ?")); },
       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
      {"question with cancel",
       [] {
         platform::AskYesNoCancel(nullptr, QStringLiteral("Closing Project..."), QStringLiteral("Save project data ?"));
       },
       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
      {"warning question", [] { platform::AskWarningYesNo(nullptr, QString(), QStringLiteral("Proceed anyway ?")); },
       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    OnModal<QMessageBox> box([&](QMessageBox& b) {
      EXPECT_EQ(b.icon(), c.icon);
      EXPECT_EQ(b.standardButtons(), c.buttons);
      b.reject();
    });
    c.show();
    EXPECT_TRUE(box.ran());
  }
}

// A filter string alternates names and patterns separated by |; the type list must show only the
// names, in order, with nothing added to them.
TEST(PromptsTest, FileDialogsListEachFileTypeOnceByItsName) {
  QTemporaryDir folder;
  const struct {
    const char* filter;
    QStringList shown;
    QStringList firstPatterns;
  } cases[] = {
      {"Bitmaps (*.bmp)|*.bmp", {"Bitmaps (*.bmp)"}, {"*.bmp"}},
      {"Mask Bitmap File [*.bmp]|*.bmp", {"Mask Bitmap File [*.bmp]"}, {"*.bmp"}},
      {"AutoCAD R12 DXF [*.dxf]|*.dxf|Vertex Text File [*.vtx]|*.vtx|Kestrano Project [*.3dp]|*.3dp",
       {"AutoCAD R12 DXF [*.dxf]", "Vertex Text File [*.vtx]", "Kestrano Project [*.3dp]"},
       {"*.dxf"}},
      {"GPL Executable|gpl.exe|Executable Files|*|All Files|*", {"GPL Executable", "Executable Files", "All Files"},
       {"gpl.exe"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    platform::FileDialog dialog(platform::FileDialog::Mode::Open, QString::fromLatin1(c.filter));
    dialog.InitialDir = folder.path();
    OnModal<QFileDialog> shown([&](QFileDialog& d) {
      // fileTypeCombo and listView are object names of widgets in Qt's widget-based file dialog,
      // so these lookups fail if another kind of dialog is shown.
      auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      if (!types) {
        ADD_FAILURE() << "no list of file types";
      } else {
        QStringList entries;
        for (int i = 0; i < types->count(); ++i) entries << types->itemText(i);
        EXPECT_EQ(entries, c.shown);
      }
      // The files listed are still those of the entry's pattern.
      auto* files = d.findChild<QFileSystemModel*>();
      // c.firstPatterns holds the patterns of the first entry, so the file list must follow that
      // entry when the dialog opens.
      if (files)
        EXPECT_EQ(files->nameFilters(), c.firstPatterns);
      else
        ADD_FAILURE() << "no file list";
      d.reject();
    });
    // Execute returns false because the dialog was rejected.
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_TRUE(shown.ran());
  }
}

// The entry that lists programs lists only them, also when the user comes
// back to it from another entry.
TEST(PromptsTest, TheProgramsEntryListsProgramsWheneverItIsChosen) {
  QTemporaryDir folder;
  QFile program(folder.filePath(QStringLiteral("meshlab")));
  ASSERT_TRUE(program.open(QIODevice::WriteOnly));
  program.write("#!/bin/sh\n");
  program.close();
  // Only meshlab gets the owner execute bit, which is what sets it apart from notes.txt under the
  // programs entry.
  ASSERT_TRUE(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
  QFile notes(folder.filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.close();

  platform::FileDialog dialog(platform::FileDialog::Mode::Open,
                              QStringLiteral("3DO Viewer Application|*.exe|Executable Files|*|All Files|*"));
  // With three entries, index 2 must mean Executable Files for the first check to see only
  // meshlab, so these indices count from 1.
  dialog.ExecutablesFilterIndex = 2;
  dialog.FilterIndex = 2;
  dialog.InitialDir = folder.path();
  OnModal<QFileDialog> shown([&](QFileDialog& d) {
    auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
    if (!types || !list) {
      ADD_FAILURE() << "no list of file types or of files";
      d.reject();
      return;
    }
    auto listed = [&] {
      QStringList names;
      // Reads the names the file view shows under its current folder, sorted so the order of
      // loading does not matter.
      for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
        names << list->model()->index(r, 0, list->rootIndex()).data().toString();
      names.sort();
      return names;
    };
    // setCurrentIndex alone does not emit the activation signals, so both are emitted here as a
    // user's choice would emit them.
    auto choose = [&](const QString& entry) {
      const int i = types->findText(entry);
      ASSERT_GE(i, 0) << entry.toStdString();
      types->setCurrentIndex(i);
      emit types->activated(i);
      emit types->textActivated(entry);
    };
    const QStringList programs = {"meshlab"}, all = {"meshlab", "notes.txt"};
    // WaitUntil retries because QFileSystemModel fills the list in the background; on failure the
    // names last seen are printed.
    EXPECT_TRUE(WaitUntil([&] { return listed() == programs; })) << listed().join(',').toStdString();
    choose(QStringLiteral("All Files"));
    EXPECT_TRUE(WaitUntil([&] { return listed() == all; })) << listed().join(',').toStdString();
    // Going back to Executable Files must hide notes.txt again.
    choose(QStringLiteral("Executable Files"));
    EXPECT_TRUE(WaitUntil([&] { return listed() == programs; })) << listed().join(',').toStdString();
    d.reject();
  });
  EXPECT_FALSE(dialog.Execute(nullptr));
  EXPECT_TRUE(shown.ran());
}

}  // namespace
