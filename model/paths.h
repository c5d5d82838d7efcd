// Path pieces of file names that may come from Windows: '/' and '\' both
// separate folders.
#pragma once

#include <string>
#include <string_view>

// "C:\tex\road.bmp" gives "road.bmp".
std::string FileNameOf(std::string_view path);
// "C:\tex\road.bmp" gives "C:\tex\" (with the separator); "" without folder.
std::string FolderOf(std::string_view path);
// The file name's extension with its '.': "road.bmp" gives ".bmp", "road" "".
// A '.' in a folder name does not count.
std::string ExtensionOf(std::string_view path);
// The path without its extension (not simply without its last four characters).
std::string StripExtension(std::string_view path);
// Replaces the extension, or appends one when there is none; ext includes the '.'.
std::string ChangeExtension(std::string_view path, std::string_view ext);
// folder + name, with a '/' between unless folder is empty or ends in a separator.
std::string JoinPath(std::string_view folder, std::string_view name);

// A name the user typed that we use as one folder or file name: not empty,
// not "." or "..", no '/', '\' or control character.
bool IsSafeFolderName(std::string_view name);
