// Shown attachments and ODMA attachment records: what a list shows, opening
// and the processes it started, the history brought up to date at saving,
// and the small icons.
#include <memory>

#include "AttachmentTest.h"
#include "ModelTest.h"
#include "gdi/icons.h"
#include "xebase/attachments/KvAttachParam.h"
#include "xebase/attachments/KvAttachmentProp.h"
#include "xebase/foundation/KvException.h"
#include "xebase/store/src/KvFileRepository.h"
#include "xebase/attachments/KvFileRefRecord.h"
#include "xebase/attachments/KvOdmaRecord.h"
#include "xebase/store/KvRuntimeControl.h"
#include "xebase/model/KvSnapShot.h"
#include "xebase/attachments/KvURLRecord.h"

namespace {

std::string history(KvAttachmentProp& prop) {
  std::string out;
  KvAttachHistoryArray& entries = prop.getHistoryArray();
  for (int i = 0; i < entries.GetSize(); ++i) {
    const KvAttachmentHistory* e = entries.entry(i);
    out += std::string(e->getUserName()) + "/" + std::to_string(e->getState()) + "/" +
           std::to_string(e->getHistoryIndex()) + " ";
  }
  return out;
}

std::optional<vlm::res::IconImage> imageOf(HICON icon) { return vlm::gdi::iconImage(icon); }

std::optional<vlm::res::IconImage> libraryIcon(HMODULE module, UINT id) {
  HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
  auto image = imageOf(icon);
  DestroyIcon(icon);
  return image;
}

void setMTime(const std::string& windowsPath, time_t when) {
  HANDLE file = CreateFileA(windowsPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // FILETIME: 100 ns units since 1601.
  ULONGLONG ticks = (ULONGLONG(when) + 11644473600ULL) * 10000000ULL;
  FILETIME time{DWORD(ticks), DWORD(ticks >> 32)};
  SetFileTime(file, nullptr, nullptr, &time);
  CloseHandle(file);
}

}  // namespace

TEST_F(AttachmentTest, NewShownAttachments) {
  KvAttachmentProp fresh;
  EXPECT_EQ(fresh.getAttchFileName(), "Unassigned");
  EXPECT_EQ(fresh.getLabel(), "*");
  EXPECT_EQ(fresh.getAttachType(), KV_ATTACH_NONE);
  EXPECT_TRUE(fresh.isNew());
  EXPECT_EQ(history(fresh), "*/1/-1 ");
  EXPECT_EQ(fresh.viewAsStr() + fresh.editAsStr() + fresh.delAsStr(), "xx");
  EXPECT_TRUE(fresh.getUseDefaultsFlag());
  EXPECT_FALSE(fresh.isObjectOpen());  // never opened
  EXPECT_TRUE(fresh.fileExists());

  KvAttachmentProp file(workWin("missing.doc").c_str(), "Plan", KV_ATTACH_FILE);
  EXPECT_TRUE(file.isFileAttachment());
  EXPECT_FALSE(file.fileExists());
  EXPECT_FALSE(file.hasReadAccess());
  EXPECT_FALSE(file.getReadAccess());
  KvAttachmentProp web("http://example.invalid", "Site", KV_ATTACH_URL);
  EXPECT_TRUE(web.fileExists());
  EXPECT_TRUE(web.getReadAccess());

  // Parameters for a record: the current history, copied.
  file.setKey("k1");
  KvAttachParam param;
  param.m_history.addHistory(entry("Old", Added, 3));
  file.makeAsParam(param);
  EXPECT_EQ(param.m_fileName, workWin("missing.doc").c_str());
  EXPECT_EQ(param.m_attachType, KV_ATTACH_FILE);
  EXPECT_EQ(param.m_key, "k1");
  ASSERT_EQ(param.m_history.GetSize(), 1);
  EXPECT_EQ(param.m_history.entry(0)->getUserName(), "*");

  // A copy shows the same without the record.
  KvFileRecord record("C:\\a.doc", "V");
  record.setLabel("A");
  KvAttachmentProp shown(&record);
  KvAttachmentProp copy(shown);
  EXPECT_EQ(copy.getRec(), nullptr);
  EXPECT_EQ(copy.getAttachType(), KV_ATTACH_FILE);
  EXPECT_EQ(copy.getLabel(), "A");

  // Reinitialising keeps the key and the rights.
  copy.setKey("keep");
  copy.setOptions(FALSE, TRUE, TRUE);
  copy.reinitialize("Slot");
  EXPECT_EQ(copy.getAttchFileName(), "Unassigned");
  EXPECT_TRUE(copy.canAssign());
  EXPECT_EQ(copy.getKey(), "keep");
  EXPECT_EQ(copy.viewAsStr() + copy.editAsStr() + copy.delAsStr(), "xx");
  EXPECT_EQ(history(copy), "");
  copy.reinitialize(fresh);
  EXPECT_EQ(copy.getLabel(), "*");
  EXPECT_EQ(copy.getKey(), "keep");
  EXPECT_EQ(history(copy), "*/1/-1 ");
}

TEST_F(AttachmentTest, ShownRecordsAnswerThroughTheRecord) {
  KvAttachmentRecord placeholder("V");
  KvFileRefRecord reference("\\\\S\\T\\a.doc", "V");
  KvURLRecord url("http://x.invalid", "V");
  KvFileRecord file("C:\\a.doc", "V");
  struct Case {
    KvAttachmentRecord* record;
    LONG type;
  } cases[] = {{&placeholder, KV_ATTACH_NONE}, {&reference, KV_ATTACH_FILEREF}, {&url, KV_ATTACH_URL},
               {&file, KV_ATTACH_FILE}};
  for (const Case& c : cases) {
    c.record->setKey("key");
    c.record->addHistory(entry("Ann", Added, 0));
    KvAttachmentProp shown(c.record);
    EXPECT_EQ(shown.getAttachType(), c.type);
    EXPECT_EQ(shown.getKey(), "key");
    EXPECT_EQ(&shown.getHistoryArray(), &c.record->getHistoryArray());
    EXPECT_EQ(shown.getAttchFileName(), c.record->getDisplayString());
  }
  KvAttachmentProp shown(&file);
  EXPECT_EQ(shown.getActualFilename(), "C:\\a.doc");
  EXPECT_FALSE(shown.fileExists());
}

// Saving a work item: an opening that changed nothing is dropped; a changed
// file keeps the entry as a change of the participant.
TEST_F(AttachmentTest, HistoryIsBroughtUpToDateAtSaving) {
  std::string path = workWin("plan.doc");
  writeFile(workDir() + "/plan.doc", "v1");
  setMTime(path, 1700000000);
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    KvFileRecord record(path.c_str(), "V");
    record.addHistory(entry("Ann", Added, 0));
    record.addHistory(entry("*", Unchanged, -1, 1700000000));  // made when it was opened
    KvAttachmentProp shown(&record);
    if (changed) setMTime(path, 1700000500);
    shown.updateHistory(4, "Bob");
    if (!changed) {
      EXPECT_EQ(history(shown), "Ann/1/0 ");
    } else {
      EXPECT_EQ(history(shown), "Ann/1/0 Bob/2/4 ");
      EXPECT_EQ(shown.getCurrentHistory()->getTime().GetTime(), 1700000500);
    }
  }
  // A new attachment's "Added" entry gets the participant too.
  KvAttachmentProp added("http://x.invalid", "Site", KV_ATTACH_URL);
  added.updateHistory(2, "Cy");
  EXPECT_EQ(history(added), "Cy/1/2 ");
  added.setCurrentHistoryIndex(5);
  EXPECT_EQ(added.getCurrentHistory()->getHistoryIndex(), 5);
}

