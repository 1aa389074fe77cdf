// The table of workflow message classes: a class found by its full name (any
// wrapping, case as sent) and by its tag, a graph's class and a hidden one
// told, and each queue kind's row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cmdqueue/cmdqueue.h"

namespace {

BYTE kindOf(const WorkflowMessageClass* row) { return row ? row->kind : BYTE(CMD_KIND_NONE); }

}  // namespace

TEST(WorkflowClass, FoundByNameAndByTag) {
  const struct {
    const char* text;
    BYTE named;
    BYTE tagged;
    bool graph;   // a graph's class, read loosely
    bool hidden;  // holds a hidden class
  } cases[] = {
      {"IPM.KORVANE VLM.READER", CMD_KIND_READER, CMD_KIND_READER, false, false},
      {"IPM.KORVANE VLM.MONITOR", CMD_KIND_MONITOR, CMD_KIND_MONITOR, false, false},
      {"IPM.KORVANE VLM.GRAPH", CMD_KIND_GRAPH, CMD_KIND_GRAPH, true, false},
      {"QP.MESSAGE.TASK.IPC.KORVANE VLM.GRAPH", CMD_KIND_GRAPH, CMD_KIND_GRAPH, true, true},
      {"32QP.IPC.KORVANE VLM.MONITOR", CMD_KIND_MONITOR, CMD_KIND_MONITOR, false, true},
      // A work item has no hidden form: only the loose reading knows it.
      {"IPC.KORVANE VLM.READER", CMD_KIND_NONE, CMD_KIND_READER, false, false},
      {"ipm.korvane vlm.reader", CMD_KIND_NONE, CMD_KIND_NONE, false, false},
      {"IPM.Note", CMD_KIND_NONE, CMD_KIND_NONE, false, false},
      {"", CMD_KIND_NONE, CMD_KIND_NONE, false, false},
      // Tags are tried in the table's order.
      {"X.GRAPH.READER", CMD_KIND_NONE, CMD_KIND_READER, false, false},
      {"X.MONITOR.GRAPH", CMD_KIND_NONE, CMD_KIND_GRAPH, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kindOf(workflowClassNamed(c.text)), c.named) << c.text;
    EXPECT_EQ(kindOf(workflowClassTagged(c.text)), c.tagged) << c.text;
    EXPECT_EQ(workflowClassIsGraph(c.text), c.graph) << c.text;
    EXPECT_EQ(workflowClassIsHidden(c.text), c.hidden) << c.text;
  }
}

TEST(WorkflowClass, OneRowPerKindWithItsFileType) {
  static_assert(workflowClassOfKind(CMD_KIND_READER).fileType == 0);
  static_assert(workflowClassOfKind(CMD_KIND_MONITOR).fileType == 2);
  static_assert(workflowClassOfKind(CMD_KIND_GRAPH).fileType == 4);
  std::set<BYTE> kinds;
  for (const WorkflowMessageClass& row : WORKFLOW_MESSAGE_CLASSES) {
    EXPECT_TRUE(kinds.insert(row.kind).second) << row.name;
    EXPECT_EQ(&workflowClassOfKind(row.kind), &row);
    EXPECT_EQ(workflowClassNamed(row.name), &row);
    EXPECT_EQ(workflowClassTagged(row.name), &row);
    if (row.ipcName) {
      EXPECT_EQ(workflowClassNamed(row.ipcName), &row);
    }
  }
  EXPECT_EQ(kinds, (std::set<BYTE>{CMD_KIND_GRAPH, CMD_KIND_READER, CMD_KIND_MONITOR}));
}
