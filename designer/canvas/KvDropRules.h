// What a canvas does with a group of steps dragged over it or dropped on
// it. A move re-positions the dragged nodes themselves, so it is taken only
// for a drag this program started from the same document; a group from
// another document or another program is a copy (its steps are pasted),
// and a group that cannot be pasted (no user step, or a status display that
// edits nothing) is not taken at all.
#pragma once

#include "kernel/windef.h"

struct KvDropRules {
  enum Action { NOTHING, PASTE, MOVE };

  struct Drag {
    BOOL fromThisDocument;  // an internal drag started on this document
    BOOL ctrlHeld;
    BOOL hasUserSteps;
    BOOL statusMode;
  };

  // The effect shown while the group is over the canvas (DROPEFFECT_*).
  static DWORD effect(const Drag& drag);
  // What the drop does, given the effect remembered from the last move over
  // the canvas.
  static Action action(const Drag& drag, DWORD rememberedEffect);
};