TEST_F(AttachmentTest, OpenedFilesAreOpenWhileTheirViewerRuns) {
  setClass(".vwd", "Test.Viewed");
  std::string stop = workWin("stop");
  setClass("Test.Viewed\\shell\\open\\command",
           "\"" + helperPath("flowcore_testhelper") + "\" view \"%1\" \"" + stop + "\"");
  writeFile(workDir() + "/plan.vwd", "plan");
  KvFileRecord record(workWin("plan.vwd").c_str(), "V");
  KvAttachmentProp shown(&record);
  ASSERT_TRUE(shown.openFile(nullptr));
  // Held by the viewer, or its process still running: open either way.
  EXPECT_TRUE(shown.isObjectOpen());
  writeFile(workDir() + "/stop", "");
  bool closed = false;
  for (int i = 0; i < 600 && !closed; ++i, Sleep(50)) closed = !shown.isObjectOpen();
  EXPECT_TRUE(closed);

  KvAttachmentProp unknown(workWin("plan.zzz").c_str(), "X", KV_ATTACH_FILE);
  EXPECT_FALSE(unknown.openFile(nullptr));
  EXPECT_FALSE(unknown.isObjectOpen());
}

TEST_F(AttachmentTest, AUrlWithoutARecordOpensInTheBrowser) {
  registerBrowser();
  KvAttachmentProp web("http://example.invalid/a b", "Site", KV_ATTACH_URL);
  EXPECT_TRUE(web.openFile(nullptr));
  EXPECT_EQ(awaited(vlm::hostPath("C:\\browser.txt")), "[http://example.invalid/a b]\n");
  EXPECT_FALSE(web.isObjectOpen());
}

