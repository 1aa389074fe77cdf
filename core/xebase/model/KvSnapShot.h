// What one participant did at one step of a workflow instance: the response
// and comments, the attachments as the participant left them, when the item
// arrived and was last reported on, the instructions shown, the state and
// the progress reports.
#pragma once

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/foundation/KvObjArray.h"
#include "xebase/foundation/KvOwningList.h"
#include "xebase/foundation/KvProgressInfo.h"
#include "xebase/model/KvSnapShotKey.h"

class KvAttachmentRecord;
class KvRTUserProperties;
class KvStepData;
class KvWorkflowValidation;

class KvSnapShot : public CObject {
  DECLARE_SERIAL(KvSnapShot)

 public:
  static constexpr WORD CLASS_VERSION = 2;

  enum State : LONG {
    OPEN = 0,
    COMPLETED = 1,
    HANDED_ON = 2,  // reassigned or delegated: the participant is a placeholder
  };

  KvSnapShot();
  // A copy of `other` with the received time and key given, state open.
  KvSnapShot(const KvSnapShot& other, CTime received, const KvSnapShotKey& key);
  // The snapshot of a run-time user at a step; no times.
  KvSnapShot(short stepIndex, const KvRTUserProperties& user);
  KvSnapShot(const KvSnapShotKey& key, CTime received);
  // Deletes the attachment records (the files stay) and the progress.
  ~KvSnapShot() override;

  // Comments, response, times, state, instructions, progress, and deep
  // copies of the attachment records (not the key).
  KvSnapShot& operator=(const KvSnapShot& other);

  KvSnapShotKey& getKey() { return m_key; }
  const KvSnapShotKey& getKey() const { return m_key; }
  void setKey(const KvSnapShotKey& key) { m_key = key; }
  const CString& getComments() const { return m_comments; }
  void setComments(const char* comments) { m_comments = comments; }
  const CString& getResponse() const { return m_response; }
  void setResponse(const char* response) { m_response = response; }
  CTime getReceivedTime() const { return m_receivedTime; }
  void setReceivedTime(CTime time) { m_receivedTime = time; }
  CTime getDoneTime() const { return m_doneTime; }
  void setDoneTime(CTime time) { m_doneTime = time; }
  LONG getState() const { return m_state; }
  void setState(LONG state) { m_state = state; }
  BOOL isCompleted() const { return m_state == COMPLETED; }
  BOOL isHandedOn() const { return m_state == HANDED_ON; }
  const CString& getInstructions() const { return m_instructions; }
  void setInstructions(const char* text) { m_instructions = text; }
  KvProgressInfo& getProgress() { return m_progress; }

  // The attachment records (KvAttachmentRecord) in display order, owned.
  KvOwningList<KvObjArray>& getAttachments() { return m_attachments; }
  KvAttachmentRecord* getAttachment(int index) const;
  // Records the participant deleted while the item was open; owned, never
  // stored.
  KvOwningList<KvObjArray>& getDeletedAttachments() { return m_deleted; }

  BOOL belongToUser(const KvUserKey& user) const { return m_key.getUserKey().isEqual(user); }

  // Takes the changes made in a working copy: comments, response, times,
  // state (a handed-on snapshot stays handed on), progress while open, and
  // the attachments deleted, added or changed there. Not the instructions.
  void updateData(KvSnapShot& other);
  // The first held record equal to the given one, or null.
  KvAttachmentRecord* findAttachment(KvAttachmentRecord* record) const;
  // Each record's exist flag: cleared with `flag`, or when the step's
  // option for the record's key grants any right; else set.
  void clearAttachmentFlags(KvStepData* step, BOOL flag);

  // Reports each record that cannot be used: with no file or document yet
  // as unassigned, else as unresolved. True when any was reported.
  BOOL resolveAttachments(KvWorkflowValidation* validation);
  // Removes the files of the file records, then deletes every record.
  void deleteAllAttachments();

  // Moves a held record to a position; false when it is not held.
  BOOL reorderRecord(KvAttachmentRecord* record, int position);

  // Record: version, attachments, key, comments, response, done time,
  // received time, instructions, progress, state, extension blocks.
  // Version 1 has no progress.
  void Serialize(CArchive& ar) override;

 private:
  // The held record equal to the given one, taken out of the list.
  KvAttachmentRecord* extractAttachment(KvAttachmentRecord* record);

  KvSnapShotKey m_key;
  CString m_comments;
  CString m_response;
  KvOwningList<KvObjArray> m_attachments;
  CTime m_receivedTime;
  CTime m_doneTime;
  LONG m_state = OPEN;
  CString m_instructions;
  KvProgressInfo m_progress;
  KvOwningList<KvObjArray> m_deleted;
  KvVersionData m_version;
  KvExtraDataArray m_extra;
};
