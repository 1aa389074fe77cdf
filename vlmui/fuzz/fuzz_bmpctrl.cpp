// The bitmap control's readers over arbitrary bytes: as a bitmap file (a
// DIB kept only when every size fits, its bits found and its rows decoded)
// and as the control's archive form. Whatever the bytes, reading must end
// normally or with a class-library exception, and what is read must write
// back as bytes its reader takes again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "afx/afx.h"
#include "vlmui/KvBmpCtrl.h"
#include "vlmui/KvDib.h"

// Loads the control from `in` and stores it into `out`; false when the
// bytes were refused.
static bool roundTrip(std::vector<BYTE> in, std::vector<BYTE>& out) {
  CMemFile file(in.data(), static_cast<UINT>(in.size()));
  KvBmpCtrl ctrl;
  try {
    CArchive ar(&file, CArchive::load);
    ctrl.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  CMemFile written;
  {
    CArchive ar(&written, CArchive::store);
    ctrl.Serialize(ar);
  }
  size_t n = static_cast<size_t>(written.GetLength());
  BYTE* p = written.Detach();
  out.assign(p, p + n);
  std::free(p);
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (auto dib = kvParseDibFile(data, size)) {
    if (!kvFindDibBits(dib->bytes.data(), dib->bytes.size())) std::abort();
  }
  std::vector<BYTE> first;
  if (!roundTrip(std::vector<BYTE>(data, data + size), first)) return 0;
  // What the control wrote, its reader takes and writes again unchanged.
  std::vector<BYTE> second;
  if (!roundTrip(first, second) || second != first) std::abort();
  return 0;
}