TEST_F(AttachmentTest, SmallIcons) {
  HMODULE library = AfxGetResourceHandle();
  // A file type with an icon of its own.
  std::string module = vlm::windowsPath(vlm::test::binDir() + "/usfc32.so");
  setClass(".doc", "Test.Document");
  setClass("Test.Document\\DefaultIcon", module + ",-10104");
  auto docIcon = libraryIcon(library, 10104);
  auto noAccess = libraryIcon(library, 10106);
  ASSERT_TRUE(docIcon);
  ASSERT_NE(docIcon, noAccess);

  // On an unreachable share: the type's icon from an empty local file, not
  // the network file; an executable's own icon cannot be read there.
  KvAttachmentProp plan("\\\\server\\share\\plan.doc", "Plan", KV_ATTACH_FILEREF);
  EXPECT_EQ(imageOf(*plan.getAttachIcon()), docIcon);
  EXPECT_TRUE(filesIn("db").empty());  // the stand-by file is gone
  KvAttachmentProp tool("\\\\server\\share\\tool.exe", "Tool", KV_ATTACH_FILEREF);
  EXPECT_EQ(imageOf(*tool.getAttachIcon()), noAccess);
  writeFile(workDir() + "/local.doc", "x");
  KvAttachmentProp local(workWin("local.doc").c_str(), "Local", KV_ATTACH_FILE);
  HICON* icon = local.getAttachIcon();
  EXPECT_EQ(imageOf(*icon), docIcon);
  EXPECT_EQ(local.getAttachIcon(), icon);  // loaded once

  KvAttachmentProp unset;
  EXPECT_EQ(imageOf(*unset.getAttachIcon()), libraryIcon(library, 10105));

  // The icon goes to the record with the shown attachment, for the next one.
  KvFileRecord record(workWin("local.doc").c_str(), "V");
  HICON handed = nullptr;
  {
    KvAttachmentProp shown(&record);
    handed = *shown.getAttachIcon();
  }
  EXPECT_EQ(record.getIcon(), handed);
  KvAttachmentProp again(&record);
  EXPECT_EQ(*again.getAttachIcon(), handed);
}

