/*
 * Drives the collision-volume dialog through its buttons and lists on a project built for each
 * test, checking both the project's CollisionVolumes and the state of the widgets. The form has a
 * narrow mode that lists volumes and a wide mode, entered through "Add Volume" or "Edit Rebound".
 * The wide mode shows the polygon list and the surface-type box and disables the left-hand
 * controls until Add/Edit or Back is pressed. A volume's polygons are marked through each
 * polygon's Selected flag, which Marked reads back. ScriptedPrompts collects the texts of the
 * messages the form shows while it is in scope.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "collisionform.h"
#include "editor_fixture.h"
#include "list_clicks.h"
#include "model_builders.h"
#include "polygons.h"
#include "scripted_prompts.h"

namespace {

class CollisionFormTest : public EditorFixture {
 protected:
  TCollisionForm& form() { return *app->CollisionForm; }

  // Every polygon is the same triangle over the three vertices, and ObjectsReplaced tells the
  // editor that the project's objects changed.
  void Polygons(int count) {
    Project& p = project();
    p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    p.Polygons.assign(count, Polygon({0, 1, 2, 0}));
    p.HasGeometry = true;
    ObjectsReplaced(p);
  }

  // Gives every polygon in the volume the same surface type, as the dialog does when it adds one.
  static CollVol Volume(std::vector<int32_t> polygons, int type) {
    CollVol v;
    v.PolygonIdx = polygons;
    v.Characteristic.assign(polygons.size(), type);
    return v;
  }

  void Show() {
    // processEvents lets the show and the layout take effect before widths and visibility are
    // checked.
    form().show();
    QApplication::processEvents();
  }

  static void Select(QListView* list, std::initializer_list<int> rows) { SelectListRows(list, rows); }
  static QStringList Rows(QListView* list) { return ListRows(list); }

  // Makes a volume through the dialog: "Add Volume", the rows, the type, "Add".
  void AddVolume(std::initializer_list<int> rows, int type) {
    form().AddVolumeButton->click();
    Select(form().PolyListBox, rows);
    form().ReboundComboBox->setCurrentIndex(type);
    form().AddButton->click();
  }

  // Collects the indices of polygons whose Selected flag the form has set, in ascending order.
  std::vector<int> Marked() {
    std::vector<int> m;
    for (int i = 0; i < project().PolygonCount(); ++i)
      if (project().Polygons[i].Selected) m.push_back(i);
    return m;
  }
};

TEST_F(CollisionFormTest, ShowsNarrowWithTheVolumesAndTheSurfaceTypes) {
  Polygons(6);
  project().CollisionVolumes = {Volume({3, 4, 5}, 1)};
  Show();
  EXPECT_EQ(form().windowTitle(), "Set Collision Volumes");
  EXPECT_EQ(form().width(), TCollisionForm::NarrowWidth);
  EXPECT_FALSE(form().RightPart->isVisible());
  // A row holds the volume index, the type name padded to a fixed column (type 1 is "Asphalt") and
  // then the polygon indices.
  EXPECT_EQ(Rows(form().VolumesListBox), QStringList{"0  : Asphalt      3,4,5"});
  EXPECT_FALSE(form().EditReboundButton->isEnabled());
  EXPECT_FALSE(form().RemoveButton->isEnabled());
  // There are sixteen surface types, and index 0, "Undefined", is chosen by default.
  EXPECT_EQ(form().ReboundComboBox->count(), 16);
  EXPECT_EQ(form().ReboundComboBox->currentText(), "Undefined");
  EXPECT_EQ(form().ReboundComboBox->itemText(15), "WoodFence");
}

TEST_F(CollisionFormTest, AddingAVolumeOfSelectedPolygons) {
  Polygons(6);
  Show();
  form().AddVolumeButton->click();
  EXPECT_EQ(form().width(), TCollisionForm::WideWidth);
  EXPECT_TRUE(form().RightPart->isVisible());
  EXPECT_EQ(ListRowCount(form().PolyListBox), 6);
  EXPECT_EQ(ListRowText(form().PolyListBox, 0), "0  :  None  0,1,2");
  // While a volume is being added, the volume list and the buttons that would change it are
  // disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{form().VolumesListBox, form().AddVolumeButton,
                                                    form().RemoveButton, form().RemoveAllButton})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

  Select(form().PolyListBox, {5, 3});
  // Rows picked as 5 then 3 still mark the polygons in ascending order.
  EXPECT_EQ(Marked(), (std::vector<int>{3, 5}));
  // Index 9 is "Armco".
  form().ReboundComboBox->setCurrentIndex(9);
  {
    ScriptedPrompts prompts;
    form().AddButton->click();
    // A valid add asks no question.
    EXPECT_TRUE(prompts.Texts().isEmpty());
  }
  ASSERT_EQ(project().CollisionVolumeCount(), 1);
  // The volume stores its polygons in ascending order, with one type entry per polygon.
  EXPECT_EQ(project().CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(Rows(form().VolumesListBox), QStringList{"0  : Armco        3,5"});
  EXPECT_EQ(form().width(), TCollisionForm::NarrowWidth);
  EXPECT_TRUE(form().VolumesListBox->isEnabled());
  EXPECT_TRUE(form().AddVolumeButton->isEnabled());
  EXPECT_TRUE(form().RemoveAllButton->isEnabled());
  // After Add the marks are cleared and the form is narrow and usable again.
  EXPECT_TRUE(Marked().empty());
}

TEST_F(CollisionFormTest, AddRefusesNoSelectionAndPolygonsAlreadyUsed) {
  Polygons(6);
  project().CollisionVolumes = {Volume({1, 2}, 3)};
  Show();
  ScriptedPrompts prompts;
  form().AddVolumeButton->click();
  form().AddButton->click();
  Select(form().PolyListBox, {1, 2, 4});
  form().AddButton->click();
  // The empty Add gives one prompt, and the second Add gives one per polygon already in a volume;
  // polygon 4 is not added on its own either.
  EXPECT_EQ(prompts.Texts(), (QStringList{"Select one or more Polygons from the list !",
                                          "Polygon No. 1 already used by Volume No.0",
                                          "Polygon No. 2 already used by Volume No.0"}));
  EXPECT_EQ(project().CollisionVolumeCount(), 1);
  EXPECT_EQ(form().width(), TCollisionForm::WideWidth) << "stays in the add mode";
  EXPECT_EQ(form().AddButton->text(), "Add");
}

TEST_F(CollisionFormTest, SelectingAVolumeHighlightsItsPolygons) {
  Polygons(4);
  // Index 7 is past the four polygons and is skipped when marking.
  project().CollisionVolumes = {Volume({0, 2}, 1), Volume({3, 7}, 2)};  // 7 is gone
  Show();
  Select(form().VolumesListBox, {0});
  EXPECT_EQ(Marked(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(form().RemoveButton->isEnabled());
  EXPECT_TRUE(form().EditReboundButton->isEnabled());
  Select(form().VolumesListBox, {1});
  EXPECT_EQ(Marked(), (std::vector<int>{3}));
}

TEST_F(CollisionFormTest, EditReboundRetypesTheSelectedVolume) {
  Polygons(4);
  project().CollisionVolumes = {Volume({0}, 1), Volume({1, 2}, 2)};
  Show();
  Select(form().VolumesListBox, {1});
  form().EditReboundButton->click();
  EXPECT_EQ(form().width(), TCollisionForm::WideWidth);
  EXPECT_EQ(form().AddButton->text(), "Edit");
  // In edit mode only the type box and the Add button, now labelled "Edit", stay usable.
  for (QWidget* w : std::initializer_list<QWidget*>{form().VolumesListBox, form().PolyListBox,
                                                    form().AddVolumeButton, form().EditReboundButton,
                                                    form().RemoveButton, form().RemoveAllButton})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  form().ReboundComboBox->setCurrentIndex(13);
  form().AddButton->click();
  // Only the selected volume is retyped, and every one of its entries changes.
  EXPECT_EQ(project().CollisionVolumes[1].Characteristic, (std::vector<int32_t>{13, 13}));
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, (std::vector<int32_t>{1}));
  EXPECT_EQ(form().AddButton->text(), "Add");
  EXPECT_EQ(form().width(), TCollisionForm::NarrowWidth);

  // "Add Volume" afterwards offers a usable polygon list and adds.
  AddVolume({3}, 4);
  ASSERT_EQ(project().CollisionVolumeCount(), 3);
  EXPECT_EQ(project().CollisionVolumes[2].PolygonIdx, (std::vector<int32_t>{3}));
}

TEST_F(CollisionFormTest, BackLeavesEitherModeWithoutChanges) {
  Polygons(3);
  project().CollisionVolumes = {Volume({0}, 1)};
  Show();
  Select(form().VolumesListBox, {0});
  form().EditReboundButton->click();
  // Back leaves edit mode and keeps the volume's type unchanged.
  form().BackButton->click();
  EXPECT_EQ(form().AddButton->text(), "Add");
  EXPECT_EQ(form().width(), TCollisionForm::NarrowWidth);
  EXPECT_TRUE(form().VolumesListBox->isEnabled());
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, (std::vector<int32_t>{1}));
}

TEST_F(CollisionFormTest, RemoveAndRemoveAll) {
  Polygons(3);
  project().CollisionVolumes = {Volume({0}, 1), Volume({1}, 2), Volume({2}, 3)};
  Show();
  Select(form().VolumesListBox, {1});
  form().RemoveButton->click();
  ASSERT_EQ(project().CollisionVolumeCount(), 2);
  // Later volumes are renumbered after a removal. The selection is gone, so Remove is disabled
  // again.
  EXPECT_EQ(Rows(form().VolumesListBox), (QStringList{"0  : Asphalt      0", "1  : Paint        2"}));
  EXPECT_FALSE(form().RemoveButton->isEnabled());

  ScriptedPrompts prompts;
  form().RemoveAllButton->click();
  EXPECT_EQ(project().CollisionVolumeCount(), 0);
  EXPECT_EQ(ListRowCount(form().VolumesListBox), 0);
  // Remove All empties the list without asking anything.
  EXPECT_TRUE(prompts.requests.empty()) << "no question asked";
}

TEST_F(CollisionFormTest, ClosingMidEditComesBackReadyToAdd) {
  Polygons(3);
  project().CollisionVolumes = {Volume({0}, 1)};
  Show();
  Select(form().VolumesListBox, {0});
  form().EditReboundButton->click();
  // Closing in the middle of an edit clears the marks and the project's selected polygon.
  form().close();
  EXPECT_TRUE(Marked().empty());
  EXPECT_EQ(project().SelectedPolygon, NoSelection);

  // Shown again, the form is back in narrow mode and adding works as usual.
  Show();
  EXPECT_EQ(form().width(), TCollisionForm::NarrowWidth);
  EXPECT_TRUE(form().VolumesListBox->isEnabled());
  EXPECT_EQ(form().AddButton->text(), "Add");
  AddVolume({1, 2}, 5);
  ASSERT_EQ(project().CollisionVolumeCount(), 2);
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, (std::vector<int32_t>{1}));
}

TEST_F(CollisionFormTest, ClosingDropsAnEmptyLastVolume) {
  Polygons(2);
  CollVol empty;
  // There are empty volumes at both ends, and only the last one is dropped on close.
  project().CollisionVolumes = {empty, Volume({0}, 1), empty};
  Show();
  EXPECT_EQ(Rows(form().VolumesListBox).size(), 3);
  // An empty volume's row has no type name and no polygons, only padding.
  EXPECT_EQ(ListRowText(form().VolumesListBox, 0), "0  :              ");
  form().CloseButton->click();
  // The three volumes become two, and the leading empty one stays.
  EXPECT_EQ(project().CollisionVolumeCount(), 2);
  EXPECT_TRUE(form().RemoveAllButton->isEnabled());
}

TEST_F(CollisionFormTest, ListsFollowPolygonsRemovedElsewhere) {
  Polygons(4);
  project().CollisionVolumes = {Volume({1, 3}, 1)};
  Show();
  Select(form().VolumesListBox, {0});
  // Deleting polygon 1 removes it from the volume and shifts 3 down to 2; SyncWithModel then
  // rebuilds the lists from the project.
  DeletePolygons(project(), {1});
  form().SyncWithModel();
  EXPECT_EQ(Rows(form().VolumesListBox), QStringList{"0  : Asphalt      2"});
  // The volume itself is still there, and still the one chosen.
  EXPECT_EQ(form().SelectedVolume(), 0);
  EXPECT_TRUE(form().RemoveButton->isEnabled());
}

TEST_F(CollisionFormTest, VolumeListHintIsTheRowUnderThePointer) {
  Polygons(2);
  project().CollisionVolumes = {Volume({0, 1}, 9)};
  Show();
  QListView* list = form().VolumesListBox;
  // Resizing and processing events lays out the list before the row's rectangle is read.
  form().resize(form().width(), 300);
  QApplication::processEvents();
  const QRect row = list->visualRect(list->model()->index(0, 0));
  form().VolumesListBoxMouseMove(row.center());
  EXPECT_EQ(list->toolTip(), "0  : Armco        0,1");
  // Forty pixels below the only row there is no row, so the hint is cleared.
  form().VolumesListBoxMouseMove(QPoint(row.center().x(), row.bottom() + 40));
  EXPECT_EQ(list->toolTip(), "");
}

}  // namespace
