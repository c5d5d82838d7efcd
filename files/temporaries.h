// The temporary files that a save or a conversion writes beside its target
// before renaming them over it:
//   .<start of the target's name>.kestrano-temp.<host>.<process id>.<random>
// No user names a file so, and the name tells which machine and which
// process made it, so that clean-up takes only what this system left behind
// on this machine, and only once the process that made it is gone. The name
// stays short whatever the target's name, and its random end cannot be
// foreseen, so nobody can take the names a save will use before it does.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Stands between the target's name and the maker in every temporary's name.
inline constexpr std::string_view TemporaryMark = ".kestrano-temp.";
// A temporary's name holds at most this much of its target's name.
inline constexpr size_t TemporaryNameStart = 32;

// This machine's name as temporary names carry it: letters, digits, '-' and
// '.' (anything else becomes '_').
const std::string& ThisHost();

// The name (no folder) of a temporary file for the target named `targetName`;
// `unique` is its random end.
std::string TemporaryName(std::string_view targetName, std::string_view host, pid_t pid, std::string_view unique);

// Who made a temporary file of the target named `targetName`; false when
// `entry` is no such name.
bool TemporaryMaker(std::string_view entry, std::string_view targetName, std::string& host, pid_t& pid);

// A new temporary file for the target named `targetName` in the folder open
// as `folder`: readable and writable by its owner only, open for reading and
// writing and locked while it is open; -1 with errno when none can be made.
int MakeTemporary(int folder, std::string_view targetName, std::string& temporary);

// Removes the temporaries of the target named `targetName` in the folder open
// as `folder` that processes of this machine left and that no longer run (a
// killed save or conversion): regular files of ours that nobody holds locked,
// by flock or by a record lock. Nothing else is touched, nor even opened.
void RemoveLeftoverTemporaries(int folder, std::string_view targetName);
