// A window's list of one kind of object whose selection is the window's
// choice of them (choices.h): what the user selects is chosen, and when
// objects of the kind came or went the rows are built again and select what
// the choice holds, which the model has renumbered meanwhile. A change of
// other objects redraws the rows and leaves the selection alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host.h"
#include "project.h"

class QListView;
class QObject;
class RowListModel;

class ChoiceList {
 public:
  using RowText = std::function<std::string(int)>;

  // `form` owns the rows and hears the list's selection; the list starts
  // without rows.
  ChoiceList(Project& p, ObjectKind kind, RowText text, QObject* form);
  ChoiceList(const ChoiceList&) = delete;
  ChoiceList& operator=(const ChoiceList&) = delete;

  RowListModel* Model() const { return model_; }
  // The list that shows the rows (made on Model()). Its selection is the
  // choice from now on; call before connecting handlers of the selection,
  // so that they see the choice as it is.
  void Attach(QListView* list);

  // The window's own refill: the rows afresh, nothing selected or chosen.
  void Fill();
  // No rows and nothing chosen, until the next Fill.
  void Clear();

  enum class Caught { Nothing, Redrawn, Rebuilt };
  // In step with the model: built again, selecting the choice, when objects
  // of the kind came or went; redrawn when the project changed otherwise.
  // The window's handlers of the selection do not run.
  Caught Follow();

  // The chosen objects, ascending; objects that exist.
  std::vector<int> Chosen() const;
  // Whether an object of the choice went since it was chosen (Choice::Lost).
  bool Lost() const;
  // When it did, says so once (the action asking then changes nothing) and
  // returns true. The window keeps the list in step first (Follow).
  bool SaidGone(Prompter& ask);
  // Forgets that, where the window shows it otherwise.
  void Heard();
  // These objects are chosen, and selected in the list, as a click would.
  void Choose(const std::vector<int>& objects);

 private:
  // The list's selection made the choice's, without the handlers running.
  void SelectChosen();
  Choice& choice();
  const Choice& choice() const;

  Project& project_;
  ObjectKind kind_;
  ChoiceId id_;
  QObject* form_;
  RowListModel* model_;
  QListView* list_ = nullptr;
  bool selecting_ = false;
  uint64_t drawnRevision_ = 0;  // the project's revision the rows were drawn at
};
