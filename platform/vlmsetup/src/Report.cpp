/*
 * Writes the steps to one stream and the failures to another, and remembers whether anything
 * failed.
 */
#include "Report.h"

#include <ostream>

namespace vlm::setup {

void Report::heading(const std::string& text) { out_ << text << '\n'; }
void Report::made(const std::string& what) { out_ << "  made  " << what << '\n'; }
void Report::set(const std::string& setting) { out_ << "  set   " << setting << '\n'; }
void Report::kept(const std::string& what) { out_ << "  kept  " << what << '\n'; }

void Report::failed(const std::string& what) {
  err_ << "vlmsetup: " << what << '\n';
  // Nothing sets this back, so one failure decides the final result.
  ok_ = false;
}

}  // namespace vlm::setup
