/*
 * Settles which post office and user the desktop has, then makes both real and records them in the
 * registry. A value given as an option wins over the one the desktop already holds, and a question
 * on the terminal comes last. The in-process objects are registered even when the desktop ends up
 * without mail. A failure at the post office or the user returns early, before the registry
 * settings are written.
 */
#include "MailSetup.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "kernel/winbase.h"
#include "postoffice/desktopmail.h"
#include "postoffice/postoffice.h"

namespace vlm::setup {
namespace {

// End of input gives an empty string, the same as pressing Enter.
std::string ask(const char* question) {
  std::cout << question << std::flush;
  std::string answer;
  std::getline(std::cin, answer);
  return answer;
}

// Registers the partner client's in-process objects of a library.
void registerObjects(const std::string& installDirectory, const char* file, const char* progId, Report& report) {
  std::string library = installDirectory + "\\" + file;
  HMODULE module = LoadLibraryA(library.c_str());
  // A library that does not load and one without the export both leave this null, and so end in
  // the same failure. A result of 0 is S_OK.
  auto registerServer = module ? reinterpret_cast<long (*)()>(GetProcAddress(module, "DllRegisterServer")) : nullptr;
  if (registerServer && registerServer() == 0) report.set(std::string(progId) + " = " + library);
  else report.failed("cannot register the objects of " + library);
}

}  // namespace

void setUpMail(MailOptions options, const std::string& installDirectory, Report& report) {
  report.heading("Mail");
  po::DesktopMail current = po::readDesktopMail();
  bool terminal = ::isatty(0);
  if (options.postOffice.empty()) options.postOffice = current.postOffice;
  if (options.postOffice.empty() && terminal) options.postOffice = ask("Post office directory (empty: no mail): ");
  // The stored user is taken even when the options name another post office; if unknown there, the
  // user is added below.
  if (!options.postOffice.empty() && options.user.empty()) options.user = current.user;
  if (!options.postOffice.empty() && options.user.empty() && terminal) options.user = ask("Mail user's address: ");
  registerObjects(installDirectory, "QP16TOOLBOX.DLL", "KvQP16.ToolBox", report);
  registerObjects(installDirectory, "QPOBJECTS.DLL", "QuillPost.Session", report);
  registerObjects(installDirectory, "QPADDRBK.DLL", "QuillPost.AddressBook", report);
  if (options.postOffice.empty() || options.user.empty()) {
    report.kept("no post office or mail user (vlmsetup --postoffice DIR --mail-user ADDRESS)");
    return;
  }
  std::error_code ec;
  // The registry keeps this path, so it must not depend on the directory setup was started from.
  options.postOffice = std::filesystem::absolute(options.postOffice, ec).lexically_normal().string();
  // "/srv/po/" becomes "/srv/po", so both spellings compare equal to the stored setting; the size
  // test leaves "/" whole.
  if (options.postOffice.size() > 1 && options.postOffice.back() == '/') options.postOffice.pop_back();

  po::PostOffice po(options.postOffice);
  if (po.exists()) {
    report.kept("post office " + options.postOffice);
  } else if (po::PostOffice::create(options.postOffice) == po::Status::Ok) {
    report.made("post office " + options.postOffice);
  } else {
    report.failed("cannot make a post office in " + options.postOffice);
    return;
  }
  auto known = po.user(options.user);
  // A known user is left alone only when no display name was given. With a name, addUser is called
  // for a known address too, and its status decides.
  if (known && options.name.empty()) {
    report.kept("mail user " + known->address + " (" + known->name + ")");
  } else {
    if (options.name.empty() && terminal) options.name = ask("Display name: ");
    po::Status status = po.addUser({options.user, options.name});
    if (status != po::Status::Ok) {
      report.failed("cannot add the mail user " + options.user + ": " + po::statusText(status));
      return;
    }
    auto added = po.user(options.user);
    report.made("mail user " + added->address + " (" + added->name + ")");
  }
  // Takes the address as the post office returns it, not as it was typed, for the comparison and
  // the registry.
  po::DesktopMail settings{options.postOffice, po.user(options.user)->address};
  if (settings.postOffice == current.postOffice && settings.user == current.user) {
    report.kept("HKEY_CURRENT_USER\\" + std::string(po::kDesktopMailKey) + " = " + settings.user);
  } else if (po::writeDesktopMail(settings)) {
    report.set("HKEY_CURRENT_USER\\" + std::string(po::kDesktopMailKey) + " = " + settings.user + " on " +
               settings.postOffice);
  } else {
    report.failed("cannot write the desktop's mail settings");
  }
}

}  // namespace vlm::setup
