// What an object's GetLastError tells about a result: a text and the
// component, in one block.
#pragma once

#include "mapi/mapidefs.h"
#include "postoffice/postoffice.h"

namespace vlm::mapix {

const char* errorText(HRESULT hr);
HRESULT errorRecord(HRESULT hr, LPMAPIERROR* out);
// The result of a post-office answer.
HRESULT resultOf(po::Status status);

}  // namespace vlm::mapix
