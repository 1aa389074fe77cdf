// The kinds of agent list the agent pages show: the edited item's own
// agent, the local directory's agents, the remote directory's.
#pragma once

#include "afx/afx.h"

enum KvAgentListKind : LONG {
  KV_ITEM_AGENT = 0,
  KV_LOCAL_AGENTS = 1,
  KV_REMOTE_AGENTS = 2,
};
