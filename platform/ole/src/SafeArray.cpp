// SAFEARRAYs: a block with the element type in front of the descriptor and
// the elements in their own block.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ole/oleauto.h"

namespace {

// Sits directly in front of the descriptor that callers see, in the same allocation.
struct Prefix {
  VARTYPE vt;
  UINT pad;
};
constexpr size_t kPrefix = 16;
static_assert(sizeof(Prefix) <= kPrefix);

// Steps back from the descriptor to its prefix, so psa must come from SafeArrayCreate; for a
// descriptor built elsewhere this would read unrelated memory.
VARTYPE& vartypeOf(SAFEARRAY* psa) {
  return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(psa) - kPrefix)->vt;
}

// Zero marks a type these arrays cannot hold, and SafeArrayCreate refuses it. A type added here
// that owns memory or references also needs cases in clearElement and copyElement.
ULONG elementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

USHORT featuresOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_VARIANT: return FADF_HAVEVARTYPE | FADF_VARIANT;
    case VT_DISPATCH: return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_UNKNOWN: return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    default: return FADF_HAVEVARTYPE;
  }
}

// A dimension without elements makes the whole count 0, so loops over the elements do nothing.
size_t elementCount(SAFEARRAY* psa) {
  size_t n = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) n *= psa->rgsabound[d].cElements;
  return n;
}

// The element's address for indices given first dimension first; the
// first dimension varies fastest. Null when an index is out of bounds.
char* elementAt(SAFEARRAY* psa, const LONG* idx) {
  // With zero lower bounds and dimensions of 2 and 3 elements, indices {1, 2} give 1*1 + 2*2 = 5,
  // the last of six. The bounds are stored last dimension first, hence the reversed subscript.
  size_t offset = 0, stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - 1 - d];
    LONG rel = idx[d] - b.lLbound;
    // The sign is tested before the cast, which would turn a negative distance into a large
    // unsigned number.
    if (rel < 0 || static_cast<ULONG>(rel) >= b.cElements) return nullptr;
    offset += static_cast<size_t>(rel) * stride;
    stride *= b.cElements;
  }
  return static_cast<char*>(psa->pvData) + offset * psa->cbElements;
}

// Releases what the element owns and leaves it empty, so the slot can be filled again or cleared
// twice without a double release.
void clearElement(VARTYPE vt, void* p) {
  switch (vt) {
    case VT_BSTR: SysFreeString(*static_cast<BSTR*>(p)); *static_cast<BSTR*>(p) = nullptr; break;
    case VT_VARIANT: VariantClear(static_cast<VARIANT*>(p)); break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (*static_cast<IUnknown**>(p)) (*static_cast<IUnknown**>(p))->Release();
      *static_cast<IUnknown**>(p) = nullptr;
      break;
    default: break;
  }
}

