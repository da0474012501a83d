#pragma once
// A database named on a command line by a path: the tool works in the database's folder and
// names its files by the base name alone, as the address book does in its own folder. So a
// folder of any depth works (a base name fits the files' name field, a whole path may not),
// and the name field of every file written keeps the bare file name.

#include <optional>
#include <string>

namespace venra::engine {

// Makes the folder of path the working folder and gives the base name in it; path itself when
// it names no folder. nullopt (with the reason on standard error) when the folder cannot be
// entered or the path ends in a slash.
std::optional<std::string> enterDatabaseFolder(const std::string& path);

}  // namespace venra::engine
