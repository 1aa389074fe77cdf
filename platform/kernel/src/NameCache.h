// Case-insensitive look-ups of names that are not there in the exact case,
// in large host directories, without reading the whole directory each time.
#pragma once

#include <string>

namespace vlm {

// The entry of host directory `dir` whose name equals `name` ignoring case;
// "" if none (or `dir` cannot be read). Callers try the exact name first.
//
// A directory holding many entries (a store keeps one file per work item,
// and looks for names it is about to create: pending saves, temporary files,
// new instances) is read once; its names are kept, folded, and kept current
// from the kernel's change notices for that directory, which also report
// what other processes change; once a process keeps one, it keeps the
// small ones it looks in too. Small directories in a process that has met
// no large one, file systems whose changes another machine can make (a
// network share) and a process that cannot have change notices read the
// directory on each call.
std::string findFoldedName(const std::string& dir, const std::string& name);

}  // namespace vlm