TEST_F(AttachmentTest, OdmaAttachments) {
  installLibrary();
  addStore("TollanDM");
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("the contract");

  std::unique_ptr<KvOdmaRecord> record(KvOdmaRecord::newOdmaRecord(id, "Velmora1.0", "k1"));
  EXPECT_EQ(record->getDisplayString(), "Document 1");
  EXPECT_EQ(record->getFileFullName(), "::ODMA\\TollanDM\\1");
  EXPECT_EQ(record->getDocId(), "::ODMA\\TollanDM\\1");
  EXPECT_TRUE(record->isOdmaRecord());
  EXPECT_TRUE(record->isValid());
  EXPECT_FALSE(record->validate());

  std::unique_ptr<KvOdmaRecord> same(KvOdmaRecord::newOdmaRecord("::ODMA\\TollanDM\\1", "Velmora1.0", "k2"));
  EXPECT_TRUE(record->isEqual(same.get()));
  std::unique_ptr<KvOdmaRecord> other(KvOdmaRecord::newOdmaRecord("::ODMA\\TollanDM\\1", "Other", "k2"));
  EXPECT_FALSE(record->isEqual(other.get()));
  KvFileRecord file("::ODMA\\TollanDM\\1", "Velmora1.0");
  EXPECT_FALSE(record->isEqual(&file));
  EXPECT_EQ(odmaError([] { KvOdmaRecord::newOdmaRecord("::ODMA\\TollanDM\\9", "V", "k"); }), 18511);

  // Shown: the DMS's icons, and no rights until they are set.
  KvAttachmentProp shown(id, "Contract");
  EXPECT_EQ(shown.getAttchFileName(), "Document 1");
  EXPECT_EQ(shown.viewAsStr() + shown.editAsStr() + shown.delAsStr(), "");
  EXPECT_TRUE(shown.isOdmaAttachment());
  HMODULE library = AfxGetResourceHandle();
  EXPECT_EQ(imageOf(*shown.getAttachIcon()), libraryIcon(library, 18000));
  KvOdmaDocId checkedOut(id);
  ASSERT_TRUE(checkedOut.checkOut());
  KvAttachmentProp busy(checkedOut, "Contract");
  EXPECT_EQ(imageOf(*busy.getAttachIcon()), libraryIcon(library, 18001));
  checkedOut.checkIn(FALSE);

  // Parameters make a record in state 2 whatever they say.
  KvAttachParam param;
  shown.setState(KvAttachmentRecord::READ_ONLY);
  shown.setKey("k3");
  shown.makeAsParam(param);
  param.m_appId = "Velmora1.0";
  std::unique_ptr<KvOdmaRecord> made(KvOdmaRecord::newOdmaRecord(param));
  EXPECT_TRUE(made->isNew());
  EXPECT_EQ(made->getKey(), "k3");
}

TEST_F(AttachmentTest, StoredOdmaRecords) {
  installLibrary();
  addStore("TollanDM");
  ASSERT_TRUE(connect());
  KvOdmaDocId id = newDocument("x");
  std::unique_ptr<KvOdmaRecord> record(KvOdmaRecord::construct(id, "V"));
  std::string stored = storeObject(record.get());
  std::string base = ArchiveBytes().newClass(1, "KvOdmaRecord").version(2).str("V").str("").u32(2).u32(1).str("").u16(0).str();
  ASSERT_EQ(stored.compare(0, base.size(), base), 0);
  // The id in place: its fields, without the object record's class part.
  std::string docId = storeObject(&id).substr(ArchiveBytes().newClass(1, "KvOdmaDocId").str().size());
  EXPECT_EQ(hexOf(stored), hexOf(base + ArchiveBytes().version(2).raw(docId).str("Document 1").str()));

  // A first-version record has no name: the DMS gives it, and it is written
  // back as the current version.
  std::string v1 = base + ArchiveBytes().version(1).raw(docId).str();
  auto loaded = loadObject<KvOdmaRecord>(v1);
  EXPECT_EQ(loaded->getDisplayString(), "Document 1");
  EXPECT_EQ(hexOf(storeObject(loaded.get())), hexOf(stored));

  // A record from another desktop carries that desktop's open state, which
  // means nothing here; read back into this desktop's store it is kept.
  KvOdmaDocId open(id);
  ASSERT_TRUE(open.checkOut());
  KvOdmaRecord sent(open, "V");
  std::string bytes = storeObject(&sent);
  EXPECT_TRUE(loadObject<KvOdmaRecord>(bytes)->getDocIdRef().isOpen());
  std::unique_ptr<KvOdmaRecord> arrived;
  {
    KvAttachmentRecord::Arriving arriving;
    arrived = loadObject<KvOdmaRecord>(bytes);
  }
  EXPECT_FALSE(arrived->getDocIdRef().isOpen());
  EXPECT_EQ(arrived->getDocIdRef().getLocation(), "");
  EXPECT_FALSE(arrived->isObjectOpen(nullptr));
  open.checkIn(FALSE);
}

