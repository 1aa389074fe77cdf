// The client's query language.
#include <gtest/gtest.h>

#include "objects/QpQuery.h"

using vlm::qp::Query;
using vlm::qp::QueryFacts;

// Each case parses one query and applies it to one set of facts. Most facts are copies of task
// with a single field changed, so a failing case points at the field that was misjudged.
TEST(QpQuery, QueriesOfTheCallers) {
  QueryFacts task;
  task.boxType = 1;
  task.task = true;
  task.className = "QP.MESSAGE.TASK.IPM.KORVANE VLM.READER";
  QueryFacts readTask = task;
  readTask.read = true;
  QueryFacts sent = task;
  sent.boxType = 2;
  QueryFacts status = task;
  status.className = "qp.message.task.ipc.korvane vlm.monitor";
  QueryFacts other = task;
  other.className = "QP.MESSAGE.MAIL";
  QueryFacts mail;
  mail.boxType = 1;
  mail.className = "IPM.KORVANE VLM.READER";

  struct Case {
    const char* query;
    const QueryFacts* facts;
    bool match;
  };
  const char* builtIn = "(BOX_TYPE = INCOMING AND NOT OPENED AND NOT READ AND TASK)";
  // Neither pattern starts with a wildcard, yet task must match too, although QP.MESSAGE.TASK.
  // stands before its IPM part. A matcher comparing strictly from the start of the name would fail
  // that case.
  const char* purge = "(CLASS_NAME MATCHES \"IPM.KORVANE VLM.*\" OR CLASS_NAME MATCHES \"IPC.KORVANE VLM*\")";
  const std::vector<Case> cases = {
      {builtIn, &task, true},        {builtIn, &readTask, false},    {builtIn, &sent, false},
      {builtIn, &mail, false},       {purge, &mail, true},           {purge, &task, true},
      {"CLASS_NAME MATCHES \"*ipc.korvane vlm*\"", &status, true},  {"box_type = 2", &sent, true},
      {purge, &other, false},
      {"NOT (READ OR OPENED) AND subject = \"\"", &task, true},     {"TASK AND NOT TASK", &task, false},
  };
  for (const Case& c : cases) {
    std::string why;
    auto q = Query::parse(c.query, why);
    ASSERT_NE(q, nullptr) << c.query << ": " << why;
    EXPECT_EQ(q->matches(*c.facts), c.match) << c.query;
  }
}

TEST(QpQuery, TextsThatAreNoQuery) {
  for (const char* text : {"", "(READ", "READ AND", "BOX_TYPE = SIDEWAYS", "CLASS_NAME MATCHES", "COLOUR",
                           "SUBJECT = \"open", "READ READ", "READ # OPENED"}) {
    // Fresh for each text, so that a reason left by an earlier failure cannot pass for this one.
    std::string why;
    EXPECT_EQ(Query::parse(text, why), nullptr) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}
