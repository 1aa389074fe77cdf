// The names the local store builds files, subjects and titles from: texts of
// the running program's language library. A program that has not loaded its
// library still gets the names the base library holds, so a store is never
// opened under an empty name.
#pragma once

#include "afx/afx.h"

// String ids of the names.
enum : UINT {
  IDS_RUNTIME_DB = 8004,      // "runtime.db"
  IDS_GRAPH_DB = 8005,        // "graph.db"
  IDS_MONITOR_DB = 8006,      // "monitor.db"
  IDS_MSG_DB = 8007,          // "msg.db"
  IDS_TASKWAY_WFL = 8008,     // "TASKWAY.WFL"
  IDS_EXT_WORKITEM = 8009,    // "ymr"
  IDS_EXT_GRAPH = 8010,       // "ymg"
  IDS_EXT_STATUS = 8011,      // "yms"
  IDS_EXT_RUNTIME = 8012,     // "yfr"
  IDS_EXT_GRAPHFILE = 8013,   // "yfg"
  IDS_EXT_MONITOR = 8014,     // "yfs"
  IDS_SUBJECT_STATUS = 8015,  // "Status: "
  IDS_SUBJECT_REPORT = 8017,  // "Report: "
  IDS_SUBJECT_WORKITEM = 8018,  // "Work Item: "
  IDS_SUBJECT_GRAPH = 8020,   // "Graph: "
  IDS_TASKWAY_MON = 8023,     // "TASKWAY.MON"
};

// The text of one of the ids above; the base library's text when the
// program's library has none.
CString kvStoreText(UINT id);

// The file of the key-to-message dictionary; its name is no text of the
// library.
constexpr const char* KV_KEY2MID_NAME = "KEY2MID.DB";

// Whether a file name of the database directory is one of the store's own
// (in any case, as the file system finds it): a dictionary, a queue file,
// an instance or graph file, a pending save or its temporary file ("*.new",
// "*.tmp"), an attachment the queue's writers saved ("XDL*"). A file that
// arrives from another desktop never takes such a name.
bool kvIsStoreFileName(const char* name);
