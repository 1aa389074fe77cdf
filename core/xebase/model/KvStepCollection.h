// A second kind of container: copies of steps with the routes between them
// and the attachments they need, for the designer's copy, cut, paste and
// drag and drop.
#pragma once

#include "xebase/model/KvBaseStepData.h"
#include "xebase/foundation/KvOwningList.h"

class KvAttachmentRecord;
class KvRoot;
class KvStepData;

class KvStepCollection : public KvBaseStepData {
  DECLARE_SERIAL(KvStepCollection)

 public:
  static constexpr WORD CLASS_VERSION = 1;

  KvStepCollection();
  // Deletes every step it holds and its attachments.
  ~KvStepCollection() override;

  BOOL isContainer() const override { return TRUE; }
  void getAllSteps(KvObjArray& steps) { collectAllDescendants(steps); }
  // The attachment records the copied steps need (deep copies), owned.
  KvOwningList<KvObjArray>& getAttachments() { return m_attachments; }
  // The first held record whose display string is the text, or null.
  KvAttachmentRecord* getAttachmentRec(const CString& displayString);

  // Record: the node's record, version, attachments, extension blocks.
  void Serialize(CArchive& ar) override;


 private:
  friend class KvRoot;

  // Copies of the steps (originator and user steps) with the routes between
  // them.
  KvStepCollection(KvObjArray& steps, KvObjArray& attachments);
  void addSteps(KvObjArray& steps);
  void addAttachments(KvObjArray& attachments);
  // Pastes a copy of the collection into the root; answers the new array of
  // pasted steps (the caller deletes the array).
  KvObjArray* addStepsToTway(KvRoot& root);
  void mergeSecurity(KvRoot& root, KvStepData* step);

  KvOwningList<KvObjArray> m_attachments;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
