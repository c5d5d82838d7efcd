// The recent-projects list: at most Maximum paths, most recent first, shown
// in a menu before a given item and kept in one section of the settings file
// (keys F0, F1, ...), which is rewritten on every change.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "inifile.h"

class QAction;
class QMenu;

namespace platform {

class MRUFileList : public QObject {
  Q_OBJECT

 public:
  MRUFileList(QMenu* menu, QAction* insertBefore, QObject* parent = nullptr);
  ~MRUFileList() override;

  static constexpr int Maximum = 10;
  static constexpr const char* Section = "Recent Used Files";

  // Loads the list from the settings file: the text after the first '=' of
  // every line of the section, in file order; empty entries are skipped.
  void SetFileName(const std::string& iniPath);
  // Puts the path at the top; a path already in the list moves there. False
  // with a message when the settings file could not be written.
  bool Add(const QString& path, QString* error = nullptr);
  bool Save(QString* error = nullptr);
  const QStringList& Items() const { return items_; }
  QList<QAction*> ItemActions() const { return actions_; }

 signals:
  void MRUItemClick(const QString& path);

 private:
  void RebuildMenu();

  QMenu* menu_;
  QAction* before_;
  std::unique_ptr<IniFile> ini_;
  QStringList items_;
  QList<QAction*> actions_;
};

}  // namespace platform
