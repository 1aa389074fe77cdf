// The kinds of agent list the agent pages show (the edited item's own
// agent, the local directory's agents, the remote directory's) and the
// directory each reads.
#pragma once

#include "afx/afx.h"

enum KvAgentListKind : LONG {
  KV_ITEM_AGENT = 0,
  KV_LOCAL_AGENTS = 1,
  KV_REMOTE_AGENTS = 2,
};

// The directory setting of the kind (remote for 2, local otherwise) with a
// backslash at its end; empty when the setting is missing or empty.
CString kvAgentDirectory(LONG kind);
