// The address book and its file: where the file is, the two entries every
// book holds, the order of the entries, and the file never lost to a book
// that could not be read.
#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "UserTestDesktop.h"
#include "kernel/desktop.h"
#include "registry/winreg.h"
#include "strip/KvAddressBookFile.h"
#include "strip/KvAddressItemArray.h"
#include "strip/stripres.h"
#include "testsupport/tempdesktop.h"
#include "xebase/foundation/KvDatabaseDir.h"
#include "xebase/model/KvEMailUserInfo.h"
#include "xebase/model/KvRoleInfo.h"

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content. The stream is a temporary, so the file is closed at the end of the
// statement and can be read at once.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string golden(const char* name) { return readFile(vlm::test::sourcePath(VLM_STRIP_DATA_DIR "/") + name); }

std::vector<std::string> labelsOf(const KvAddressItemArray& book) {
  std::vector<std::string> labels;
  for (int i = 0; i < book.getSize(); ++i) labels.emplace_back(book.getAt(i)->getLabel());
  return labels;
}

// Makes an entry without members, picture or directory. The caller has to hand it to a book or
// array, or delete it.
KvAddressItemData* ordinary(const char* label) {
  return new KvAddressItemData(nullptr, label, "", "", KvAddressItemData::ORDINARY_ITEM);
}

// Gives each test its own empty database directory and the designer's texts. The resource handle
// found in SetUp is put back in TearDown before the library is freed.
class AddressBookTest : public UserTestDesktop {
 protected:
  void SetUp() override {
    UserTestDesktop::SetUp();
    db_ = dir_ + "/db";
    std::filesystem::create_directories(db_);
    setting("Velmora1.0\\Path\\DB", vlm::windowsPath(db_));
    // Must follow the new setting, or a directory cached earlier would still be used.
    KvDatabaseDir::resetCachedSettings();
    library_ = LoadLibraryA((vlm::test::binDir() + "/usdf32.so").c_str());
    ASSERT_NE(library_, nullptr);
    previous_ = AfxGetResourceHandle();
    AfxSetResourceHandle(library_);
  }
  void TearDown() override {
    AfxSetResourceHandle(previous_);
    if (library_) FreeLibrary(library_);
    KvDatabaseDir::resetCachedSettings();
    UserTestDesktop::TearDown();
  }
  static void setting(const std::string& key, const std::string& value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
  }
  static CString text(UINT id) {
    CString value;
    value.LoadString(id);
    return value;
  }
  // The two entries a first start makes, with the designer's texts.
  static void addSpecialItems(KvAddressItemArray& book) {
    book.addNewUserItem(text(IDS_STRIP_NEW_USER_LABEL), "C:\\BMP", text(IDS_STRIP_NEW_USER_BITMAP));
    book.addOriginatorItem(text(IDS_STRIP_ORIGINATOR_LABEL), "C:\\BMP", text(IDS_STRIP_ORIGINATOR_BITMAP));
  }
  // The book's host file, found as the desktop finds it: by its name in any case.
  std::string bookHost() const {
    for (const auto& entry : std::filesystem::directory_iterator(db_)) {
      std::string name = entry.path().filename().string();
      if (strcasecmp(name.c_str(), "VELMORA.ADR") == 0) return entry.path().string();
    }
    return db_ + "/VELMORA.ADR";
  }

  std::string db_;
  HINSTANCE library_ = nullptr;
  HINSTANCE previous_ = nullptr;
};

// Checks that a separator or colon is what decides. Even the relative books\people.adr stays as
// given, while blanks count as no name and give the default one.
TEST_F(AddressBookTest, ABareNameLiesInTheDatabaseDirectoryAndAPathIsTakenAsGiven) {
  const CString db = KvDatabaseDir::getDatabasePath();
  const struct {
    const char* setting;
    CString path;
  } cases[] = {
      {"", db + "VELMORA.ADR"},
      {"  ", db + "VELMORA.ADR"},
      {"people.adr", db + "people.adr"},
      {"C:\\books\\people.adr", "C:\\books\\people.adr"},
      {"books\\people.adr", "books\\people.adr"},
      {"/srv/people.adr", "/srv/people.adr"},
  };
  for (const auto& c : cases) EXPECT_EQ(KvAddressBookFile::resolvePath(c.setting), c.path) << c.setting;
}

