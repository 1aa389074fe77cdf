// The copied-steps payload over arbitrary bytes, as a canvas reads what
// another process put on the clipboard or dragged over it. Reading must end
// normally or with a class-library exception; a group that was read is
// moved and fitted as a drag does, and writes bytes its reader takes again
// and writes unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "afx/afx.h"
#include "canvas/KvStepGroup.h"

static bool load(KvStepGroup& group, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    group.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

static std::vector<BYTE> store(KvStepGroup& group) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    group.Serialize(ar);
  }
  size_t n = static_cast<size_t>(file.GetLength());
  BYTE* p = file.Detach();
  std::vector<BYTE> bytes(p, p + n);
  std::free(p);
  return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KvStepGroup group;
  if (!load(group, std::vector<BYTE>(data, data + size))) return 0;
  std::vector<BYTE> first = store(group);
  KvStepGroup again;
  if (!load(again, first) || store(again) != first) std::abort();
  // What a drag does with it: moved, then fitted to 16- and 32-pixel icons.
  group.moveBy(-40, 25);
  CSize offset(12, -7), extent;
  group.fitToTarget(17, 300, -300, offset, extent);
  group.fitToTarget(33, -5, 5, offset, extent);
  return 0;
}
