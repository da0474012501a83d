#pragma once
// A start after a reboot finds none of a database's files in the page cache, and opening reads
// each file's header in turn: one wait for the disk after the other. Asked for together first,
// the headers come from the disk at once, and the opens that follow find them there.

namespace venra::engine {

// Asks the kernel, without waiting, to read the first page of the database's data file and of
// each of its index files (".nx0", ".nx1", … while they exist). Nothing else is touched: a
// file that is missing, not a regular file or cannot be opened is left to the open that follows.
// true when the data file's header was not in the page cache: a start after a reboot.
bool prefetchFileHeads(const char* baseName);

}  // namespace venra::engine
