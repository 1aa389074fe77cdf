// A received workflow file, read once from its file into one value before
// anything is decided: its head (stamp and type), then what the type
// carries (an instance, or a reassign notice) and the bytes of the attached
// files that follow the archive. Collating decides on the value, stores
// from it and notifies, without going back to the file; a collate that runs
// again (another program stored the item meanwhile) reads the attached
// files again from the value.
#pragma once

#include <memory>
#include <string>

#include "afx/afx.h"
#include "xebase/foundation/KvArchVersion.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/store/KvWorkflowFile.h"

// The bytes of a file, read whole; false when it cannot be opened or read
// whole.
bool kvReadWholeFile(const CString& path, std::string& bytes);

struct KvReceivedFile {
  KvWorkflowFile::Type type = KvWorkflowFile::WORK_ITEM;
  // Alive while anything read after it may refer to it.
  std::unique_ptr<KvArchVersion> stamp;
  // The instance of a work item, status report, graph or routing file; null
  // for a notice and a type this program does not know.
  std::unique_ptr<KvRuntimeRoot> instance;
  // The notice of a reassign notice (types 9 and 10).
  KvWorkflowFile::ReassignNotice notice;
  // The bytes after the archive: the attached files.
  std::string files;

  bool isNotice() const {
    return type == KvWorkflowFile::RT_REASSIGN_NOTICE || type == KvWorkflowFile::MON_REASSIGN_NOTICE;
  }
  bool isKnown() const { return type <= KvWorkflowFile::LAST_TYPE; }

  // Reads the file whole; false when it cannot be opened or read. A file
  // whose content does not read throws the class library's archive or file
  // exception (or the stamp's KvArchVersionException), as the workflow
  // file's readers do.
  bool read(const CString& path);

  // The attached files as a file to read them from, from their start; it
  // lives as long as the value and the call before it.
  CFile& attachedFiles();

 private:
  CMemFile m_files;
};
