// The print and print set-up dialogs over the desktop's PDF printer.
#include <cstring>

#include "CommDlgFixture.h"
#include "commdlg/commdlg.h"
#include "registry/winreg.h"

namespace {

class PrintDialogTest : public CommDlgTest {
 protected:
  // Returns void because ASSERT_EQ needs that; when it fails, it leaves this function and not the
  // test that called it.
  static void setPrinter(const char* value, const char* text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Desktop\\Printer", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ value counts its final NUL, hence the + 1.
    RegSetValueExA(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
  }
  // The offsets in DEVNAMES count from the start of the block, so each string is found from p. The
  // text is copied into s before the block is unlocked, as the pointers hold no longer than the
  // lock.
  static std::string namesOf(HGLOBAL h) {
    auto* p = static_cast<const char*>(GlobalLock(h));
    auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    std::string s = std::string(p + dn->wDriverOffset) + "|" + (p + dn->wDeviceOffset) + "|" + (p + dn->wOutputOffset);
    GlobalUnlock(h);
    return s;
  }
};

TEST_F(PrintDialogTest, TheDefaultPrinterIsTheDesktopsAsItsSettingsName) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  // PD_RETURNDEFAULT shows no dialog and wants both handles null, which the {} above has seen to.
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(namesOf(pd.hDevNames), "PDF|PDF Printer|C:\\PRINTS\\");
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_STREQ(reinterpret_cast<char*>(mode->dmDeviceName), "PDF Printer");
  EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(mode->dmPaperSize, DMPAPER_LETTER);
  GlobalUnlock(pd.hDevMode);

  // Asking again with the records given is refused: they would be lost.
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_RETDEFFAILURE));
  // The records now belong to the caller, who frees them.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  setPrinter("Name", "Office PDF");
  setPrinter("Directory", "C:\\OUT\\JOBS");
  // The handles just freed are still in the record; left there, they would make the next call fail
  // as the one above did.
  pd.hDevMode = pd.hDevNames = nullptr;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlgA(&pd));
  // The directory was set without a last backslash, and the answer has one.
  EXPECT_EQ(namesOf(pd.hDevNames), "PDF|Office PDF|C:\\OUT\\JOBS\\");
  ASSERT_TRUE(pd.hDC);
  DOCINFOA doc{sizeof doc, "Route list", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(pd.hDC, &doc), 0);
  StartPage(pd.hDC);
  EndPage(pd.hDC);
  EXPECT_GT(EndDoc(pd.hDC), 0);
  DeleteDC(pd.hDC);
  // The file takes its name from the document's and is looked at after EndDoc has finished the
  // job. %PDF- is how a PDF file begins.
  EXPECT_EQ(vlm::test::readFile(desktop_->driveC() + "/OUT/JOBS/Route list.pdf").substr(0, 5), "%PDF-");
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  pd.lStructSize = 8;
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

TEST_F(PrintDialogTest, PagesCopiesAndTheSetUpAreChosenInTheDialogsAndPrintedIntoTheDirectory) {
  startHelper({"print", "104"});  // PD_RETURNDC | PD_NOSELECTION
  HWND dialog = dialogLine();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(text(item(dialog, stc5)), "C:\\PRINTS\\");
  EXPECT_FALSE(IsWindowEnabled(item(dialog, rad2))) << "no selection to print";
  click(dialog, rad3);
  typeInto(dialog, edt1, "2");
  typeInto(dialog, edt2, "12");
  typeInto(dialog, edt3, "3");
  click(dialog, IDOK);
  ASSERT_FALSE(boxes().empty());
  // 12 is above the highest page, 10. The dialog stays open after the message, so the number can
  // be put right below.
  EXPECT_EQ(boxes().back(), "This value is not within the page range.\nEnter a number between 2 and 10.");
  typeInto(dialog, edt2, "5");

  // The set-up dialog over it: A4, landscape.
  HWND setupButton = item(dialog, psh1);
  ASSERT_TRUE(setupButton);
  ASSERT_EQ(vlmctl({"click", number(setupButton)}), 0);
  // Two dialogs are open now; the print dialog is handed over so that the set-up dialog is the one
  // found.
  HWND setup = findDialog(dialog);
  ASSERT_TRUE(setup);
  EXPECT_EQ(text(setup), "Print Setup");
  ASSERT_EQ(vlmctl({"select", number(item(setup, cmb2)), "A4"}), 0);
  click(setup, rad2);
  click(setup, IDOK);
  click(dialog, IDOK);

  // After the flags come the first page, the last page and the copies, as typed into edt1, edt2
  // and edt3.
  EXPECT_EQ(until("RESULT"), "RESULT 1 0 106 2 5 3");  // PD_PAGENUMS kept beside the caller's flags
  // 2 is DMORIENT_LANDSCAPE and 9 is DMPAPER_A4, so what the set-up dialog chose outlives it and
  // reaches the caller with the print dialog's answer.
  EXPECT_EQ(until("MODE"), "MODE 2 9 1");
  EXPECT_EQ(until("NAMES"), "NAMES PDF|PDF Printer|C:\\PRINTS\\");
  EXPECT_EQ(until("PRINTED"), "PRINTED 1");
  EXPECT_EQ(vlm::test::readFile(desktop_->driveC() + "/PRINTS/Workflow report.pdf").substr(0, 5), "%PDF-");
}

TEST_F(PrintDialogTest, CancelAnswersNothing) {
  startHelper({"print", "0"});
  HWND dialog = dialogLine();
  ASSERT_TRUE(dialog);
  click(dialog, IDCANCEL);
  // The error is 0, as a cancel is no failure; pages 1 to 10 and one copy follow.
  EXPECT_EQ(until("RESULT"), "RESULT 0 0 0 1 10 1");
}

}  // namespace
