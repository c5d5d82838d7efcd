/*
 * Holds the recent-file list, loads it from and writes it to the settings file, and mirrors it as
 * menu actions. Until SetFileName has run, Save succeeds without writing anything. Every change
 * rebuilds all the actions, and each action emits MRUItemClick with its own path.
 */
#include "mrufilelist.h"

#include <QAction>
#include <QMenu>

namespace platform {

MRUFileList::MRUFileList(QMenu* menu, QAction* insertBefore, QObject* parent)
    : QObject(parent), menu_(menu), before_(insertBefore) {}

MRUFileList::~MRUFileList() = default;

void MRUFileList::SetFileName(const std::string& iniPath) {
  ini_ = std::make_unique<IniFile>(iniPath);
  items_.clear();
  for (const std::string& v : ini_->ReadSectionValues(Section)) {
    const QString path = QString::fromStdString(v);
    // A duplicate keeps only its first position, and loading stops once Maximum entries are kept.
    if (path.isEmpty() || items_.contains(path)) continue;
    items_ << path;
    if (items_.size() == Maximum) break;
  }
  RebuildMenu();
}

bool MRUFileList::Add(const QString& path, QString* error) {
  // An empty path changes nothing and reports success.
  if (path.isEmpty()) return true;
  items_.removeAll(path);
  items_.prepend(path);
  while (items_.size() > Maximum) items_.removeLast();
  RebuildMenu();
  return Save(error);
}

bool MRUFileList::Save(QString* error) {
  if (!ini_) return true;
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < items_.size(); ++i)
    entries.emplace_back("F" + std::to_string(i), items_[i].toStdString());
  std::string why;
  if (ini_->ReplaceSection(Section, entries, why)) return true;
  if (error) *error = QString::fromStdString(why);
  return false;
}

void MRUFileList::RebuildMenu() {
  for (QAction* a : actions_) {
    menu_->removeAction(a);
    delete a;
  }
  actions_.clear();
  for (int i = 0; i < items_.size(); ++i) {
    // "&1" .. "&9", "1&0": an access key for each entry; '&' in a path is doubled.
    const QString key = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
    QString shown = items_[i];
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* a = new QAction(key + QLatin1Char(' ') + shown, menu_);
    a->setObjectName(QStringLiteral("MRUItem%1").arg(i));
    const QString path = items_[i];
    // The path is captured by value, so each action reports its own entry even after items_
    // changes.
    connect(a, &QAction::triggered, this, [this, path] { emit MRUItemClick(path); });
    menu_->insertAction(before_, a);
    actions_ << a;
  }
}

}  // namespace platform
