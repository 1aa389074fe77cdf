// CMC over the post office: who the desktop's mail user is.
#include "MapiBlock.h"
#include "Mapi32Sessions.h"
#include "mapi/xcmc.h"

using namespace vlm;
using namespace vlm::mapi;

// Answers only who the session's own user is; the recipient passed in is not looked at. The
// outputs are cleared before the later checks, so after those failures the caller sees no records.
extern "C" CMC_return_code cmc_look_up(CMC_session_id session, CMC_recipient*, CMC_flags look_up_flags, CMC_ui_id,
                                       CMC_uint32* count, CMC_recipient** recipient_out, void*) {
  if (!count || !recipient_out) return CMC_E_INVALID_PARAMETER;
  *count = 0;
  *recipient_out = nullptr;
  if (!(look_up_flags & CMC_LOOKUP_RESOLVE_IDENTITY)) return CMC_E_NOT_SUPPORTED;
  CallSession call(mapi32Sessions(), session);
  if (call.code()) return CMC_E_LOGON_FAILURE;
  const po::MailUser& user = call->user();
  *recipient_out = static_cast<CMC_recipient*>(packBlock([&](Packer& p) {
    auto* r = p.records<CMC_recipient>(1);
    r->name = p.text(user.name);
    r->address = p.text(user.address);
    r->name_type = CMC_TYPE_INDIVIDUAL;
    r->role = CMC_ROLE_ORIGINATOR;
    return r;
  }));
  if (!*recipient_out) return CMC_E_FAILURE;
  *count = 1;
  return CMC_SUCCESS;
}

extern "C" CMC_return_code cmc_free(void* memory) {
  if (!memory) return CMC_SUCCESS;
  // The record and its texts share one block, so one call frees them all.
  return freeBlock(memory) ? CMC_SUCCESS : CMC_E_INVALID_MEMORY;
}
