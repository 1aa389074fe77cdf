// The session manager's address operations: the address dialog, resolving
// names, one-off entries and the exact validation of names and addresses.
#include <strings.h>

#include <cstring>

#include "KvMAPIResMgr.h"
#include "MapiTrace.h"
#include "RecipConversions.h"
#include "XchState.h"

namespace xch {
namespace {

// The most rows asked for in one QueryRows call; larger tables are read in several rounds.
constexpr LONG kRowsAtOnce = 500;

SizedSPropTagArray(6, kAddressColumns) = {6, {PR_DISPLAY_NAME, PR_ADDRTYPE, PR_EMAIL_ADDRESS, PR_ENTRYID,
                                              PR_OBJECT_TYPE, PR_DISPLAY_TYPE}};
// The same six tags as kAddressColumns in another order, with the e-mail address first.
SizedSPropTagArray(6, kResolveColumns) = {6, {PR_EMAIL_ADDRESS, PR_ADDRTYPE, PR_DISPLAY_NAME, PR_ENTRYID,
                                              PR_OBJECT_TYPE, PR_DISPLAY_TYPE}};

// SizedSPropTagArray declares a separate struct type with the layout of SPropTagArray, hence the
// cast. The const is dropped because the MAPI calls take a plain pointer.
LPSPropTagArray tags(const void* array) { return reinterpret_cast<LPSPropTagArray>(const_cast<void*>(array)); }

// Null when the entry lacks the tag. The type is part of the match, so a property stored as
// PT_ERROR is not found under its normal tag.
const SPropValue* valueOf(const ADRENTRY& entry, ULONG tag) {
  return PpropFindProp(entry.rgPropVals, entry.cValues, tag);
}

// Returns a copy, so the text outlives the property block it came from.
std::string textOf(const SPropValue* v) { return v && v->Value.lpszA ? v->Value.lpszA : ""; }

// An address as "type:address": the e-mail address when it holds a colon,
// else the type (the default one when none) and the address.
std::string typedAddress(const std::string& type, const std::string& email) {
  if (email.find(':') != std::string::npos) return email;
  return (type.empty() ? std::string(defaultAddressType()) : type) + ":" + email;
}

// A given address in the same form: one without a type is of the default
// type, as the validation's entries take it.
std::string givenAddress(LPSTR* addresses, ULONG i) {
  // A null address becomes the default type, a colon and nothing after it.
  return typedAddress("", addresses[i] ? addresses[i] : "");
}

// A result of 0 means settled, and anything else keeps the search going.
bool anyLeft(ULONG count, const ULONG* results) {
  for (ULONG i = 0; i < count; ++i)
    if (results[i]) return true;
  return false;
}

}  // namespace

// The list is both input and output. A list passed in is resolved and given its columns before the
// dialog opens, and what the dialog leaves in *list gets its columns afterwards. The address book
// is released on each path once it has been obtained.
HRESULT KvMAPIResMgr::HrAddress(ULONG_PTR parent, LPADRLIST* list, LPSTR caption) {
  LPADRBOOK book = nullptr;
  HRESULT hr = GetAddressBook(&book);
  if (FAILED(hr)) return hr;
  // The titles and components are parallel arrays that need cDestFields elements, here one. They
  // can live on the stack because the dialog is modal and Address returns only when it is closed.
  LPSTR titles[1] = {const_cast<LPSTR>(destinationTitle())};
  ULONG components[1] = {MAPI_TO};
  ADRPARM params{};
  params.ulFlags = DIALOG_MODAL;
  params.lpszCaption = caption;
  params.lpszNewEntryTitle = const_cast<LPSTR>(newEntryTitle());
  params.lpszDestWellsTitle = const_cast<LPSTR>("");
  params.cDestFields = 1;
  params.nDestFieldFocus = 0;
  params.lppszDestTitles = titles;
  params.lpulDestComps = components;
  XLOG(DBG_ERROR, "mapires:HrAddress calling IAdrBook:Address(E)\r\n");
  if (*list) {
    // Without MAPI_DIALOG the user is not asked about names. A failure returns before the address
    // dialog is shown.
    hr = book->ResolveName(0, 0, const_cast<LPSTR>("HERE"), *list);
    if (FAILED(hr)) {
      logMapiFailure("mapires::HrAddress 1", hr, book);
      book->Release();
      return hr;
    }
    // A failure here is only logged; hr is set anew by Address below.
    if (FAILED(hr = book->PrepareRecips(0, tags(&kAddressColumns), *list)))
      logMapiFailure("mapires::HrAddress 2", hr, book);
    traceAdrList(*list);
  }
  // Address takes the window by pointer, so it gets a local copy.
  ULONG_PTR window = parent;
  hr = book->Address(&window, &params, list);
  if (FAILED(hr)) {
    // A cancelled dialog also comes here: logMapiFailure keeps it out of the log, but the caller
    // still receives MAPI_E_USER_CANCEL.
    logMapiFailure("mapires::HrAddress 3", hr, book);
  } else if (*list && FAILED(hr = book->PrepareRecips(0, tags(&kAddressColumns), *list))) {
    // Run again because the dialog can add entries that lack the wanted columns; *list can also
    // still be null.
    logMapiFailure("mapires::HrAddress 4", hr, book);
  }
  book->Release();
  return hr;
}

HRESULT KvMAPIResMgr::HrResolveName(LPADRLIST list, BOOL dialog) {
  XLOG(DBG_ERROR, "mapires:HrResolveName(E)\r\n");
  LPADRBOOK book = nullptr;
  HRESULT hr = GetAddressBook(&book);
  if (FAILED(hr)) return hr;
  hr = book->ResolveName(0, dialog ? MAPI_DIALOG : 0, nullptr, list);
  if (FAILED(hr)) logMapiFailure("mapires::HrResolveName", hr, book);
  // Runs even when ResolveName failed, since some entries may have been resolved and need their
  // columns. The first failure is the one returned.
  HRESULT prepared = book->PrepareRecips(0, tags(&kResolveColumns), list);
  if (FAILED(prepared)) logMapiFailure("mapires::HrResolveName PrepareRecips", prepared, book);
  if (SUCCEEDED(hr)) hr = prepared;
  book->Release();
  XLOG(DBG_ERROR, "mapires:HrResolveName(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Gives an entry id to the entries HrGetLPADRLISTxxx flagged with 1. The flags run parallel to the
// list, and null flags mean that no id is made. A failure ends the loop, but entries done before
// it keep their ids.
HRESULT KvMAPIResMgr::HrCreateOneOff(LPADRLIST list, const ULONG* addressGiven) {
  XLOG(DBG_ERROR, "mapires:HrCreateOneOff(E)\r\n");
  HRESULT hr = S_OK;
  // Resolving first can already supply ids; the test of index 4 below then decides which entries
  // still need one.
  if (type4Session_ && FAILED(hr = HrResolveName(list, FALSE))) return hr;
  LPADRBOOK book = nullptr;
  if (FAILED(hr = GetAddressBook(&book))) return hr;
  for (ULONG i = 0; i < list->cEntries; ++i) {
    ADRENTRY& entry = list->aEntries[i];
    // Only the five-value form of entryWithAddress passes: a flag of 1 and PR_NULL still at index
    // 4. Cached, name-only and already completed entries are left alone.
    if (!addressGiven || addressGiven[i] != 1 || entry.cValues < 5 || entry.rgPropVals[4].ulPropTag != PR_NULL)
      continue;
    // Copied into strings because CreateOneOff takes pointers to non-const text.
    std::string name = textOf(valueOf(entry, PR_DISPLAY_NAME)), type = textOf(valueOf(entry, PR_ADDRTYPE)),
                address = textOf(valueOf(entry, PR_EMAIL_ADDRESS));
    XLOG(DBG_ERROR, "mapires:HrCreateOneOff %d:  n=[%s], t=[%s], a=[%s]\r\n", int(i), name.c_str(), type.c_str(),
         address.c_str());
    ULONG cb = 0;
    LPENTRYID id = nullptr;
    hr = book->CreateOneOff(name.data(), type.data(), address.data(), 0, &cb, &id);
    if (FAILED(hr)) {
      logMapiFailure("mapires::HrCreateOneOff 1", hr, book);
      break;
    }
    SPropValue& slot = entry.rgPropVals[4];
    // CreateOneOff returns the id in its own buffer. The copy is attached to the entry's values
    // and goes when they are freed, so the original is freed below on success and failure alike.
    hr = MAPIAllocateMore(cb, entry.rgPropVals, reinterpret_cast<LPVOID*>(&slot.Value.bin.lpb));
    if (SUCCEEDED(hr)) {
      std::memcpy(slot.Value.bin.lpb, id, cb);
      slot.Value.bin.cb = cb;
      // The tag changes last, so the place reads as PR_NULL until the bytes are there.
      slot.ulPropTag = PR_ENTRYID;
    }
    MAPIFreeBuffer(id);
    if (FAILED(hr)) break;
  }
  book->Release();
  XLOG(DBG_ERROR, "mapires:HrCreateOneOff(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// The names, addresses and results are parallel to the list. Success does not mean that all were
// found: the caller must read results, where 0 is a match.
HRESULT KvMAPIResMgr::HrValidateNameAddressList(ULONG count, LPSTR* names, LPSTR* addresses, LPADRLIST list,
                                                ULONG* results) {
  XLOG(DBG_ERROR, "mapires:HrValidateNameAddrList(E)\r\n");
  LPADRBOOK book = nullptr;
  HRESULT hr = GetAddressBook(&book);
  if (SUCCEEDED(hr)) {
    hr = HrResolveExactAddrList(book, count, names, addresses, list, results);
    if (SUCCEEDED(hr)) {
      // Entries replaced during the search hold just five values, so the full set of columns is
      // asked for again.
      hr = book->PrepareRecips(0, tags(&kResolveColumns), list);
      traceAdrList(list);
    }
    book->Release();
  }
  XLOG(DBG_ERROR, "mapires:HrValidateNameAddressList(X) 0x%lx\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Works in two passes. ResolveName handles the list first and each entry is judged against the
// address given; whatever is left is then searched by display name in the containers of the search
// path. A result is 0 for a match, 1 for no entry id and 2 for an entry id with another address.
// Results at or beyond list->cEntries are not written, yet they are read, so the caller must set
// them beforehand.
HRESULT KvMAPIResMgr::HrResolveExactAddrList(LPADRBOOK book, ULONG count, LPSTR* names, LPSTR* addresses,
                                             LPADRLIST list, ULONG* results) {
  HRESULT hr = book->ResolveName(0, 0, const_cast<LPSTR>("RESOLVE THIS PLEASE"), list);
  // Judged before hr is looked at, because ResolveName can fail over one name and still have
  // resolved others.
  for (ULONG i = 0; i < count && i < list->cEntries; ++i) {
    const ADRENTRY& entry = list->aEntries[i];
    std::string type = textOf(valueOf(entry, PR_ADDRTYPE)), email = textOf(valueOf(entry, PR_EMAIL_ADDRESS));
    // If "SMTP:ann" was given and the entry found has type "SMTP" and address "bob", the result is
    // 2. Case is ignored.
    if (valueOf(entry, PR_ENTRYID))
      results[i] = strcasecmp(typedAddress(type, email).c_str(), givenAddress(addresses, i).c_str()) == 0 ? 0 : 2;
    else
      results[i] = 1;
    XLOG(32, "mapires:HrResolveExact...found names to be n=[%s], t=[%s], a=[%s], f=[%d]\r\n",
         textOf(valueOf(entry, PR_DISPLAY_NAME)).c_str(), type.c_str(), email.c_str(), int(results[i]));
  }
  if (FAILED(hr)) {
    logMapiFailure("KvMAPIResMgr::HrResolveExactAddrList", hr, book);
    // Names that are unknown or ambiguous are answers (results 1 and 2),
    // not a failure of the validation: the containers are searched.
    if (hr != MAPI_E_AMBIGUOUS_RECIP && hr != MAPI_E_NOT_FOUND) return hr;
    hr = S_OK;
  }
  // With all entries matched, no container is opened.
  if (!anyLeft(count, results)) return hr;

  LPSRowSet path = nullptr;
  hr = book->GetSearchPath(0, &path);
  // Tests the path itself, so a call that succeeds without giving one still ends in an error.
  if (!path) {
    XLOG(DBG_ERROR, "KvMAPIResMgr::HrResolveExact...ERROR: No search path?\r\n");
    return FAILED(hr) ? hr : MAPI_E_NOT_FOUND;
  }
  bool stop = false;
  // Containers are taken in search path order, and the loop ends as soon as nothing is left to
  // find.
  for (ULONG c = 0; c < path->cRows && !stop && anyLeft(count, results); ++c) {
    const SPropValue* id = PpropFindProp(path->aRow[c].lpProps, path->aRow[c].cValues, PR_ENTRYID);
    if (!id) break;
    ULONG type = 0;
    LPABCONT container = nullptr;
    // With MAPI_DEFERRED_ERRORS a failure to open may surface only in a later call on the
    // container, so the calls below check their results too.
    hr = book->OpenEntry(id->Value.bin.cb, reinterpret_cast<LPENTRYID>(id->Value.bin.lpb), nullptr,
                         MAPI_DEFERRED_ERRORS, &type, reinterpret_cast<LPUNKNOWN*>(&container));
    if (FAILED(hr)) {
      logMapiFailure("KvMAPIResMgr::HrResolveExactAddrList-OpenEntry(IABContainer)", hr, book);
      break;
    }
    traceObject(container, nullptr);
    // The pointer was requested as a container, but OpenEntry reports the real object type;
    // anything else is released and skipped.
    if (type != MAPI_ABCONT) {
      container->Release();
      continue;
    }
    LPMAPITABLE table = nullptr;
    // The table supplies only names and ids; the address is read from the opened entry once a name
    // matches.
    SizedSPropTagArray(2, columns) = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
    ULONG rowCount = 0;
    // The first failing step sets stop, keeps its hr and leaves rowCount at 0. The table may still
    // be null then, hence the test before its Release.
    if (FAILED(hr = container->GetContentsTable(MAPI_DEFERRED_ERRORS, &table))) {
      logMapiFailure("KvMAPIResMgr::HrResolveExactAddrList-GetContentsTable", hr, container);
      stop = true;
    } else if (FAILED(hr = table->SetColumns(tags(&columns), 0))) {
      logMapiFailure("KvMAPIResMgr::HrResolveExact... SetColumn 1", hr, table);
      stop = true;
    } else if (FAILED(hr = table->GetRowCount(0, &rowCount))) {
      logMapiFailure("KvMAPIResMgr::HrResolveExact... GetRowCount", hr, table);
      stop = true;
    }
    XLOG(32, "nRows = %lu\r\n", static_cast<unsigned long>(rowCount));
    // Advances by the rows actually returned: 1200 rows could come as 500, 500 and 200.
    for (ULONG read = 0; !stop && read < rowCount && anyLeft(count, results);) {
      LPSRowSet rows = nullptr;
      if (FAILED(hr = table->QueryRows(kRowsAtOnce, 0, &rows))) {
        logMapiFailure("KvMAPIResMgr::HrResolveExact...QueryRows", hr, table);
        stop = true;
        break;
      }
      if (rows->cRows == 0) {  // fewer rows than counted: nothing more to read
        FreeProws(rows);
        break;
      }
      read += rows->cRows;
      for (ULONG i = 0; i < count && i < list->cEntries && !stop; ++i) {
        if (!results[i]) continue;
        for (ULONG r = 0; r < rows->cRows && !stop; ++r) {
          const SRow& row = rows->aRow[r];
          const SPropValue* name = PpropFindProp(row.lpProps, row.cValues, PR_DISPLAY_NAME);
          const SPropValue* rowId = PpropFindProp(row.lpProps, row.cValues, PR_ENTRYID);
          // The name must match in full, apart from case. Comparing it first avoids opening an
          // entry for each row.
          if (!name || !rowId || strcasecmp(textOf(name).c_str(), names[i] ? names[i] : "") != 0) continue;
          LPMAILUSER user = nullptr;
          ULONG userType = 0;
          hr = book->OpenEntry(rowId->Value.bin.cb, reinterpret_cast<LPENTRYID>(rowId->Value.bin.lpb), nullptr, 0,
                               &userType, reinterpret_cast<LPUNKNOWN*>(&user));
          if (FAILED(hr)) {
            logMapiFailure("KvMAPIResMgr::HrResolveExact...OpenEntry for Address info.", hr, book);
            stop = true;
            break;
          }
          SizedSPropTagArray(2, wanted) = {2, {PR_ADDRTYPE, PR_EMAIL_ADDRESS}};
          ULONG n = 0;
          LPSPropValue values = nullptr;
          hr = user->GetProps(tags(&wanted), 0, &n, &values);
          // Logged before the Release because logMapiFailure asks the object for its last error.
          if (FAILED(hr)) logMapiFailure("KvMAPIResMgr::HrResolveExact...GetProps for an address entry.", hr, user);
          user->Release();
          if (FAILED(hr)) {
            stop = true;
            break;
          }
          // GetProps answers in the order asked, type at 0 and address at 1. A property it could
          // not read comes back with PT_ERROR in its tag while the call itself does not fail, so
          // the tag must be tested before the text is used.
          if (values[1].ulPropTag != PR_EMAIL_ADDRESS) {
            XLOG(DBG_ERROR, "KvMAPIResMgr::HrResolveExact...match name %s, but no address??\r\n", names[i]);
            MAPIFreeBuffer(values);
            stop = true;
            break;
          }
          std::string rowType = values[0].ulPropTag == PR_ADDRTYPE ? textOf(&values[0]) : "";
          std::string rowEmail = textOf(&values[1]);
          MAPIFreeBuffer(values);
          // Several rows can share a display name, so a different address moves on to the next
          // row.
          if (strcasecmp(typedAddress(rowType, rowEmail).c_str(), givenAddress(addresses, i).c_str()) != 0) continue;
          ADRENTRY& entry = list->aEntries[i];
          bool placeHolder = entry.cValues >= 5 && entry.rgPropVals[4].ulPropTag == PR_NULL;
          // An entry without an id already holds the right name and address, so only its empty
          // place is filled. An entry resolved to another address, or one without that place, is
          // rebuilt from the row.
          if (results[i] == 1 && placeHolder) {
            SPropValue& slot = entry.rgPropVals[4];
            hr = MAPIAllocateMore(rowId->Value.bin.cb, entry.rgPropVals, reinterpret_cast<LPVOID*>(&slot.Value.bin.lpb));
            if (SUCCEEDED(hr)) {
              std::memcpy(slot.Value.bin.lpb, rowId->Value.bin.lpb, rowId->Value.bin.cb);
              slot.Value.bin.cb = rowId->Value.bin.cb;
              slot.ulPropTag = PR_ENTRYID;
            }
          } else {
            LPSPropValue old = entry.rgPropVals;
            ULONG oldCount = entry.cValues;
            // Cleared so that, if entryWithAddress fails before it has a block, the MAPIFreeBuffer
            // below gets null and not the old values.
            entry.rgPropVals = nullptr;
            hr = entryWithAddress(entry, names[i] ? names[i] : "", rowType, rowEmail);
            LPSPropValue v = entry.rgPropVals;
            if (SUCCEEDED(hr))
              hr = MAPIAllocateMore(rowId->Value.bin.cb, v, reinterpret_cast<LPVOID*>(&v[4].Value.bin.lpb));
            if (SUCCEEDED(hr)) {
              std::memcpy(v[4].Value.bin.lpb, rowId->Value.bin.lpb, rowId->Value.bin.cb);
              v[4].Value.bin.cb = rowId->Value.bin.cb;
              v[4].ulPropTag = PR_ENTRYID;
              // The old values are freed only once the new entry is complete; on failure they are
              // put back, so the list stays usable.
              MAPIFreeBuffer(old);
            } else {
              MAPIFreeBuffer(entry.rgPropVals);
              entry.rgPropVals = old;
              entry.cValues = oldCount;
            }
          }
          if (FAILED(hr)) {
            stop = true;
            break;
          }
          // Set only after the id is in place. The break moves on to the next recipient.
          results[i] = 0;
          break;
        }
      }
      // The row ids point into this block, so it is freed only after they have been copied.
      FreeProws(rows);
    }
    if (table) table->Release();
    container->Release();
  }
  FreeProws(path);
  XLOG(DBG_ERROR, "KvMAPIResMgr::HrResolveExact...(X), 0x%lx\r\n", static_cast<unsigned long>(hr));
  // Recipients not found do not make this a failure: hr is that of the last call made, and results
  // tell which are still open.
  return hr;
}

}  // namespace xch
