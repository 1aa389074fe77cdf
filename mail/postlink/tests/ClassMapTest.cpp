// Classes of sent and received messages, queue kinds and QuillPost addresses.
#include <gtest/gtest.h>

#include "QPClassMap.h"

// A null and an empty type must give the same mail class, and a type without "KORVANE" must pass
// through unchanged. These are the expectations of the build that makes tasks.
TEST(ClassMap, SentClasses) {
  EXPECT_EQ(sendClassFor(nullptr), "QP.MESSAGE.MAIL");
  EXPECT_EQ(sendClassFor(""), "QP.MESSAGE.MAIL");
  EXPECT_EQ(sendClassFor("IPM.KORVANE VLM.READER"), "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER");
  EXPECT_EQ(sendClassFor("IPM.Note"), "IPM.Note");
  EXPECT_TRUE(isTaskClass("QP.MESSAGE.TASK.IPM.KORVANE VLM.READER"));
  EXPECT_FALSE(isTaskClass("QP.MESSAGE.MAIL"));
}

// Checks that the task prefix added on sending is cut off again for both families, and that a
// class holding neither marker comes back whole.
TEST(ClassMap, TypeSeenByTheReader) {
  EXPECT_EQ(messageTypeOf("QP.MESSAGE.TASK.IPM.KORVANE VLM.READER"), "IPM.KORVANE VLM.READER");
  EXPECT_EQ(messageTypeOf("QP.MESSAGE.TASK.IPC.KORVANE VLM.MONITOR"), "IPC.KORVANE VLM.MONITOR");
  EXPECT_EQ(messageTypeOf("QP.MESSAGE.MAIL"), "QP.MESSAGE.MAIL");
}

// The family matters as well as the name: READER is kind 2 under IPM but 255 under IPC. The
// lower-case entry shows that case is folded before the lookup.
TEST(ClassMap, QueueKinds) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"QP.MESSAGE.TASK.IPM.KORVANE VLM.READER", 2}, {"qp.message.task.ipm.korvane vlm.monitor", 3},
      {"QP.MESSAGE.TASK.IPC.KORVANE VLM.MONITOR", 3}, {"QP.MESSAGE.TASK.IPM.KORVANE VLM.GRAPH", 1},
      {"QP.MESSAGE.TASK.IPC.KORVANE VLM.GRAPH", 1},   {"QP.MESSAGE.TASK.IPC.KORVANE VLM.READER", 255},
      {"QP.MESSAGE.MAIL", 255}};
  for (auto [c, kind] : cases) {
    // A copy, because the call changes its argument while the failure text should show the
    // original class.
    std::string text = c;
    EXPECT_EQ(getQueueKindFromClass(text), kind) << c;
    EXPECT_EQ(text.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);  // upper-cased in place
  }
}

// Only the "ZQP:" prefix triggers a rewrite, so the SMTP address keeps its "@" and its order.
TEST(ClassMap, QuillPostAddresses) {
  EXPECT_EQ(normalizeQPAddress("ZQP:bob@sales"), "sales.bob");
  EXPECT_EQ(normalizeQPAddress("ZQP:bob"), "bob");
  EXPECT_EQ(normalizeQPAddress("SMTP:bob@example.com"), "SMTP:bob@example.com");
  EXPECT_EQ(normalizeQPAddress("bob"), "bob");
}