// Goes once through the life of a book: no file, first save, read back, and a save with nothing to
// do.
TEST_F(AddressBookTest, AFirstStartWritesTheTwoSpecialEntriesOnceAndReadsThemBack) {
  KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
  std::unique_ptr<KvAddressItemArray> book(file.load());
  EXPECT_EQ(file.getLoadState(), KvAddressBookFile::BOOK_NEW);
  EXPECT_EQ(book->getSize(), 0);
  addSpecialItems(*book);
  EXPECT_EQ(labelsOf(*book), (std::vector<std::string>{"New User", "Originator"}));
  EXPECT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
  // Compares byte for byte with stored data, so a change in the written format fails here.
  EXPECT_EQ(readFile(bookHost()), golden("first-start.adr"));

  KvAddressBookFile again(KvAddressBookFile::resolvePath(""));
  std::unique_ptr<KvAddressItemArray> read(again.load());
  EXPECT_EQ(again.getLoadState(), KvAddressBookFile::BOOK_READ);
  ASSERT_EQ(read->getSize(), 2);
  EXPECT_TRUE(read->getAt(0)->isNewUser());
  ASSERT_TRUE(read->getAt(1)->isOriginator());
  ASSERT_EQ(read->getAt(1)->getProp()->GetSize(), 1);
  auto* role = static_cast<KvWFRoleInfo*>(read->getAt(1)->getProp()->GetAt(0));
  EXPECT_EQ(role->getRoleType(), KvWFRoleInfo::SYSTEM_ROLE);
  // Nothing to add: the specials are there and nothing changed.
  addSpecialItems(*read);
  EXPECT_EQ(read->getSize(), 2);
  // With the file removed, a save that wrote anyway would bring it back; its absence proves that
  // SAVE_UNCHANGED wrote nothing.
  std::filesystem::remove(bookHost());
  EXPECT_EQ(again.save(*read), KvAddressBookFile::SAVE_UNCHANGED);
  EXPECT_FALSE(std::filesystem::exists(bookHost()));
}

TEST_F(AddressBookTest, EntriesSortByUpperCaseLabelAfterTheSpecialOnesAndInsertCaseSensitively) {
  // A file may hold its entries in any order: the specials last, b before A.
  KvObjArray onFile;
  for (const char* label : {"b", "A", "a", "_x"}) onFile.Add(ordinary(label));
  onFile.Add(new KvAddressItemData(nullptr, "Originator", "", "", KvAddressItemData::ORIGINATOR_ITEM));
  onFile.Add(new KvAddressItemData(nullptr, "New User", "", "", KvAddressItemData::NEW_USER_ITEM));
  CMemFile image;
  {
    // The inner block closes the archive, which flushes its buffer into the memory file before the
    // file is rewound.
    CArchive ar(&image, CArchive::store);
    onFile.Serialize(ar);
  }
  onFile.cleanAll();
  image.SeekToBegin();
  KvAddressItemArray sorted;
  {
    CArchive ar(&image, CArchive::load);
    // A plain object array wrote these bytes and the book reads them, which lets the test choose
    // an order that the book itself would not produce.
    sorted.Serialize(ar);
  }
  sorted.sortItems();
  // Equal in upper case keeps the order; '_' sorts after the letters in upper case.
  EXPECT_EQ(labelsOf(sorted), (std::vector<std::string>{"New User", "Originator", "A", "a", "b", "_x"}));

  // A new entry goes before the first greater label, case-sensitively.
  const struct {
    const char* label;
    int index;
  } inserts[] = {{"B", 3}, {"0", 2}, {"zz", 6}, {"a", 4}};
  for (const auto& c : inserts) {
    // The entry is not inserted, so each case sees the same six entries.
    std::unique_ptr<KvAddressItemData> item(ordinary(c.label));
    EXPECT_EQ(sorted.insertIndexFor(*item), c.index) << c.label;
  }
}