// Copies one element into place (dest already cleared).
HRESULT copyElement(VARTYPE vt, void* dest, const void* src) {
  switch (vt) {
    case VT_BSTR: {
      // Copies by stored length rather than up to a null, so a BSTR with embedded nulls stays
      // whole.
      BSTR s = *static_cast<BSTR const*>(src);
      *static_cast<BSTR*>(dest) = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
      return S_OK;
    }
    case VT_VARIANT:
      // VariantCopy clears its destination first. The target may be raw memory from a
      // SafeArrayGetElement caller, so it is made a valid empty VARIANT beforehand.
      VariantInit(static_cast<VARIANT*>(dest));
      return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      IUnknown* u = *static_cast<IUnknown* const*>(src);
      if (u) u->AddRef();
      *static_cast<IUnknown**>(dest) = u;
      return S_OK;
    }
    default:
      std::memcpy(dest, src, elementSize(vt));
      return S_OK;
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG size = elementSize(vt);
  if (!size || cDims == 0 || cDims > 64 || !rgsabound) return nullptr;
  size_t total = 1;
  for (UINT d = 0; d < cDims; ++d) {
    // Dividing instead of multiplying keeps the test itself from overflowing: passing it means the
    // byte size so far is at most SIZE_MAX / 2. An empty dimension skips the division by zero and
    // makes the total 0.
    if (rgsabound[d].cElements && total > (SIZE_MAX / 2) / rgsabound[d].cElements / size)
      return nullptr;
    total *= rgsabound[d].cElements;
  }
  // SAFEARRAY already contains one bound, so three dimensions need room for two more.
  size_t descriptor = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  char* block = static_cast<char*>(std::calloc(1, kPrefix + descriptor));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  reinterpret_cast<Prefix*>(block)->vt = vt;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = featuresOf(vt);
  psa->cbElements = size;
  // The caller's bounds are the first dimension first; they are kept last first.
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[cDims - 1 - d] = rgsabound[d];
  // An empty array still gets one element's space, so a null pointer here can only mean failure.
  // Zeroed memory reads as null strings, null interfaces and VT_EMPTY variants, which lets
  // SafeArrayDestroy clear elements that were never set.
  psa->pvData = std::calloc(total ? total : 1, size);
  if (!psa->pvData) {
    std::free(block);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  // The bound structure takes the count first and the lower bound second, the reverse of this
  // function's parameters.
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is refused before anything is released, so it stays fully usable and can be
  // destroyed after the last unlock.
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  VARTYPE vt = vartypeOf(psa);
  size_t n = elementCount(psa);
  for (size_t i = 0; i < n; ++i) clearElement(vt, static_cast<char*>(psa->pvData) + i * psa->cbElements);
  std::free(psa->pvData);
  // The allocation starts at the prefix, not at the descriptor, so that is the address to free.
  std::free(reinterpret_cast<char*>(psa) - kPrefix);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
  // Turns the stored bounds back to first dimension first, the order SafeArrayCreate expects;
  // passed as stored, the copy's dimensions would be swapped.
  for (USHORT d = 0; d < psa->cDims; ++d) bounds[d] = psa->rgsabound[psa->cDims - 1 - d];
  VARTYPE vt = vartypeOf(psa);
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds.data());
  if (!copy) return E_OUTOFMEMORY;
  size_t n = elementCount(psa);
  // Both arrays have the same shape, so a flat walk pairs equal indices. The copy starts with a
  // lock count of zero, whatever the source has.
  for (size_t i = 0; i < n; ++i)
    copyElement(vt, static_cast<char*>(copy->pvData) + i * psa->cbElements,
                static_cast<char*>(psa->pvData) + i * psa->cbElements);
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* pl) {
  if (!psa || !pl) return E_INVALIDARG;
  // Dimensions are numbered from 1 and stored in reverse: of three, dimension 1 is rgsabound[2]
  // and dimension 3 is rgsabound[0].
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *pl = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* pl) {
  if (!psa || !pl) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive: lower bound 1 with 5 elements gives 5. An empty dimension gives
  // one less than its lower bound, such as -1 for 0.
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *pl = b.lLbound + static_cast<LONG>(b.cElements) - 1;
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = vartypeOf(psa);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  char* e = elementAt(psa, rgIndices);
  if (!e) return DISP_E_BADINDEX;
  // The caller owns the copy and must free the string, clear the variant or release the interface.
  // Whatever pv held before is overwritten without being released.
  return copyElement(vartypeOf(psa), pv, e);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  char* e = elementAt(psa, rgIndices);
  // Checked before the old element is cleared, so a bad index changes nothing.
  if (!e) return DISP_E_BADINDEX;
  VARTYPE vt = vartypeOf(psa);
  clearElement(vt, e);
  // A BSTR element is given as the string itself, not its address.
  if (vt == VT_BSTR) {
    BSTR s = static_cast<BSTR>(pv);
    *reinterpret_cast<BSTR*>(e) = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
    return S_OK;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    // Interfaces, like strings, are passed as the pointer itself; null is accepted and stores an
    // empty element. The array takes its own reference and the caller keeps its own.
    auto* u = static_cast<IUnknown*>(pv);
    if (u) u->AddRef();
    *reinterpret_cast<IUnknown**>(e) = u;
    return S_OK;
  }
  if (!pv) return E_INVALIDARG;
  return copyElement(vt, e, pv);
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // Locks only count, and they nest: SafeArrayDestroy refuses until each has been undone.
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // An unlock too many is reported, since decrementing an unsigned zero would wrap and leave the
  // array locked.
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // The lock keeps SafeArrayDestroy from freeing the elements while the caller holds the raw
  // pointer, so each successful call needs one SafeArrayUnaccessData.
  SafeArrayLock(psa);
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }
