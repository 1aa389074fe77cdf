// What a drop of a group of steps does, inside one document and from
// elsewhere, with and without status mode.
#include <gtest/gtest.h>

#include "canvas/KvDropRules.h"
#include "ole/ole2.h"

namespace {

TEST(DropRulesTest, OnlyADragFromThisDocumentMoves) {
  using R = KvDropRules;
  struct Case {
    const char* name;
    R::Drag drag;
    DWORD effect;
    R::Action action;
  } cases[] = {
      // fromThisDocument, ctrl, user steps, status mode
      {"own nodes moved", {TRUE, FALSE, TRUE, FALSE}, DROPEFFECT_MOVE, R::MOVE},
      {"own user steps copied with Ctrl", {TRUE, TRUE, TRUE, FALSE}, DROPEFFECT_COPY, R::PASTE},
      {"the originator moves even with Ctrl", {TRUE, TRUE, FALSE, FALSE}, DROPEFFECT_MOVE, R::MOVE},
      {"status mode: Ctrl still moves", {TRUE, TRUE, TRUE, TRUE}, DROPEFFECT_MOVE, R::MOVE},
      {"another designer's steps are copied", {FALSE, FALSE, TRUE, FALSE}, DROPEFFECT_COPY, R::PASTE},
      {"another designer's steps, Ctrl", {FALSE, TRUE, TRUE, FALSE}, DROPEFFECT_COPY, R::PASTE},
      // A foreign group without user steps names nodes of another
      // workflow: it is not taken.
      {"another designer's originator", {FALSE, FALSE, FALSE, FALSE}, DROPEFFECT_NONE, R::NOTHING},
      {"status mode, from elsewhere", {FALSE, FALSE, TRUE, TRUE}, DROPEFFECT_NONE, R::NOTHING},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(R::effect(c.drag), c.effect) << c.name;
    EXPECT_EQ(R::action(c.drag, R::effect(c.drag)), c.action) << c.name;
  }
  // The drop follows the effect remembered from the last move: a copy
  // chosen with Ctrl that was let go stays a move.
  EXPECT_EQ(R::action({TRUE, FALSE, TRUE, FALSE}, DROPEFFECT_MOVE), R::MOVE);
  EXPECT_EQ(R::action({TRUE, FALSE, TRUE, FALSE}, DROPEFFECT_COPY), R::PASTE);
}

}  // namespace
