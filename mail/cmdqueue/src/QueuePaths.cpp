// The two queue file paths, built once per process from the database
// directory setting (the current directory when it is unset).
#include "QueueFile.h"

#include "kernel/winbase.h"
#include "support/xecommon.h"

namespace {
QueuePaths g_paths;
bool g_built = false;
}  // namespace

const QueuePaths& queuePaths() {
  initQueue();
  return g_paths;
}

void initQueue() {
  if (g_built) return;
  char dir[260] = "";
  getRegistryString(XE_KEY_PATHDB, dir, 259, "");
  dir[259] = '\0';
  if (!dir[0]) GetCurrentDirectoryA(sizeof(dir), dir);
  g_paths.dbDir = dir;
  if (g_paths.dbDir.empty() || g_paths.dbDir.back() != '\\') g_paths.dbDir += '\\';
  g_paths.q1 = g_paths.dbDir + CMD_QUEUE1_NAME;
  g_paths.q2 = g_paths.dbDir + CMD_QUEUE2_NAME;
  g_built = true;
  writeDebugLog(0x20, "[CMDQUEUE] initQueue, q1=%s, q2=%s \r\n", g_paths.q1.c_str(),
                g_paths.q2.c_str());
}

void forgetQueuePaths() {
  g_built = false;
  g_paths = QueuePaths();
}
