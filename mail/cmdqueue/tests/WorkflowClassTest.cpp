// The table of workflow message classes: a class found by its full name (any
// wrapping, case as sent) and by its tag, and each queue kind's row.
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
  } cases[] = {
      {"IPM.KORVANE VLM.READER", CMD_KIND_READER, CMD_KIND_READER},
      {"IPM.KORVANE VLM.MONITOR", CMD_KIND_MONITOR, CMD_KIND_MONITOR},
      {"IPM.KORVANE VLM.GRAPH", CMD_KIND_GRAPH, CMD_KIND_GRAPH},
      {"QP.MESSAGE.TASK.IPC.KORVANE VLM.GRAPH", CMD_KIND_GRAPH, CMD_KIND_GRAPH},
      {"32QP.IPC.KORVANE VLM.MONITOR", CMD_KIND_MONITOR, CMD_KIND_MONITOR},
      // A work item has no hidden form: only the loose reading knows it.
      {"IPC.KORVANE VLM.READER", CMD_KIND_NONE, CMD_KIND_READER},
      {"ipm.korvane vlm.reader", CMD_KIND_NONE, CMD_KIND_NONE},
      {"IPM.Note", CMD_KIND_NONE, CMD_KIND_NONE},
      {"", CMD_KIND_NONE, CMD_KIND_NONE},
      // Tags are tried in the table's order.
      {"X.GRAPH.READER", CMD_KIND_NONE, CMD_KIND_READER},
      {"X.MONITOR.GRAPH", CMD_KIND_NONE, CMD_KIND_GRAPH},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kindOf(workflowClassNamed(c.text)), c.named) << c.text;
    EXPECT_EQ(kindOf(workflowClassTagged(c.text)), c.tagged) << c.text;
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
