/*
 * Rebuilds the caller's 32-bit records as 16-bit ones and maps all they point to. The work goes
 * from the inside out: texts and lists are mapped first, their addresses are stored in a twin
 * record, and then the twin is mapped. Successful mappings are collected in one list that the
 * destructor undoes, so a Lender has to live until the 16-bit call has returned.
 */
#include "Lender.h"

#include <cstring>

namespace thunk {

Lender::~Lender() {
  for (SEGPTR sp : lent_) SUnMapLS(sp);
}

SEGPTR Lender::lend(const void* p) {
  SEGPTR sp = SMapLS(const_cast<void*>(p));
  if (sp) lent_.push_back(sp);
  return sp;
}

void Lender::fill(MapiRecipDesc16& r16, const MapiRecipDesc& r) {
  // An entry id of size 0 is passed as a null address, whatever its pointer holds.
  r16 = MapiRecipDesc16{r.ulReserved, r.ulRecipClass, lend(r.lpszName), lend(r.lpszAddress), r.ulEIDSize,
                        r.ulEIDSize ? lend(r.lpEntryID) : 0};
}

SEGPTR Lender::recipients(const MapiRecipDesc* r, ULONG count) {
  if (!r || !count) return 0;
  auto* r16 = twin<MapiRecipDesc16>(count);
  for (ULONG i = 0; i < count; ++i) fill(r16[i], r[i]);
  return lend(r16);
}

SEGPTR Lender::message(const MapiMessage* m) {
  if (!m) return 0;
  auto* m16 = twin<MapiMessage16>(1);
  std::memset(m16, 0, sizeof *m16);
  m16->ulReserved = m->ulReserved;
  m16->lpszSubject = lend(m->lpszSubject);
  m16->lpszNoteText = lend(m->lpszNoteText);
  m16->lpszMessageType = lend(m->lpszMessageType);
  m16->lpszDateReceived = lend(m->lpszDateReceived);
  m16->lpszConversationID = lend(m->lpszConversationID);
  m16->flFlags = m->flFlags;
  m16->lpOriginator = recipients(m->lpOriginator, m->lpOriginator ? 1 : 0);
  // Without a list the count is sent as 0, so the 16-bit side does not look for recipients at a
  // null address.
  m16->nRecipCount = m->lpRecips ? m->nRecipCount : 0;
  m16->lpRecips = recipients(m->lpRecips, m16->nRecipCount);
  if (m->lpFiles && m->nFileCount) {
    auto* f16 = twin<MapiFileDesc16>(m->nFileCount);
    for (ULONG i = 0; i < m->nFileCount; ++i) {
      const MapiFileDesc& f = m->lpFiles[i];
      f16[i] = MapiFileDesc16{f.ulReserved, f.flFlags, f.nPosition, lend(f.lpszPathName), lend(f.lpszFileName), 0};
    }
    m16->nFileCount = m->nFileCount;
    m16->lpFiles = lend(f16);
  }
  return lend(m16);
}

}  // namespace thunk
