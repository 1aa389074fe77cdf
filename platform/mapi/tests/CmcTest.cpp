// CMC: the current mail user of the desktop.
#include "MapiTest.h"
#include "mapi/xcmc.h"

namespace {

TEST_F(MapiTest, CmcLooksUpTheDesktopsMailUser) {
  CMC_recipient in{};
  CMC_uint32 count = 0;
  CMC_recipient* out = nullptr;
  ASSERT_EQ(CMC_SUCCESS, cmc_look_up(0, &in, CMC_LOOKUP_RESOLVE_IDENTITY | CMC_ERROR_UI_ALLOWED, 0, &count, &out,
                                     nullptr));
  ASSERT_EQ(1u, count);
  EXPECT_STREQ("Alice Able", out->name);
  EXPECT_STREQ("alice", out->address);
  EXPECT_EQ(CMC_SUCCESS, cmc_free(out));
  // Freed twice on purpose: the second call has to notice that the block is no longer its own.
  EXPECT_EQ(CMC_E_INVALID_MEMORY, cmc_free(out));

  EXPECT_EQ(CMC_E_NOT_SUPPORTED, cmc_look_up(0, &in, 0, 0, &count, &out, nullptr));
  be("");
  EXPECT_EQ(CMC_E_LOGON_FAILURE, cmc_look_up(0, &in, CMC_LOOKUP_RESOLVE_IDENTITY, 0, &count, &out, nullptr));
  // `out` held the freed pointer of the first lookup, so null shows that a failing lookup clears
  // it.
  EXPECT_EQ(nullptr, out);
}

}  // namespace
