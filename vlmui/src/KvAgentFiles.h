// The agent directories the agent pages list: which directory a kind of
// list reads, how its agent files are found, and reading them. The files
// come from other people's desktops (the remote directory is shared), so
// each is read as one agent definition and nothing else, and a file that
// cannot be read is left out.
#pragma once

#include <memory>
#include <vector>

#include "afx/afx.h"
#include "vlmui/KvAgentKinds.h"
#include "xebase/model/KvAgentInfo.h"


// Agent file names: string 11727 begins with their fixed prefix; 11728 and
// 11729 are the local and remote extensions.
#define IDS_KV_AGENT_FILE_NAME 11727
#define IDS_KV_LOCAL_AGENT_EXT 11728
#define IDS_KV_REMOTE_AGENT_EXT 11729

// The directory, the prefix, "*" and the kind's extension; empty when the
// kind has no directory.
CString kvAgentFilePattern(LONG kind);
// Whether the kind's pattern finds at least one file.
BOOL kvAgentFilesExist(LONG kind);
// Every agent file of the kind's directory in the order the directory gives
// them, each read as an agent definition with its source type set (shared
// for the remote directory). A damaged file, one of another version, one
// locked for longer than the reader waits, or one that holds anything but
// a definition is skipped.
std::vector<std::unique_ptr<KvAgentInfo>> kvReadAgentFiles(LONG kind);
