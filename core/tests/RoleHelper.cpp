// A second process for the role-file tests; the desktop comes from
// VELMORA_DESKTOP and the texts from the base language library in
// VLM_BIN_DIR.
//   hold <type> <role>  locks the type's role file, adds the role, saves,
//                       prints "locked <0|1>" and "saved <0|1>", then waits
//                       for a line on standard input, unlocks and prints
//                       "released"
//   list <type>         prints "roles" and the names of the type's list
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "afx/afx.h"
#include "kernel/desktop.h"
#include "kernel/winbase.h"
#include "xebase/model/KvRoleArray.h"

namespace {

using RoleType = KvWFRoleInfo::KvRoleType;

KvRoleArray* loadOrEmpty(RoleType type) {
  KvRoleArray* roles = KvRoleArray::loadRoles(type);
  return roles ? roles : new KvRoleArray;
}

int hold(RoleType type, const char* name) {
  std::cout << "locked " << KvRoleArray::lockRoleFile(type) << std::endl;
  std::unique_ptr<KvRoleArray> roles(loadOrEmpty(type));
  roles->insertRole(new KvWFRoleInfo(name, type));
  std::cout << "saved " << roles->saveRoles(type) << std::endl;
  std::string line;
  std::getline(std::cin, line);
  KvRoleArray::unlockRoleFile(type);
  std::cout << "released" << std::endl;
  return 0;
}

int list(RoleType type) {
  std::unique_ptr<KvRoleArray> roles(loadOrEmpty(type));
  std::cout << "roles";
  for (int i = 0; i < roles->GetSize(); ++i)
    std::cout << ' ' << static_cast<const char*>(roles->getRoleAt(i)->getRoleName());
  std::cout << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* bin = std::getenv("VLM_BIN_DIR");
  HINSTANCE texts =
      bin ? LoadLibraryA(vlm::windowsPath(std::string(bin) + "/USFC32.DLL").c_str()) : nullptr;
  if (!texts) {
    std::cerr << "no language library" << std::endl;
    return 1;
  }
  AfxSetResourceHandle(texts);
  std::string command = argc > 2 ? argv[1] : "";
  RoleType type = static_cast<RoleType>(argc > 2 ? std::atoi(argv[2]) : 0);
  if (command == "hold" && argc > 3) return hold(type, argv[3]);
  if (command == "list") return list(type);
  std::cerr << "usage: flowcore_rolehelper hold <type> <role> | list <type>" << std::endl;
  return 1;
}
