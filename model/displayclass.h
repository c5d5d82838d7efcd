// The object's visibility classes in the game, as the display-class list
// shows them: entries 0..8 are classes 0..8, entries 9..12 classes 17..20.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& DisplayClassEntries();
// The list entry of a class, or -1 for a class the game does not have.
int DisplayClassEntry(int displayClass);
int DisplayClassOfEntry(int entry);
// The list entry's text of a class, or the number itself for a class the
// game does not have (a project file may carry one).
std::string DisplayClassText(int displayClass);
