// The bit of QPWF\WorkflowBeingSent a program holds while it sends or
// leaves a workflow: set while the guard lives, cleared on every way out,
// the other program's bit and a missing or odd setting handled.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "registry/winreg.h"
#include "testsupport/tempdesktop.h"
#include "vlmui/KvWorkflowBeingSent.h"

namespace {

std::string setting() {
  char text[32] = "";
  LONG size = sizeof text;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, "QPWF\\WorkflowBeingSent", text, &size) != ERROR_SUCCESS) return "(none)";
  return text;
}
void setSetting(const char* value) { RegSetValueA(HKEY_CLASSES_ROOT, "QPWF\\WorkflowBeingSent", REG_SZ, value, 0); }

TEST(WorkflowBeingSentTest, TheBitLastsAsLongAsTheGuardAndNoLonger) {
  vlm::test::TempDesktop desktop;
  struct Case {
    const char* before;  // null: no setting
    const char* during;
    const char* after;
  } cases[] = {{nullptr, "2", "0"}, {"0", "2", "0"}, {"1", "3", "1"}, {"3", "3", "1"}, {"junk", "2", "0"}};
  for (const Case& c : cases) {
    if (c.before) setSetting(c.before);
    try {
      KvWorkflowBeingSent leaving(KvWorkflowBeingSent::LEAVING_WORK_ITEM, TRUE);
      EXPECT_EQ(setting(), c.during) << (c.before ? c.before : "none");
      throw std::runtime_error("the leave failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(setting(), c.after) << (c.before ? c.before : "none");
  }
  // Not the partner's mail client: nothing is written.
  setSetting("1");
  {
    KvWorkflowBeingSent idle(KvWorkflowBeingSent::LEAVING_WORK_ITEM, FALSE);
    EXPECT_EQ(setting(), "1");
  }
  EXPECT_EQ(setting(), "1");
}

}  // namespace
