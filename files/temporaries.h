// The temporary files that a save or a conversion writes beside its target
// before renaming them over it:
//   .<target's name>.kestrano-temp.<host>.<process id>.<n>
// No user names a file so, and the name tells which machine and which
// process made it, so that clean-up takes only what this system left behind
// on this machine, and only once the process that made it is gone.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Stands between the target's name and the maker in every temporary's name.
inline constexpr std::string_view TemporaryMark = ".kestrano-temp.";

// This machine's name as temporary names carry it: letters, digits, '-' and
// '.' (anything else becomes '_').
const std::string& ThisHost();

// The name (no folder) of a temporary file for the target named `targetName`.
std::string TemporaryName(std::string_view targetName, std::string_view host, pid_t pid, unsigned n);

// Who made a temporary file of the target named `targetName`; false when
// `entry` is no such name.
bool TemporaryMaker(std::string_view entry, std::string_view targetName, std::string& host, pid_t& pid);

// A new temporary file beside `target` (a path), open for reading and
// writing and locked while it is open; -1 with errno when none can be made.
int MakeTemporary(const std::string& target, std::string& temporary);

// Removes the temporaries of `target` that processes of this machine left
// that no longer run (a killed save or conversion): regular files of ours
// that nobody holds locked. Nothing else is touched.
void RemoveLeftoverTemporaries(const std::string& target);
