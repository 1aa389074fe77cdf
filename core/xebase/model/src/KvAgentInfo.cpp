/*
 * Holds an agent definition: its descriptive texts, command, bitmap location and an owned list of
 * fields. copyInfo and Serialize both replace the whole field list, and both go through
 * deleteFields first, as the destructor does, so field objects belong to exactly one definition.
 */
#include "xebase/model/KvAgentInfo.h"

#include "xebase/foundation/KvModelArchive.h"

IMPLEMENT_SERIAL(KvAgentInfo, CObject, 0)

KvAgentInfo::KvAgentInfo() : m_version(CLASS_VERSION) {}

KvAgentInfo::~KvAgentInfo() { deleteFields(); }

void KvAgentInfo::deleteFields() { m_fields.cleanAll(); }

void KvAgentInfo::setBmpDir(const char* directory) {
  m_bmpDir = directory;
  // "C:\bmp" becomes "C:\bmp\", ready for a file name to be appended. An empty directory stays
  // empty; a lone backslash would mean the drive's root.
  if (!m_bmpDir.IsEmpty() && m_bmpDir[m_bmpDir.GetLength() - 1] != '\\') m_bmpDir += "\\";
}

void KvAgentInfo::setAddress(const char* authoredName, const char* address) {
  m_address.setAuthoredName(authoredName);
  m_address.setEmailAddress(address);
}

void KvAgentInfo::copyInfo(const KvAgentInfo* other) {
  // Copying from itself must stop here, because deleteFields below would destroy the very fields
  // about to be copied.
  if (!other || other == this) return;
  m_fileName = other->m_fileName;
  m_label = other->m_label;
  m_description = other->m_description;
  m_executable = other->m_executable;
  m_commandLine = other->m_commandLine;
  m_type = other->m_type;
  m_address = other->m_address;
  m_sourceType = other->m_sourceType;
  m_bmpDir = other->m_bmpDir;
  m_bmpFile = other->m_bmpFile;
  deleteFields();
  for (int i = 0; i < other->m_fields.GetSize(); ++i) {
    KvAgentInfoField* copy = new KvAgentInfoField;
    copy->copyInfo(*static_cast<const KvAgentInfoField*>(other->m_fields.GetAt(i)));
    m_fields.Add(copy);
  }
}

void KvAgentInfo::Serialize(CArchive& ar) {
  kvSerializeFramed(
      ar, m_version, m_extra, CLASS_VERSION,
      [&] {
        ar << m_fileName << m_label << m_description << m_executable << m_commandLine
           << static_cast<LONG>(m_type);
        m_address.Serialize(ar);
        ar << static_cast<LONG>(m_sourceType) << m_bmpDir << m_bmpFile;
        m_fields.Serialize(ar);
      },
      [&](WORD) {
        LONG type = 0;
        ar >> m_fileName >> m_label >> m_description >> m_executable >> m_commandLine >> type;
        // A number outside the known agent types falls back to APPLICATION_AGENT, so m_type never
        // holds a value the enum lacks.
        m_type = type >= APPLICATION_AGENT && type <= LAUNCHER_AGENT ? static_cast<KvAgentType>(type)
                                                                      : APPLICATION_AGENT;
        m_address.Serialize(ar);
        LONG sourceType = 0;
        ar >> sourceType >> m_bmpDir >> m_bmpFile;
        m_sourceType = sourceType == SHARED_AGENT ? SHARED_AGENT : PERSONAL_AGENT;
        deleteFields();
        kvLoadOwnedArray(ar, m_fields, RUNTIME_CLASS(KvAgentInfoField), false);
      });
}
