// The rows of the previous-users page and the previous responses: a user of
// a finished step who left no routing information has not yet responded,
// unless the instance is an orphan, which cannot tell what became of them.
#include <memory>

#include "AutoTest.h"
#include "KvInfoProp.h"

namespace {

class PreviousUsersTest : public AutoTest {};

TEST_F(PreviousUsersTest, AUserWithoutRoutingInformationIsUnknownOnlyInAnOrphan) {
  std::unique_ptr<KvRuntimeRoot> instance = instanceAtAnn();
  KvStepData* ann = instance->getCurStepData();
  ASSERT_NE(ann, nullptr);
  std::unique_ptr<KvObjArray> next(ann->nextSteps());
  ASSERT_TRUE(next && next->GetSize() == 1);
  auto* bob = static_cast<KvStepData*>(next->GetAt(0));
  // Ann's step counts as finished, but she left no routing information.
  ann->setStateOverride(KvStepData::STATE_SOME_DONE);

  struct Case {
    BOOL orphan;
    KvInfoProp::Kind kind;
    const char* state;
    const char* detail;
    BOOL answered;
  };
  const Case cases[] = {
      {FALSE, KvInfoProp::NOT_YET_RESPONDED, "Not yet responded", "", FALSE},
      {TRUE, KvInfoProp::ORPHANED, "Not yet responded", "The comments entered by this recipient are not available.",
       FALSE},
  };
  for (const Case& c : cases) {
    std::vector<KvInfoProp> rows = collectPreviousUsers(bob, c.orphan);
    ASSERT_EQ(rows.size(), 1u) << c.orphan;
    EXPECT_EQ(rows[0].kind, c.kind) << c.orphan;
    EXPECT_STREQ(rows[0].name, "Ann") << c.orphan;
    EXPECT_STREQ(rows[0].getStateText(), c.state) << c.orphan;
    EXPECT_STREQ(rows[0].getDetailText(), c.detail) << c.orphan;
    EXPECT_EQ(rows[0].isAnswered(), c.answered) << c.orphan;
  }
  // A user who took another route has answered, and says so.
  KvInfoProp other;
  other.kind = KvInfoProp::OTHER_ROUTE;
  EXPECT_STREQ(other.getStateText(), "Another route chosen");
  EXPECT_TRUE(other.isAnswered());
}

}  // namespace
