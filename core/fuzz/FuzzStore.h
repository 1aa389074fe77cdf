// The store the fuzz targets of received workflows work on, and the check
// each of them makes after every input: a received workflow, whatever its
// bytes, changes nothing outside its own new files and the dictionaries'
// entries of its own workflow process.
//
// The desktop is a throw-away one with a post office (alice, this desktop's
// mail user, and the keeper), the build's mail libraries and desktop server,
// and a store that holds the keeper's workflow for alice: a work item with
// its attached file, a status object with its own, a graph kept for a step
// to come, the messages that delivered them, a queue record with its saved
// attachment, and a file of someone else beside the database directory.
// Whatever an input does, the store is put back as it was before the next
// one.
#pragma once

#include <memory>
#include <string>

#include "afx/afx.h"

class KvRuntimeRoot;
class KvRuntimeRootKey;

namespace fuzzstore {

// Makes the desktop and the store once, from the fuzz target's start-up;
// the desktop (and with it its desktop server) goes when the process ends.
void setUp();

// A scratch file outside the database directory holding the bytes; its
// Windows path.
CString inputFile(const uint8_t* data, size_t size);

// The workflow process the bytes of a workflow file name (the instance's
// key, or the key that routing information and reassign notices carry);
// null when they name none.
std::unique_ptr<KvRuntimeRootKey> processOfWorkflowFile(const uint8_t* data, size_t size);

// Loads the bytes as a received instance file (the version stamp, then the
// instance) as the store reads one from another desktop; null when they hold
// none.
std::unique_ptr<KvRuntimeRoot> readArrivingInstance(const uint8_t* data, size_t size);

// Aborts when the database directory holds a file the store did not hold
// under a name of the store's own (a dictionary, a queue file, a pending
// save): what arrives never takes one, not even for a moment.
void checkNewNames();

// Aborts, naming what changed, when the store holds anything changed, gone
// or added but what `reach` may touch: the entries of its workflow process
// in the dictionaries and new files under names that are not the store's
// own (null: nothing at all). An input of the store's own workflow process
// may change that process's items, so it is not checked. Then puts the
// store back.
void checkAndRestore(const KvRuntimeRootKey* reach);

}  // namespace fuzzstore
