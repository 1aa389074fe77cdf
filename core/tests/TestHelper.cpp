// A second process for the library's multi-process tests.
//   read <path>        reads the TestItem of a database file (waiting for its
//                      lock) and prints "read <name>"
//   hold <path>        locks the file, prints "locked <name>", then saves the
//                      name read from standard input and prints "saved"
//   printf <n>         formats n characters through KvString::printf and
//                      prints the length kept
//   timetext <seconds> prints the time as cTimeToCString writes it, in brackets
//   args <file> ...    writes the arguments after <file> into the host file
//                      <file>, one per line (an agent started by the tests)
//   order              prints the slot order of a map built the same way every
//                      run (VLM_TEST_PAD_HEAP moves the objects elsewhere)
//   view <path> <stop> plays a viewer: holds the file open for reading until
//                      the file <stop> exists (at most a minute)
//   save <path> <name> saves a TestItem of that name and prints "saved"
//   ids <n>            waits for a line on standard input (so that several
//                      start together), then makes n instances of a
//                      workflow and prints the workflow id of each, one per
//                      line
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "TestItem.h"
#include "kernel/winbase.h"
#include "xebase/model/KvAuthorControl.h"
#include "xebase/foundation/KvDbFile.h"
#include "xebase/foundation/KvIterator.h"
#include "xebase/foundation/KvMapObjToObj.h"
#include "xebase/model/KvRuntimeRoot.h"
#include "xebase/model/KvRuntimeRootKey.h"
#include "xebase/foundation/KvString.h"
#include "xebase/foundation/KvUtil.h"

namespace {

int readItem(const char* path) {
  std::unique_ptr<CObject> object(KvDbFile::getObject(path, RUNTIME_CLASS(TestItem), TRUE));
  std::cout << "read " << static_cast<const char*>(static_cast<TestItem*>(object.get())->m_name)
            << std::endl;
  return 0;
}

int holdItem(const char* path) {
  KvDbFile file(path, RUNTIME_CLASS(TestItem));
  std::unique_ptr<CObject> object(file.getAndLockObject(TRUE));
  TestItem* item = static_cast<TestItem*>(object.get());
  std::cout << "locked " << static_cast<const char*>(item->m_name) << std::endl;
  std::string name;
  std::getline(std::cin, name);
  item->m_name = name.c_str();
  file.saveAndUnlockObject(item);
  std::cout << "saved" << std::endl;
  return 0;
}

int saveItem(const char* path, const char* name) {
  TestItem item(name, 7);
  KvDbFile::saveObject(&item, path);
  std::cout << "saved" << std::endl;
  return 0;
}

int printfLength(int characters) {
  KvString text;
  std::cout << text.printf("%s", std::string(static_cast<size_t>(characters), 'b').c_str())
            << std::endl;
  return 0;
}

int printTimeText(const char* seconds) {
  CString text;
  cTimeToCString(CTime(static_cast<time_t>(std::strtoll(seconds, nullptr, 10))), text);
  std::cout << "[" << static_cast<const char*>(text) << "]" << std::endl;
  return 0;
}

int printOrder() {
  std::vector<std::unique_ptr<char[]>> padding;
  if (std::getenv("VLM_TEST_PAD_HEAP"))
    for (int i = 0; i < 200; ++i) padding.emplace_back(new char[48 + i * 40]);
  std::vector<std::unique_ptr<TestItem>> items;
  KvMapObjToObj map;
  for (int i = 0; i < 20; ++i) {
    items.emplace_back(new TestItem("", i));
    map.setAt(items.back().get(), nullptr);
  }
  KvIterator it(&map, 0);
  while (CObject* entry = it++)
    std::cout << static_cast<TestItem*>(static_cast<KvAssoc*>(entry)->getKey())->m_number << ' ';
  std::cout << std::endl;
  return 0;
}

// Written to a temporary name first: whoever waits for the file sees it
// whole.
int writeArguments(int argc, char** argv) {
  std::string target = argv[2];
  std::string temporary = target + ".part";
  {
    std::ofstream out(temporary);
    for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 1;
}

int printWorkflowIds(int count) {
  CString name = "Ids";
  CString org = "Olga";
  CString address = "olga@x";
  std::unique_ptr<KvRuntimeRoot> definition(KvAuthorControl().createTaskway(
      name, KvRoot::OWNER_LOCAL_STORE, org, address, KvRoot::TYPE_NEW));
  std::string go;
  std::getline(std::cin, go);
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<KvRuntimeRoot> instance(definition->asRuntimeObject("Olga", "olga@x"));
    std::cout << instance->getDatabaseKey()->getTaskwayID() << "\n";
  }
  std::cout << std::flush;
  return 0;
}

}  // namespace

// A viewer holds its document open for reading while it runs.
int viewFile(const char* path, const char* stop) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  for (int i = 0; i < 3000 && GetFileAttributesA(stop) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(20);
  CloseHandle(file);
  return 0;
}

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "read" && argc > 2) return readItem(argv[2]);
    if (command == "hold" && argc > 2) return holdItem(argv[2]);
    if (command == "order") return printOrder();
    if (command == "save" && argc > 3) return saveItem(argv[2], argv[3]);
    if (command == "args" && argc > 2) return writeArguments(argc, argv);
    if (command == "timetext" && argc > 2) return printTimeText(argv[2]);
    if (command == "printf" && argc > 2) return printfLength(std::atoi(argv[2]));
    if (command == "view" && argc > 3) return viewFile(argv[2], argv[3]);
    if (command == "ids" && argc > 2) return printWorkflowIds(std::atoi(argv[2]));
  } catch (CException* e) {
    std::cout << "exception " << e->GetRuntimeClass()->m_lpszClassName << std::endl;
    e->Delete();
    return 2;
  }
  std::cerr << "usage: flowcore_testhelper read|hold <path> | printf <n> | timetext <seconds> | order | view <path> <stop> | args <file> ... | ids <n>" << std::endl;
  return 1;
}
