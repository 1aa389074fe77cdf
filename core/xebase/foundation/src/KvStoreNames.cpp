/*
 * Supplies the names and extensions of the store files and tells whether a given file name is one
 * of them. The texts come from string resources, with a built-in table behind them, so the name
 * check goes through the same kvStoreText as code that asks for a name.
 */
#include "xebase/foundation/KvStoreNames.h"

#include <strings.h>

#include <cstring>

#include "cmdqueue/cmdqueue.h"
#include "xebase/foundation/KvXebaseStr.h"

namespace {

struct Fallback {
  UINT id;
  const char* text;
};

// The texts of the base language library.
constexpr Fallback kFallbacks[] = {
    {IDS_RUNTIME_DB, "runtime.db"},   {IDS_GRAPH_DB, "graph.db"},
    {IDS_MONITOR_DB, "monitor.db"},   {IDS_MSG_DB, "msg.db"},
    {IDS_TASKWAY_WFL, "TASKWAY.WFL"}, {IDS_EXT_WORKITEM, "ymr"},
    {IDS_EXT_GRAPH, "ymg"},           {IDS_EXT_STATUS, "yms"},
    {IDS_EXT_RUNTIME, "yfr"},         {IDS_EXT_GRAPHFILE, "yfg"},
    {IDS_EXT_MONITOR, "yfs"},         {IDS_SUBJECT_STATUS, "Status: "},
    {IDS_SUBJECT_REPORT, "Report: "}, {IDS_SUBJECT_WORKITEM, "Work Item: "},
    {IDS_SUBJECT_GRAPH, "Graph: "},   {IDS_TASKWAY_MON, "TASKWAY.MON"},
};

}  // namespace

CString kvStoreText(UINT id) {
  CString text;
  KvXebaseStr::getString(text, id);
  // A resource text wins; the table serves only if it is missing or empty, and an id in neither
  // gives an empty text.
  if (!text.IsEmpty()) return text;
  for (const Fallback& f : kFallbacks)
    if (f.id == id) return f.text;
  return text;
}

// Tests whole names first, then the saved-file prefix, then the extension, all without regard to
// case, as Windows treats file names. The name is expected without a directory, or the first two
// tests cannot match.
bool kvIsStoreFileName(const char* name) {
  if (!name) return false;
  CString text = name;
  for (UINT id : {IDS_RUNTIME_DB, IDS_GRAPH_DB, IDS_MONITOR_DB, IDS_MSG_DB})
    if (text.CompareNoCase(kvStoreText(id)) == 0) return true;
  for (const char* file : {KV_KEY2MID_NAME, CMD_QUEUE1_NAME, CMD_QUEUE2_NAME})
    if (text.CompareNoCase(file) == 0) return true;
  if (strncasecmp(name, CMD_SAVED_FILE_PREFIX, std::strlen(CMD_SAVED_FILE_PREFIX)) == 0) return true;
  // Only the part after the last dot counts: "a.b.tmp" is judged by "tmp".
  int dot = text.ReverseFind('.');
  if (dot < 0) return false;
  CString extension = text.Mid(dot + 1);
  for (UINT id : {IDS_EXT_RUNTIME, IDS_EXT_GRAPHFILE, IDS_EXT_MONITOR})
    if (extension.CompareNoCase(kvStoreText(id)) == 0) return true;
  return extension.CompareNoCase("new") == 0 || extension.CompareNoCase("tmp") == 0;
}
