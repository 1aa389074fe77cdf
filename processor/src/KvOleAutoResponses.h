// A work item's responses (the current step's list; one may be chosen) and
// the responses of the users of the steps before it.
#pragma once

#include "KvInfoProp.h"
#include "processor/KvOleAutoCollection.h"

class KvSnapShot;
class KvStepData;

// Holds its description by value and has no link back to the step or the snapshot. Choosing a
// response therefore goes through Select on the collection.
class KvOleAutoResponse : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOleAutoResponse)
 public:
  KvOleAutoResponse() = default;
  explicit KvOleAutoResponse(const CString& description) : m_description(description) {}
  const CString& getDescription() const { return m_description; }

 protected:
  CString GetDescription() { return m_description; }
  // The dispatch map gives a property both a getter and a setter, so the read-only rule is kept
  // here: a client that assigns the description gets error 10309.
  void SetDescription(LPCTSTR) { throwError(10309); }
  DECLARE_DISPATCH_MAP()

 private:
  CString m_description;
};

class KvOleAutoResponseCollection : public KvOleAutoCollection {
  DECLARE_DYNCREATE(KvOleAutoResponseCollection)
 public:
  KvOleAutoResponseCollection() = default;
  KvOleAutoResponseCollection(KvSnapShot* snapshot, KvStepData* step, BOOL readOnly);

 protected:
  short GetCount() { return static_cast<short>(getCount()); }
  void SetCount(short) { throwError(10307); }
  LPDISPATCH GetSelected();
  LPDISPATCH Item(short index);
  BOOL Select(short index);
  IUnknown* GetNewEnum() { return newEnum(); }
  DECLARE_DISPATCH_MAP()

 private:
  // Borrowed pointers: the class has no destructor that frees them. KvOleAutoRuntimeWorkflow
  // passes in the snapshot and step of the root it owns, or null when it has no root.
  KvSnapShot* m_snapshot = nullptr;
  KvStepData* m_step = nullptr;
  BOOL m_readOnly = FALSE;
};

class KvOlePreviousResponse : public KvOleAutoObject {
  DECLARE_DYNCREATE(KvOlePreviousResponse)
 public:
  KvOlePreviousResponse() = default;
  // The row is copied into m_row, so the object does not depend on the row it was made from.
  explicit KvOlePreviousResponse(const KvInfoProp& row) : m_row(row) {}

 protected:
  CString GetComments();
  CString GetCompletionDate();
  CString GetName();
  CString GetResponse();
  void SetReadOnly(LPCTSTR) { throwError(10334); }
  DECLARE_DISPATCH_MAP()

 private:
  KvInfoProp m_row;
};

class KvOlePreviousResponseCollection : public KvOleAutoCollection {
  DECLARE_DYNCREATE(KvOlePreviousResponseCollection)
 public:
  KvOlePreviousResponseCollection() = default;
  // Unlike the response collection, this class has no field for the step, so what it needs from
  // the step must be taken during construction.
  explicit KvOlePreviousResponseCollection(KvStepData* step);

 protected:
  short GetCount() { return static_cast<short>(getCount()); }
  void SetCount(short) { throwError(10307); }
  LPDISPATCH Item(short index);
  IUnknown* GetNewEnum() { return newEnum(); }
  DECLARE_DISPATCH_MAP()
};
