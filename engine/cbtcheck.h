// The invariant checker of an index file's tree, for tests and the administrator's
// check command.
#pragma once

#include <string>
#include <vector>

#include "cbt.h"

// Checks the tree of the handle's file: every node's layout and key packing, the
// order of entries within nodes and along the leaf chain, separators against their
// subtrees, all leaves at one depth, the chains of every level both ways, the
// header's root, height, firstleaf and lastleaf, the free chain, that every block
// is in the tree or on the free chain, and the cursors of all handles on the file.
// 1 when all is sound; -1 when not, each fault described in words in problems
// (when given), or when the handle is not open (cbterrno). Reads the blocks through
// the cache and ends on any file, however damaged. freeblocks (when given) gets the
// number of blocks met on the free chain.
int cbtcheck(CbtHandle* handle, std::vector<std::string>* problems, long* freeblocks = nullptr);
