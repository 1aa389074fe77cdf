#include "canvas/KvDropRules.h"

#include "ole/ole2.h"

DWORD KvDropRules::effect(const Drag& drag) {
  if (drag.fromThisDocument) {
    // Ctrl copies user steps; the originator, or any group in status mode,
    // only moves.
    if (drag.ctrlHeld && drag.hasUserSteps && !drag.statusMode) return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
  }
  return drag.hasUserSteps && !drag.statusMode ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

KvDropRules::Action KvDropRules::action(const Drag& drag, DWORD rememberedEffect) {
  if (drag.fromThisDocument) {
    if (rememberedEffect == DROPEFFECT_COPY && drag.hasUserSteps && !drag.statusMode) return PASTE;
    return MOVE;
  }
  return drag.hasUserSteps && !drag.statusMode ? PASTE : NOTHING;
}
