// A list's rows as a view on a model array: a row's text is made when it is
// drawn, so rows show the objects as they are now; the number of rows is
// taken at each rebuild, which also drops the list's selection. The
// revision it follows is the change record of its kind of object
// (Project::KindRevision), which moves when objects came or went.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <functional>
#include <string>

class RowListModel : public QAbstractListModel {
 public:
  using RowCount = std::function<int()>;
  using RowText = std::function<std::string(int)>;
  using Revision = std::function<uint64_t()>;

  RowListModel(RowCount count, RowText text, Revision revision, QObject* parent)
      : QAbstractListModel(parent), count_(std::move(count)), text_(std::move(text)),
        revision_(std::move(revision)) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }

  QVariant data(const QModelIndex& index, int role) const override {
    const int row = index.row();
    // An editable combo box reads and completes its rows by their edit text.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || row < 0 || row >= rows_ || row >= count_()) return {};
    return QString::fromStdString(text_(row));
  }

  void Rebuild() {
    beginResetModel();
    rows_ = count_();
    builtAt_ = revision_();
    endResetModel();
  }

  // The rows redrawn as the objects are now; their number and the
  // selection stay.
  void Refresh() {
    if (rows_ > 0) emit dataChanged(index(0), index(rows_ - 1), {Qt::DisplayRole});
  }

  // No rows until the next rebuild.
  void Clear() {
    beginResetModel();
    rows_ = 0;
    builtAt_ = revision_();
    endResetModel();
  }

  // Whether objects came or went since the last rebuild.
  bool Stale() const { return rows_ != count_() || builtAt_ != revision_(); }

 private:
  RowCount count_;
  RowText text_;
  Revision revision_;
  int rows_ = 0;
  uint64_t builtAt_ = 0;
};
