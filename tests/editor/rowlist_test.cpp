// The dialogs' lists of rows: a row far longer than a screen is measured and
// drawn by the part in view, and must look as it does drawn whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <memory>
#include <string>
#include <vector>

#include "fixedlist.h"
#include "numtext.h"
#include "rowlistmodel.h"

namespace {

// A volume row of many planes, then short ones.
std::vector<std::string> Rows() {
  std::string row = "0  : Asphalt      ";
  for (int i = 0; row.size() < 3 * LongRowLength; ++i) row += FormatInt(i) + ",";
  return {row, "1  : Armco        7", "2  : Grass        8,9"};
}

QImage Shot(QListView* list) { return list->viewport()->grab().toImage(); }

class RowListTest : public ::testing::Test {
 protected:
  // Both lists shown at the width, the long row selected; one draws it as
  // the dialogs do, the other whole.
  void Show(int width, bool uniform = true) {
    model.Rebuild();
    whole->setItemDelegate(new QStyledItemDelegate(whole.get()));
    for (QListView* list : {sliced.get(), whole.get()}) {
      list->setUniformItemSizes(uniform);
      list->resize(width, 120);
      list->show();
      list->selectionModel()->select(model.index(0), QItemSelectionModel::Select);
    }
    QApplication::processEvents();
  }

  const std::vector<std::string> rows = Rows();
  RowListModel model{[this] { return static_cast<int>(rows.size()); }, [this](int i) { return rows[i]; },
                     [] { return uint64_t{0}; }, nullptr};
  std::unique_ptr<QListView> sliced{MakeRowList(nullptr, "Sliced", &model, QAbstractItemView::ExtendedSelection)};
  std::unique_ptr<QListView> whole{MakeRowList(nullptr, "Whole", &model, QAbstractItemView::ExtendedSelection)};
};

// As the dialogs have them: rows as wide as the list, a long one cut at its
// right edge.
TEST_F(RowListTest, LongRowLooksAsDrawnWhole) {
  ASSERT_GT(rows[0].size(), static_cast<size_t>(LongRowLength));
  for (const int width : {90, 300, 1200}) {
    Show(width);
    EXPECT_EQ(Shot(sliced.get()), Shot(whole.get())) << "width " << width;
  }
  const QPoint onRow = sliced->visualRect(model.index(0)).center();
  EXPECT_EQ(RowHintAt(sliced.get(), onRow), QString::fromStdString(rows[0].substr(0, LongRowLength)));
}

// Rows measured one by one: the long row is as wide as drawn whole, and
// looks the same wherever it is scrolled to.
TEST_F(RowListTest, LongRowScrolledLooksAsDrawnWhole) {
  Show(300, false);
  QScrollBar* bar = whole->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 10000);
  EXPECT_EQ(sliced->horizontalScrollBar()->maximum(), bar->maximum());
  for (const int x : {0, 123, 7000, bar->maximum() / 2 + 5, bar->maximum()}) {
    for (QListView* list : {sliced.get(), whole.get()}) list->horizontalScrollBar()->setValue(x);
    QApplication::processEvents();
    EXPECT_EQ(Shot(sliced.get()), Shot(whole.get())) << "scrolled to " << x;
  }
}

}  // namespace
