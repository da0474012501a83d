#pragma once
// The integrity checker of an open database. What must hold, each checked by its own step:
//  1. the header record names the open schema: key count and key specifications;
//  2. the data file's free list is a chain of released records (link in the first 4 bytes,
//     zero bytes after it) inside the file, without repeats, and the records not on it are
//     the records in use;
//  3. per index, the tree shape: the root holds 1 ... 14 keys, every other node 7 ... 14; all
//     leaves lie at one depth; inner nodes have all children, leaves none; no node is reached
//     twice and none lies outside the file;
//  4. per index, the keys ascend strictly in the index's order (which also places every key
//     between the keys around its subtree), and sequence numbers never exceed the last one
//     given out;
//  5. per index, the key count and the node count agree with the file slot; the nodes of the
//     tree and of its free list (checked as in 2) make up the whole file;
//  6. every user record has exactly one entry in each index, under the key taken from it.

#include <cstdint>
#include <string>

namespace venra::engine {

// The problems found in the database open under handle, one line each (at most 40, then a
// line that says how many more); empty when there are none.
std::string lioCheckIntegrity(int16_t handle);

}  // namespace venra::engine
