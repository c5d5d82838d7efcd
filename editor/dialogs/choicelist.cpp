/*
 * ChoiceList ties a QListView's selection to a Choice held in the project under id_. The selection
 * handler writes what the user selects into the Choice. Fill, Clear and Follow change the rows
 * with selecting_ set, so the handler ignores the model's own selection changes. drawnRevision_
 * remembers the project revision the rows were last drawn at. SelectChosen writes the Choice back
 * into the view with signals blocked. Attach must run before Follow or Choose can select anything.
 */
#include "choicelist.h"

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalBlocker>
#include <algorithm>

#include "fixedlist.h"
#include "rowlistmodel.h"

// AddChoice registers the choice in the project. The model's count and revision lambdas read the
// project each time they are called, so they see later changes.
ChoiceList::ChoiceList(Project& p, ObjectKind kind, RowText text, QObject* form)
    : project_(p), kind_(kind), id_(AddChoice(p, kind)), form_(form) {
  const Project& shown = p;
  model_ = new RowListModel([&shown, kind] { return ObjectCount(shown, kind); }, std::move(text),
                            [&shown, kind] { return shown.KindRevision(kind); }, form);
}

Choice& ChoiceList::choice() { return project_.Chosen(id_); }
const Choice& ChoiceList::choice() const { return project_.Chosen(id_); }

void ChoiceList::Attach(QListView* list) {
  list_ = list;
  // Selected rows are filtered against the current object count, and the whole choice is replaced
  // on each change the user makes.
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, form_, [this] {
    if (selecting_) return;
    const std::vector<int> rows = SelectedListRows(list_, ObjectCount(project_, kind_));
    choice().Set(std::vector<int32_t>(rows.begin(), rows.end()));
  });
}

void ChoiceList::Fill() {
  choice().Clear();
  selecting_ = true;
  model_->Rebuild();
  selecting_ = false;
  drawnRevision_ = project_.Revision;
}

void ChoiceList::Clear() {
  choice().Clear();
  selecting_ = true;
  model_->Clear();
  selecting_ = false;
  drawnRevision_ = project_.Revision;
}

// Example of the redraw case: rows drawn at revision 7, project now at 9, model not stale. Refresh
// runs, Redrawn is returned and drawnRevision_ becomes 9.
ChoiceList::Caught ChoiceList::Follow() {
  if (model_->Stale()) {
    selecting_ = true;
    model_->Rebuild();
    selecting_ = false;
    SelectChosen();
    drawnRevision_ = project_.Revision;
    return Caught::Rebuilt;
  }
  if (drawnRevision_ == project_.Revision) return Caught::Nothing;
  model_->Refresh();
  drawnRevision_ = project_.Revision;
  return Caught::Redrawn;
}

// Example: objects {2,5} with 4 objects of the kind give {2}.
std::vector<int> ChoiceList::Chosen() const {
  const int count = ObjectCount(project_, kind_);
  std::vector<int> objects;
  for (const int32_t o : choice().Objects)
    if (o < count) objects.push_back(o);
  return objects;
}

bool ChoiceList::Lost() const { return choice().Lost; }

void ChoiceList::Heard() { choice().Lost = false; }

// Lost is cleared before the message, so the message is shown only once.
bool ChoiceList::SaidGone(Prompter& ask) {
  if (!choice().Lost) return false;
  choice().Lost = false;
  ask.Message(ChoiceGoneMessage(kind_));
  return true;
}

void ChoiceList::Choose(const std::vector<int>& objects) {
  choice().Set(std::vector<int32_t>(objects.begin(), objects.end()));
  SelectChosen();
}

void ChoiceList::SelectChosen() {
  if (!list_) return;
  QItemSelectionModel* selection = list_->selectionModel();
  const int rows = model_->rowCount({});
  // Runs of consecutive rows, so that a long choice is a few ranges.
  QItemSelection chosen;
  const std::vector<int32_t>& objects = choice().Objects;
  // Example: objects {1,2,3,7} become the row ranges 1–3 and 7. A run that starts inside the rows
  // but ends past them is clipped to the last row; a run that starts past them is skipped.
  for (size_t i = 0; i < objects.size();) {
    size_t j = i;
    while (j + 1 < objects.size() && objects[j + 1] == objects[j] + 1) ++j;
    if (objects[i] < rows)
      chosen.select(model_->index(objects[i]), model_->index(std::min<int>(objects[j], rows - 1)));
    i = j + 1;
  }
  {
    // Rows the model put back are no choice of the user's: the window's
    // handlers of the selection stay quiet.
    const QSignalBlocker quiet(selection);
    selection->select(chosen, QItemSelectionModel::ClearAndSelect);
    // The current row moves to the last chosen object with NoUpdate, so the selection just made
    // stays as it is.
    if (!objects.empty() && objects.back() < rows)
      selection->setCurrentIndex(model_->index(objects.back()), QItemSelectionModel::NoUpdate);
  }
  list_->viewport()->update();
}
