// Shared pieces of the tests of users, roles, rights, agents and address
// items: a fixture with the base language library as the program's texts,
// expected archive bytes written field by field, and round trips.
#pragma once

#include <memory>
#include <string>

#include "CoreTest.h"
#include "TestItem.h"
#include "kernel/winbase.h"
#include "xeglobal/KvRegData.h"

// Expected archive bytes, written from the field lists.
class ArchiveBytes {
 public:
  ArchiveBytes& u16(WORD value) {
    m_bytes += static_cast<char>(value & 0xFF);
    m_bytes += static_cast<char>(value >> 8);
    return *this;
  }
  ArchiveBytes& u32(DWORD value) { return u16(static_cast<WORD>(value)).u16(static_cast<WORD>(value >> 16)); }
  // A short string: one length byte and the characters.
  ArchiveBytes& str(const std::string& text) {
    m_bytes += static_cast<char>(text.size());
    m_bytes += text;
    return *this;
  }
  // A class record on its first appearance in an archive.
  ArchiveBytes& newClass(WORD schema, const std::string& name) {
    u16(0xFFFF).u16(schema).u16(static_cast<WORD>(name.size()));
    m_bytes += name;
    return *this;
  }
  // A class seen before, by its index.
  ArchiveBytes& classRef(WORD index) { return u16(static_cast<WORD>(0x8000 | index)); }
  // A version record: the version and its copy.
  ArchiveBytes& version(WORD value) { return u32(value).u32(value); }
  ArchiveBytes& raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }
  const std::string& str() const { return m_bytes; }

 private:
  std::string m_bytes;
};

// The bytes of one object record (and a second one, when given).
inline std::string storeObject(CObject* first, CObject* second = nullptr) {
  std::unique_ptr<CByteArray> bytes(storeToBytes(first, second));
  return std::string(reinterpret_cast<const char*>(bytes->GetData()), bytes->GetSize());
}

// The object of the bytes' first record, which must be a T.
template <class T>
std::unique_ptr<T> loadObject(const std::string& bytes) {
  CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                  static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  T* object = nullptr;
  ar >> object;  // refuses a record of another class
  ar.Close();
  return std::unique_ptr<T>(object);
}

// Bytes shown as hex in failure messages.
inline std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

class PeopleTest : public LanguageLibraryTest {
 protected:
  static void setSetting(const char* key, const std::string& value) {
    KvRegData settings;
    settings.setRegItem(key, value.c_str());
  }
  // The message boxes shown so far on this desktop.
  static std::string messageBoxes() {
    return readFile(vlm::desktopDirectory() + "/msgbox.log");
  }
};
