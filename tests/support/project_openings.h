// The three ways the editor opens a project file, for tests that go through
// each: "Open existing project", an entry of the recent list, and the file
// named on the command line when the view is first painted.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "mainform.h"
#include "scripted_prompts.h"

enum class OpenedBy { OpenDialog, RecentList, CommandLine };

struct ProjectOpening {
  const char* name;
  OpenedBy by;
};

inline constexpr ProjectOpening ProjectOpenings[] = {
    {"open", OpenedBy::OpenDialog},
    {"recent list", OpenedBy::RecentList},
    {"command line", OpenedBy::CommandLine},
};

// The arguments the editor is started with, so that it can open the file.
inline QStringList StartArguments(const ProjectOpening& o, const QString& file) {
  return o.by == OpenedBy::CommandLine ? QStringList{file} : QStringList{};
}

// Opens the file. `before` answers what the close of the open project asks
// ("Save project data ?"; the command line closes nothing), `after` what
// reading the file asks.
inline void OpenProject(const ProjectOpening& o, TMainForm& m, ScriptedPrompts& prompts, const QString& file,
                        std::initializer_list<Answer> before = {}, std::initializer_list<Answer> after = {}) {
  if (o.by != OpenedBy::CommandLine)
    for (Answer a : before) prompts.Then(a);
  if (o.by == OpenedBy::OpenDialog) prompts.ThenFile(file);
  for (Answer a : after) prompts.Then(a);
  switch (o.by) {
    case OpenedBy::OpenDialog:
      m.OpenProjectMenuClick();
      break;
    case OpenedBy::RecentList:
      m.MRUFileListMRUItemClick(file);
      break;
    case OpenedBy::CommandLine:
      m.OpenParamProject();
      break;
  }
}
