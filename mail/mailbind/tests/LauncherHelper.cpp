// A program with the launcher's build of the mail interface compiled in:
//   type               prints the mail type, changes the setting, prints it again
//   send-dialog TO     sends asking for the send dialog, prints the code
//   whoami             prints the code and the address
//   running            prints what the mail-running test answers
#include <cstdio>
#include <string>

#include "mailbind/xemapi.h"
#include "registry/winreg.h"

extern "C" LONG getMessagingType(void);

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "type") {
    LONG before = getMessagingType();
    RegSetValueA(HKEY_CLASSES_ROOT, "Velmora1.0\\Messaging\\Type", REG_SZ, before == 1 ? "4" : "1", 0);
    std::printf("%ld %ld\n", long(before), long(getMessagingType()));
  } else if (command == "send-dialog" && argc == 3) {
    MapiRecipDesc recip{0, MAPI_TO, nullptr, argv[2], 0, nullptr};
    MapiMessage m{};
    m.lpszSubject = const_cast<char*>("launched");
    m.nRecipCount = 1;
    m.lpRecips = &recip;
    XEMAPIIsMailRunning(0);
    std::printf("%s\n", XEMAPIErrorString(XEMAPISendMail(0, &m, MAPI_DIALOG, 0, 0)));
  } else if (command == "whoami") {
    char name[XEMAPI_NAME_SIZE] = "", address[XEMAPI_NAME_SIZE] = "";
    ULONG rc = XEMAPIWhoami(name, address);
    std::printf("%lu %s\n", static_cast<unsigned long>(rc), address);
  } else if (command == "running") {
    std::printf("%lu\n", static_cast<unsigned long>(XEMAPIIsMailRunning(1)));
  } else {
    return 64;
  }
  return 0;
}
