#pragma once
// A readable picture of a database's files as they lie on disk: every file header, the header
// record, every index tree node by node, and the free lists. Reads the files directly, so it
// also shows databases that the engine refuses to open.

#include <string>

namespace venra::engine {

std::string dumpDatabase(const char* baseName);

}  // namespace venra::engine