// Damages a good file in several ways and checks for each that loading gives an empty book and
// that saving leaves the bytes alone.
TEST_F(AddressBookTest, ABookThatCannotBeReadIsNeverWrittenOver) {
  const std::string good = golden("first-start.adr");
  std::string newer = good;
  // The stamp's DWORD follows its class record (6 + 13 bytes).
  newer[19 + 2] = 1;  // 3.1
  std::string major = good;
  major[19] = 4;  // 4.0
  std::string huge = good;
  // Past the stamp's 4 bytes comes the array's class record, 6 bytes and an 18-letter name, and
  // then the count at offset 47.
  const size_t count = 19 + 4 + 6 + 18;  // the array's item count
  // In an MFC archive a count word of 0xFFFF says that a DWORD follows, here 0x7FFFFFFF, far more
  // entries than the file has bytes for.
  huge.replace(count, 2, std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6));
  std::string wrongClass = good;
  // The replacement also has 18 letters, so the later offsets hold and the class name is the one
  // difference.
  wrongClass.replace(19 + 4 + 6, 18, "KvAddressItemData_");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"newer minor stamp", newer},
      {"newer major stamp", major},
      {"truncated", good.substr(0, good.size() / 2)},
      {"count beyond the bytes", huge},
      {"another class", wrongClass},
      {"no archive at all", "not an address book"},
      {"a null reference where the book stands", good.substr(0, 19 + 4) + std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    writeFile(bookHost(), c.bytes);
    KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
    std::unique_ptr<KvAddressItemArray> book(file.load());
    EXPECT_EQ(file.getLoadState(), KvAddressBookFile::BOOK_UNREADABLE) << c.name;
    EXPECT_EQ(book->getSize(), 0) << c.name;
    // Gives the book something to save, so the untouched file is due to the load state and not to
    // an empty book.
    addSpecialItems(*book);
    EXPECT_EQ(file.save(*book), KvAddressBookFile::SAVE_KEPT) << c.name;
    EXPECT_EQ(readFile(bookHost()), c.bytes) << c.name;
  }

  // An empty file holds nothing to lose: it becomes a new book.
  writeFile(bookHost(), "");
  KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
  std::unique_ptr<KvAddressItemArray> book(file.load());
  EXPECT_EQ(file.getLoadState(), KvAddressBookFile::BOOK_NEW);
  addSpecialItems(*book);
  EXPECT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
  EXPECT_EQ(readFile(bookHost()), good);
}

// Checks that data this code does not interpret survives a load and save, and that a save that
// cannot write says why.
TEST_F(AddressBookTest, ANewerEntrysBlocksAreWrittenBackAndAFailedSaveIsReported) {
  // An entry of version 2 with one extension block, after the two specials.
  std::string good = golden("first-start.adr");
  // The first two bytes are an MFC tag pointing back to a class already named in the archive, so
  // the entry needs no class record of its own.
  std::string entry = std::string("\x05\x80", 2) + std::string("\x02\0\0\0\x02\0\0\0", 8) +
                      std::string("\x04Scan\0\0", 7) + std::string("\0\0\0\0", 4) +  // label, dir, file, type
                      std::string("\0\0", 2) +                                       // no members
                      std::string("\x02\0\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\0\0", 18) +  // no agent
                      std::string("\xF0\xF0\0\0\x02\0\0\0v2", 10);
  std::string withBlock = good;
  // Raises the low byte of the count from 2 to 3; the new entry can simply be appended because the
  // array's entries end the file.
  withBlock[19 + 4 + 6 + 18] = 3;  // three entries
  withBlock.insert(withBlock.size(), entry);
  writeFile(bookHost(), withBlock);

  KvAddressBookFile file(KvAddressBookFile::resolvePath(""));
  std::unique_ptr<KvAddressItemArray> book(file.load());
  ASSERT_EQ(file.getLoadState(), KvAddressBookFile::BOOK_READ);
  ASSERT_EQ(book->getSize(), 3);
  // The block is part of both images, so reading it alone does not count as a change.
  EXPECT_EQ(file.save(*book), KvAddressBookFile::SAVE_UNCHANGED);
  // Adding Ann makes the images differ and forces a write, after which the block must still be
  // found in the file.
  book->insertItem(ordinary("Ann"));
  EXPECT_EQ(file.save(*book), KvAddressBookFile::SAVE_WRITTEN);
  EXPECT_NE(readFile(bookHost()).find(std::string("\xF0\xF0\0\0\x02\0\0\0v2", 10)), std::string::npos);

  // The directory does not exist. Loading finds no file and starts a new book, so the trouble
  // shows up in save().
  KvAddressBookFile nowhere(vlm::windowsPath(dir_ + "/missing/VELMORA.ADR").c_str());
  std::unique_ptr<KvAddressItemArray> fresh(nowhere.load());
  addSpecialItems(*fresh);
  CString reason;
  EXPECT_EQ(nowhere.save(*fresh, &reason), KvAddressBookFile::SAVE_FAILED);
  EXPECT_FALSE(reason.IsEmpty());
}

}  // namespace