// A received workflow file with a first-version document record asks the
// DMS for the document's name while it is read; a DMS that cannot name it
// fails the delivery with the store's reported error instead of an ODMA
// exception that the delivery programs' handlers do not catch.
TEST_F(AttachmentTest, AReceivedFirstVersionDocumentTheDmsCannotNameFailsTheDelivery) {
  installLibrary();
  addStore("TollanDM");
  ASSERT_TRUE(connect());
  KvOdmaDocId kept = newDocument("x");
  KvOdmaDocId gone(kept.getOdmDocIdStr() + "99", 0, "");  // no such document
  std::unique_ptr<KvRuntimeRoot> item = atAnn();
  item->getCurSnapShot()->getAttachments().Add(new KvOdmaRecord(gone, "V"));
  std::unique_ptr<KvFileRepository> store(KvFileRepository::getRuntimeRepository());
  CString packed;
  ASSERT_TRUE(store->pack(packed, *item, KvWorkflowFile::WORK_ITEM, nullptr));
  std::string bytes = readFile(vlm::hostPath(static_cast<const char*>(packed)));
  DeleteFileA(packed);
  // The record as the first version wrote it: no name after the id.
  std::string docId = storeObject(&gone).substr(ArchiveBytes().newClass(1, "KvOdmaDocId").str().size());
  std::string current = ArchiveBytes().version(2).raw(docId).str("").str();
  size_t at = bytes.find(current);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, current.size(), ArchiveBytes().version(1).raw(docId).str());
  writeFile(workDir() + "/in.wfl", bytes);

  KvRuntimeControl control;
  LONG code = 0;
  try {
    std::unique_ptr<KvRuntimeRoot> got(control.deliverTaskwayFile(workWin("in.wfl").c_str(), "m1", 0));
    ADD_FAILURE() << "delivered";
  } catch (KvException* e) {
    code = e->getErrorCode();
  } catch (KvOdmaException& e) {
    ADD_FAILURE() << "the ODMA exception " << e.getErrorCode() << " left the delivery";
  }
  EXPECT_EQ(code, 5707);
}

// The list's bitmap: the icon over the background where its mask is clear,
// made once and kept until the shown attachment is cleaned up.
TEST_F(AttachmentTest, BitmapOfTheIconOnItsBackground) {
  KvAttachmentProp unset;
  auto icon = imageOf(*unset.getAttachIcon());
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->colour.width, 16);

  CDC screen;
  ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
  const COLORREF background = RGB(10, 200, 30);
  CBitmap* bitmap = unset.getBitmap(&screen, background);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  bitmap->GetBitmap(&info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 16);
  EXPECT_EQ(unset.getBitmap(&screen, RGB(0, 0, 0)), bitmap);  // kept

  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap* old = memory.SelectObject(bitmap);
  int clear = 0, drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      COLORREF pixel = ::GetPixel(memory, x, y);
      if (icon->mask[y * 16 + x]) {
        ++clear;
        EXPECT_EQ(pixel, background) << x << "," << y;
      } else {
        ++drawn;
        uint32_t rgb = icon->colour.pixels[y * 16 + x] & 0xFFFFFF;
        EXPECT_EQ(pixel, RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF)) << x << "," << y;
      }
    }
  memory.SelectObject(old);
  EXPECT_GT(clear, 0);
  EXPECT_GT(drawn, 0);

  unset.cleanUp();
  CBitmap* again = unset.getBitmap(&screen);  // the window colour this time
  ASSERT_NE(again, nullptr);
  CBitmap* before = memory.SelectObject(again);
  for (int i = 0; i < 256; ++i)
    if (icon->mask[i]) {
      EXPECT_EQ(::GetPixel(memory, i % 16, i / 16), ::GetSysColor(COLOR_WINDOW));
      break;
    }
  memory.SelectObject(before);
}
