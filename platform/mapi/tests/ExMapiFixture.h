// Extended MAPI on the throw-away desktop of MapiTest: alice logged on to
// her default profile, her store open, and helpers to read and set values.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "MapiTest.h"
#include "mapi/mapiutil.h"
#include "ole/unknownimpl.h"

using vlm::ole::Ref;

// Writes each byte as two printable characters, one for each half added to 0x30. Halves above 9
// therefore come out as ':' to '?' and not as letters: 0x4F becomes "4?".
inline std::string idText(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) text += {char((c >> 4) + 0x30), char((c & 15) + 0x30)};
  return text;
}

class ExMapiTest : public MapiTest {
 protected:
  void SetUp() override {
    MapiTest::SetUp();
    // A failed assertion ends SetUp and skips the test, but gtest still runs TearDown, which
    // therefore has to cope with a session or store that was never opened.
    ASSERT_EQ(S_OK, MAPIInitialize(nullptr));
    ASSERT_EQ(S_OK, MAPILogonEx(0, nullptr, nullptr, MAPI_EXTENDED, session_.put()));
    store_ = openStore(session_.get());
    ASSERT_TRUE(store_);
  }
  void TearDown() override {
    // The reverse of SetUp: the store goes before its session, and both before MAPIUninitialize.
    store_.reset();
    session_.reset();
    MAPIUninitialize();
    MapiTest::TearDown();
  }

  static Ref<IMsgStore> openStore(IMAPISession* session) {
    Ref<IMAPITable> table;
    Ref<IMsgStore> store;
    LPSRowSet rows = nullptr;
    // The macro makes a tag array of fixed size with the layout of SPropTagArray, hence the casts
    // where it is passed.
    SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
    if (session->GetMsgStoresTable(0, table.put()) != S_OK ||
        HrQueryAllRows(table.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows) != S_OK)
      return store;
    // Opens the store only when the profile has exactly one. Every failure gives an empty Ref,
    // which the caller has to test.
    if (rows->cRows == 1) {
      const SBinary& id = rows->aRow[0].lpProps[0].Value.bin;
      session->OpenMsgStore(0, id.cb, reinterpret_cast<LPENTRYID>(id.lpb), nullptr, MDB_WRITE, store.put());
    }
    // Freed only after OpenMsgStore, because `id` points into the rows.
    FreeProws(rows);
    return store;
  }

