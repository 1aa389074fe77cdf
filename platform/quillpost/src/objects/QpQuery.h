// The client's query language over messages:
//
//   query     := or
//   or        := and ("OR" and)*
//   and       := not ("AND" not)*
//   not       := "NOT" not | "(" or ")" | test
//   test      := FLAG
//              | "BOX_TYPE" "=" (INCOMING | OUTGOING | DRAFT | number)
//              | TEXTFIELD ("=" | "MATCHES") "quoted text"
//   FLAG      := READ | OPENED | HIDDEN | TASK | ACCEPTED | COMPLETED
//   TEXTFIELD := CLASS_NAME | SUBJECT
//
// Words are matched ignoring case; "=" compares texts ignoring case, and
// MATCHES looks for a pattern anywhere in the text, "*" standing for any
// text and "?" for one character, also ignoring case (so a task's class
// "QP.MESSAGE.TASK.IPM.X" matches "IPM.X*").
#pragma once

#include <memory>
#include <string>

namespace vlm::qp {

// What a query may ask of one message.
struct QueryFacts {
  long boxType = 0;
  bool read = false, opened = false, hidden = false, task = false, accepted = false, completed = false;
  std::string className;
  std::string subject;
};

class Query {
 public:
  // Null (with the reason) when the text is no query.
  static std::unique_ptr<Query> parse(const std::string& text, std::string& why);
  virtual ~Query() = default;
  virtual bool matches(const QueryFacts& facts) const = 0;
};

}  // namespace vlm::qp
