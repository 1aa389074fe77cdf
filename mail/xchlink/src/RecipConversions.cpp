/*
 * Builds address-list entries from Simple MAPI recipients and recipients from address-list
 * entries. Going in, a recipient becomes a copy of its cached entry, a two-value entry with just a
 * name, or a five-value entry whose last place waits for an entry id. Coming back, converted
 * entries are added to the ADRINFO cache, where a later call can find them by name. The values of
 * an entry are one block with its texts and id attached through MAPIAllocateMore, so freeing the
 * block frees them too. The cache lock is held while a found cache entry is in use.
 */
#include "RecipConversions.h"

#include <strings.h>

#include <cstring>

#include "Build.h"
#include "XchState.h"

namespace xch {
namespace {

// Copies a text onto a block.
HRESULT textOn(const std::string& text, void* block, LPSTR& out) {
  // One byte more than the text for its terminator. The copy belongs to block, which must itself
  // come from the MAPI allocator, and must not be freed alone.
  HRESULT hr = MAPIAllocateMore(ULONG(text.size() + 1), block, reinterpret_cast<LPVOID*>(&out));
  if (SUCCEEDED(hr)) std::memcpy(out, text.c_str(), text.size() + 1);
  return hr;
}

// Overwrites the entry's pointer without freeing what it held, so a caller that reuses an entry
// must keep the old block itself. On failure the entry is left as it was.
HRESULT valuesBlock(ULONG count, ADRENTRY& entry) {
  LPSPropValue values = nullptr;
  HRESULT hr = allocateBuffer(ULONG(count * sizeof(SPropValue)), reinterpret_cast<LPVOID*>(&values));
  if (FAILED(hr)) return hr;
  // Zeroed so that texts not yet copied are null pointers if a later allocation fails.
  std::memset(values, 0, count * sizeof(SPropValue));
  entry.rgPropVals = values;
  entry.cValues = count;
  return S_OK;
}

// Does not look at the tag: the property passed must be a string one. A missing property and a
// null text both give "".
const char* textOf(const SPropValue* v) { return v && v->Value.lpszA ? v->Value.lpszA : ""; }

std::string withoutType(const std::string& address) {
  size_t colon = address.find(':');
  return colon == std::string::npos ? address : address.substr(colon + 1);
}

}  // namespace

// Only the first colon counts: "INTERNET:ann" gives "SMTP" and "ann" when internetIsSmtp is set,
// and "a:b:c" gives "a" and "b:c". The text must not be the same string as type, which is written
// before the address is cut out.
void splitAddress(const std::string& text, std::string& type, std::string& address, bool internetIsSmtp) {
  size_t colon = text.find(':');
  type = colon == std::string::npos ? defaultAddressType() : text.substr(0, colon);
  address = colon == std::string::npos ? text : text.substr(colon + 1);
  if (internetIsSmtp && strcasecmp(type.c_str(), "INTERNET") == 0) type = "SMTP";
}

// With only two values there is no place for an entry id, so HrCreateOneOff passes over such an
// entry.
HRESULT entryWithName(ADRENTRY& entry, const std::string& name) {
  HRESULT hr = valuesBlock(2, entry);
  if (FAILED(hr)) return hr;
  entry.rgPropVals[0].ulPropTag = PR_DISPLAY_NAME;
  entry.rgPropVals[1].ulPropTag = PR_RECIPIENT_TYPE;
  entry.rgPropVals[1].Value.l = MAPI_TO;
  return textOn(name, entry.rgPropVals, entry.rgPropVals[0].Value.lpszA);
}

HRESULT entryWithAddress(ADRENTRY& entry, const std::string& name, const std::string& type,
                         const std::string& address) {
  HRESULT hr = valuesBlock(5, entry);
  if (FAILED(hr)) return hr;
  LPSPropValue v = entry.rgPropVals;
  v[0].ulPropTag = PR_DISPLAY_NAME;
  v[1].ulPropTag = PR_RECIPIENT_TYPE;
  v[1].Value.l = MAPI_TO;
  v[2].ulPropTag = PR_ADDRTYPE;
  v[3].ulPropTag = PR_EMAIL_ADDRESS;
  // The index matters: HrCreateOneOff and HrResolveExactAddrList look for PR_NULL at index 4 and
  // write the entry id there.
  v[4].ulPropTag = PR_NULL;  // the place of the entry id to come
  // On failure the block stays in the entry with what was copied so far, and the caller frees it
  // from there.
  if (FAILED(hr = textOn(name, v, v[0].Value.lpszA))) return hr;
  if (FAILED(hr = textOn(type, v, v[2].Value.lpszA))) return hr;
  return textOn(address, v, v[3].Value.lpszA);
}

// Copies the texts and the id, so the entry stays valid after the cache lock is released. Index 4
// already holds PR_ENTRYID here, so no one-off id is made for it.
HRESULT HrFillADRENTYRwithADRINFO(const ADRINFO& info, ADRENTRY& entry) {
  XLOG(DBG_ERROR, "xchlink:HrFillADRENTYRwithADRINFO(E)\r\n");
  HRESULT hr = valuesBlock(6, entry);
  if (FAILED(hr)) {
    XLOG(DBG_ERROR, "xchlink:HrFillADRENTYRwithADRINFO(XE1)\r\n");
    return hr;
  }
  LPSPropValue v = entry.rgPropVals;
  v[0].ulPropTag = PR_DISPLAY_NAME;
  v[1].ulPropTag = PR_RECIPIENT_TYPE;
  v[1].Value.l = LONG(info.recipientType);
  v[2].ulPropTag = PR_ADDRTYPE;
  v[3].ulPropTag = PR_EMAIL_ADDRESS;
  v[4].ulPropTag = PR_ENTRYID;
  v[4].Value.bin.cb = info.entryIdSize;
  v[5].ulPropTag = PR_DISPLAY_TYPE;
  v[5].Value.l = LONG(info.displayType);
  if (FAILED(hr = textOn(info.displayName, v, v[0].Value.lpszA)) ||
      FAILED(hr = textOn(info.addressType, v, v[2].Value.lpszA)) ||
      FAILED(hr = textOn(info.emailAddress, v, v[3].Value.lpszA)) ||
      FAILED(hr = MAPIAllocateMore(info.entryIdSize, v, reinterpret_cast<LPVOID*>(&v[4].Value.bin.lpb)))) {
    XLOG(DBG_ERROR, "xchlink:HrFillADRENTYRwithADRINFO(XE2)\r\n");
    return hr;
  }
  // With a size of 0 the source pointer may be null, so nothing is copied.
  if (info.entryIdSize) std::memcpy(v[4].Value.bin.lpb, info.entryId, info.entryIdSize);
  XLOG(DBG_ERROR, "xchlink:HrFillADRENTYRwithADRINFO(X)\r\n");
  return S_OK;
}

HRESULT HrGetLPADRLISTxxx(ULONG count, const MapiRecipDesc* recips, LPADRLIST* out, ULONG** given) {
  *out = nullptr;
  if (given) *given = nullptr;
  LPADRLIST list = nullptr;
  HRESULT hr = allocateBuffer(ULONG(CbNewADRLIST(count)), reinterpret_cast<LPVOID*>(&list));
  if (FAILED(hr)) return hr;
  // Entries not yet filled have no values and a null pointer, so a list returned after a failure
  // can still be walked and freed.
  std::memset(list, 0, CbNewADRLIST(count));
  list->cEntries = count;
  *out = list;
  if (given) {
    // Room for at least one flag, so a count of 0 does not ask for an empty block.
    hr = allocateBuffer(ULONG(sizeof(ULONG) * (count ? count : 1)), reinterpret_cast<LPVOID*>(given));
    if (FAILED(hr)) return hr;
    std::memset(*given, 0, sizeof(ULONG) * count);
  }
  for (ULONG i = 0; i < count && recips; ++i) {
    std::string name = recips[i].lpszName ? recips[i].lpszName : "";
    std::string text = recips[i].lpszAddress ? recips[i].lpszAddress : "";
    std::string type, address;
    splitAddress(text, type, address, true);
    {
      // A cached entry of the name serves, unless the recipient names
      // another address: the address given is the one the mail goes to.
      std::lock_guard<std::recursive_mutex> hold(adrInfoLock());
      // The found pointer is used only inside this scope, under the lock. The given address is
      // compared without its type and without regard to case, so "SMTP:Ann" is compared as "Ann".
      const ADRINFO* cached = FindADRINFOCache(name.c_str(), FindBy::Name);
      if (cached && (text.empty() || strcasecmp(cached->emailAddress, address.c_str()) == 0)) {
        if (FAILED(hr = HrFillADRENTYRwithADRINFO(*cached, list->aEntries[i]))) return hr;
        XLOG(DBG_ERROR, "xchlink:HrGetLPADRLISTxxx pae n=[%s], type=[%s] a=[%s]\r\n", name.c_str(),
             cached->addressType, cached->emailAddress);
        continue;
      }
    }
    if (text.empty()) {
      hr = entryWithName(list->aEntries[i], name);
    } else {
      hr = entryWithAddress(list->aEntries[i], name, type, address);
      // Cached entries keep 0 because they bring their own entry id, and name-only entries because
      // there is no address to build one from.
      if (given) (*given)[i] = 1;
    }
    if (FAILED(hr)) return hr;
    XLOG(DBG_ERROR, "xchlink:HrGetLPADRLISTxxx pae n=[%s], type=[%s] a=[%s]\r\n", name.c_str(), type.c_str(),
         address.c_str());
  }
  return S_OK;
}

// The recipients and their texts are one block, which the caller frees with a single
// MAPIFreeBuffer.
HRESULT HrGetMapiRecipDescxxx(const ADRLIST* list, lpMapiRecipDesc* out, ULONG* count) {
  *out = nullptr;
  *count = 0;
  ULONG rows = list ? list->cEntries : 0;
  XLOG(DBG_ERROR, "XCHLINK:HrGetMapiRecipDescxxx(E) nRows=%d \r\n", int(rows));
  if (rows == 0) return S_OK;
  lpMapiRecipDesc block = nullptr;
  HRESULT hr = allocateBuffer(ULONG(rows * sizeof(MapiRecipDesc)), reinterpret_cast<LPVOID*>(&block));
  if (FAILED(hr)) return hr;
  std::memset(block, 0, rows * sizeof(MapiRecipDesc));
  ULONG done = 0;
  for (; done < rows; ++done) {
    const ADRENTRY& entry = list->aEntries[done];
    const SPropValue *name = nullptr, *type = nullptr, *email = nullptr, *id = nullptr;
    ULONG recipientType = MAPI_TO, displayType = 0, flags = 0;
    // Values are found by tag, so their order in the entry is free; if a tag occurs twice, the
    // later one counts.
    for (ULONG k = 0; k < entry.cValues; ++k) {
      const SPropValue& v = entry.rgPropVals[k];
      switch (v.ulPropTag) {
        case PR_RECIPIENT_TYPE: recipientType = ULONG(v.Value.l); break;
        case PR_OBJECT_TYPE:
          if (v.Value.l & MAPI_DISTLIST) flags |= 2;
          break;
        case PR_ENTRYID: id = &v; break;
        case PR_DISPLAY_NAME: name = &v; break;
        case PR_ADDRTYPE:
          type = &v;
          // The flags add up: a type of "SMTP" gives 4 + 8 = 12, "MS" gives 0, and a distribution
          // list adds 2. An entry without PR_ADDRTYPE gets neither 4 nor 8.
          if (strcasecmp(textOf(&v), "MS") != 0) flags |= 4;
          if (strcasecmp(textOf(&v), "SMTP") == 0) flags |= 8;
          break;
        case PR_EMAIL_ADDRESS: email = &v; break;
        case PR_DISPLAY_TYPE: displayType = ULONG(v.Value.l); break;
      }
    }
    // Stopping here, not skipping, keeps block[k] the counterpart of list entry k.
    if (!name || !id) break;
    MapiRecipDesc& r = block[done];
    r.ulReserved = flags;
    std::string address = textOf(email);
    // An address that already has a colon is kept; otherwise "SMTP" and "ann" become "SMTP:ann".
    if (address.find(':') == std::string::npos)
      address = std::string(type ? textOf(type) : defaultAddressType()) + ":" + address;
    if (FAILED(hr = textOn(textOf(name), block, r.lpszName)) || FAILED(hr = textOn(address, block, r.lpszAddress))) {
      MAPIFreeBuffer(block);
      return hr;
    }
    // The cache gets the address without its type because HrGetLPADRLISTxxx compares it with the
    // part after the colon.
    AddToADRINFOCache(textOf(name), withoutType(textOf(email)).c_str(), type ? textOf(type) : defaultAddressType(),
                      id->Value.bin.cb, id->Value.bin.lpb, recipientType, displayType, flags);
  }
  // Success with a null block and a count of 0 is possible, so callers must look at the count.
  if (done == 0) {
    MAPIFreeBuffer(block);
    return S_OK;
  }
  *out = block;
  *count = done;
  return S_OK;
}

}  // namespace xch