  // One value of an object: its text or bytes, its number; "(missing)" and
  // -1 when it does not come back.
  static std::string text(IMAPIProp* object, ULONG tag) {
    SizedSPropTagArray(1, tags) = {1, {tag}};
    ULONG n = 0;
    LPSPropValue v = nullptr;
    std::string out = "(missing)";
    // GetProps puts a PT_ERROR tag in the place of a value it cannot give and still counts as a
    // success. Comparing the whole tag catches that as well as a value of another type.
    if (SUCCEEDED(object->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &n, &v)) && v[0].ulPropTag == tag) {
      // Bytes are taken by their length, since an entry id may contain zeros. Any other type is
      // read as zero-ended 8-bit text, so the tag must be binary or PT_STRING8.
      if (PROP_TYPE(tag) == PT_BINARY) out.assign(reinterpret_cast<char*>(v[0].Value.bin.lpb), v[0].Value.bin.cb);
      else out = v[0].Value.lpszA;
    }
    MAPIFreeBuffer(v);
    return out;
  }
  // Reads a boolean, a file time joined from its two halves into 64 bits, or else a 32-bit long. A
  // stored -1 looks the same as a missing value.
  static LONGLONG number(IMAPIProp* object, ULONG tag) {
    SizedSPropTagArray(1, tags) = {1, {tag}};
    ULONG n = 0;
    LPSPropValue v = nullptr;
    LONGLONG out = -1;
    if (SUCCEEDED(object->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &n, &v)) && v[0].ulPropTag == tag)
      out = PROP_TYPE(tag) == PT_BOOLEAN ? v[0].Value.b : PROP_TYPE(tag) == PT_SYSTIME
                                                           ? LONGLONG((ULONGLONG(v[0].Value.ft.dwHighDateTime) << 32) |
                                                                      v[0].Value.ft.dwLowDateTime)
                                                           : v[0].Value.l;
    MAPIFreeBuffer(v);
    return out;
  }
  static HRESULT setText(IMAPIProp* object, ULONG tag, const std::string& value) {
    SPropValue v{};
    v.ulPropTag = tag;
    // SPropValue takes writable pointers, so the value is copied into a string that lives until
    // SetProps returns.
    std::string copy = value;
    if (PROP_TYPE(tag) == PT_BINARY) {
      v.Value.bin.cb = ULONG(copy.size());
      v.Value.bin.lpb = reinterpret_cast<LPBYTE>(copy.data());
    } else {
      v.Value.lpszA = copy.data();
    }
    // The problem array is not asked for, so a property that is refused on its own does not show
    // in the result.
    return object->SetProps(1, &v, nullptr);
  }
  static HRESULT setNumber(IMAPIProp* object, ULONG tag, LONG value) {
    SPropValue v{};
    v.ulPropTag = tag;
    // Value.b is only 16 bits wide, so the number is reduced to 0 or 1 and not cut.
    if (PROP_TYPE(tag) == PT_BOOLEAN) v.Value.b = value ? 1 : 0;
    else v.Value.l = value;
    return object->SetProps(1, &v, nullptr);
  }

  // A folder by its entry id, or by its path from the root.
  Ref<IMAPIFolder> folder(const std::string& id, ULONG flags = MAPI_MODIFY) {
    Ref<IMAPIFolder> f;
    ULONG type = 0;
    std::string bytes = id;
    // The result is dropped: a folder that does not open is an empty Ref. An id of no bytes stands
    // for the store's root folder, which is what root() relies on.
    store_->OpenEntry(ULONG(bytes.size()), reinterpret_cast<LPENTRYID>(bytes.data()), nullptr, flags, &type,
                      f.unknown());
    return f;
  }
  Ref<IMAPIFolder> special(ULONG tag) { return folder(text(store_.get(), tag)); }
  Ref<IMAPIFolder> inbox() {
    ULONG cb = 0;
    LPENTRYID id = nullptr;
    if (store_->GetReceiveFolder(const_cast<LPSTR>("IPM"), 0, &cb, &id, nullptr) != S_OK) return {};
    // Copied out before the block is freed; folder() then works on the copy.
    std::string bytes(reinterpret_cast<char*>(id), cb);
    MAPIFreeBuffer(id);
    return folder(bytes);
  }
  Ref<IMAPIFolder> root() { return folder(""); }
  // A test that expects a failure passes `hr` to get OpenEntry's code; the others see just the
  // empty Ref.
  Ref<IMessage> message(const std::string& id, ULONG flags = MAPI_MODIFY, HRESULT* hr = nullptr) {
    Ref<IMessage> m;
    ULONG type = 0;
    std::string bytes = id;
    HRESULT r = store_->OpenEntry(ULONG(bytes.size()), reinterpret_cast<LPENTRYID>(bytes.data()), nullptr, flags,
                                  &type, m.unknown());
    if (hr) *hr = r;
    return m;
  }
  // The entry ids of a folder's messages, in its order.
  static std::vector<std::string> contents(IMAPIFolder* f) {
    std::vector<std::string> ids;
    Ref<IMAPITable> table;
    LPSRowSet rows = nullptr;
    SizedSPropTagArray(1, columns) = {1, {PR_ENTRYID}};
    if (f->GetContentsTable(0, table.put()) != S_OK ||
        HrQueryAllRows(table.get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows) != S_OK)
      return ids;
    for (ULONG i = 0; i < rows->cRows; ++i)
      ids.emplace_back(reinterpret_cast<char*>(rows->aRow[i].lpProps[0].Value.bin.lpb),
                       rows->aRow[i].lpProps[0].Value.bin.cb);
    FreeProws(rows);
    return ids;
  }

  // An address list of one-off-free entries given by display name only.
  static LPADRLIST namesList(const std::vector<std::string>& names) {
    LPADRLIST list = nullptr;
    MAPIAllocateBuffer(ULONG(CbNewADRLIST(names.size())), reinterpret_cast<LPVOID*>(&list));
    list->cEntries = ULONG(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      LPSPropValue v = nullptr;
      MAPIAllocateBuffer(2 * sizeof(SPropValue), reinterpret_cast<LPVOID*>(&v));
      v[0].ulPropTag = PR_DISPLAY_NAME;
      // The name is chained to the value block, so freeing that block frees the name too. The
      // extra byte is for the closing zero. Each entry has a value block of its own, as
      // FreePadrlist expects, and the list is the caller's to free.
      MAPIAllocateMore(ULONG(names[i].size() + 1), v, reinterpret_cast<LPVOID*>(&v[0].Value.lpszA));
      std::strcpy(v[0].Value.lpszA, names[i].c_str());
      v[1].ulPropTag = PR_RECIPIENT_TYPE;
      v[1].Value.l = MAPI_TO;
      list->aEntries[i] = ADRENTRY{0, 2, v};
    }
    return list;
  }
  static std::string entryText(const ADRENTRY& e, ULONG tag) {
    // Points into the entry itself, so there is nothing to free.
    LPSPropValue v = PpropFindProp(e.rgPropVals, e.cValues, tag);
    if (!v) return "(missing)";
    if (PROP_TYPE(tag) == PT_BINARY) return std::string(reinterpret_cast<char*>(v->Value.bin.lpb), v->Value.bin.cb);
    return v->Value.lpszA;
  }

  // A new message from alice to an address, made in the outbox and
  // submitted. Answers the submit's result.
  HRESULT sendTo(const std::string& to, const std::string& subject, const std::string& messageClass = "IPM.Note") {
    Ref<IMessage> m;
    special(PR_IPM_OUTBOX_ENTRYID)->CreateMessage(nullptr, 0, m.put());
    setText(m.get(), PR_SUBJECT, subject);
    setText(m.get(), PR_MESSAGE_CLASS, messageClass);
    std::string address = to;
    SPropValue v[2] = {};
    v[0].ulPropTag = PR_EMAIL_ADDRESS;
    v[0].Value.lpszA = address.data();
    v[1].ulPropTag = PR_RECIPIENT_TYPE;
    v[1].Value.l = MAPI_TO;
    // The list and its values are on the stack, so it must not go to FreePadrlist. The recipient
    // is given by address alone, without a display name.
    ADRLIST list{1, {{0, 2, v}}};
    HRESULT hr = m->ModifyRecipients(0, &list);
    if (FAILED(hr)) return hr;
    return m->SubmitMessage(0);
  }

  Ref<IMAPISession> session_;
  Ref<IMsgStore> store_;
};
