/*
 * Supplies the store's file names, extensions and subject prefixes by string id. The string
 * library is asked first, and the built-in table answers only when that gives an empty text.
 */
#include "xebase/KvStoreNames.h"

#include "xebase/KvXebaseStr.h"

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
  if (!text.IsEmpty()) return text;
  // Reached only for an empty library text. An id that is not in the table either yields an empty
  // string, so callers get no other sign of failure.
  for (const Fallback& f : kFallbacks)
    if (f.id == id) return f.text;
  return text;
}
