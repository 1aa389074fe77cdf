/*
 * Lays out a desktop directory so that programs can run in it, skipping what already stands. The
 * desktop directory comes first, then its subdirectories, then the links inside dosdevices, and
 * last the registry database, because the later steps need the directories made before them. A
 * failed step is reported and the remaining steps still run.
 */
#include "DesktopLayout.h"

#include <filesystem>

#include "registry/winreg.h"

namespace vlm::setup {

namespace fs = std::filesystem;

namespace {

struct Link {
  const char* name;    // below dosdevices/
  const char* target;  // as the link holds it
};

// A parent stands before its child, so that drive_c gets its own report line instead of being made
// silently along with drive_c/TEMP.
const char* const kDirectories[] = {"drive_c", "drive_c/TEMP", "dosdevices", "run"};
// The c: target is relative to dosdevices, so the link still holds when the whole desktop
// directory is moved.
const Link kLinks[] = {{"c:", "../drive_c"}, {"z:", "/"}};

// Keeps what stands at `link`: false when nothing does.
bool keepExisting(const fs::path& link, const std::string& shownAs, Report& report) {
  std::error_code ec;
  // symlink_status does not follow the link, so a link whose target is missing still counts as
  // present and is kept.
  if (fs::is_symlink(fs::symlink_status(link, ec))) {
    report.kept(shownAs + " -> " + fs::read_symlink(link, ec).string());
    return true;
  }
  if (fs::exists(fs::symlink_status(link, ec))) {
    report.kept(shownAs);
    return true;
  }
  return false;
}

void makeLink(const fs::path& link, const char* target, const std::string& shownAs, Report& report) {
  if (keepExisting(link, shownAs, report)) return;
  std::error_code ec;
  fs::create_symlink(target, link, ec);
  // Another setup of the same desktop made it first: it is kept like one
  // found.
  if (ec == std::errc::file_exists && keepExisting(link, shownAs, report)) return;
  if (ec) {
    report.failed("cannot make " + link.string() + ": " + ec.message());
  } else {
    report.made(shownAs + " -> " + target);
  }
}

// The registry database comes into being with its first use.
void makeRegistry(const std::string& desktop, Report& report) {
  std::error_code ec;
  // Asked before the open below, which may create the file. The open takes no path, so `desktop`
  // serves only this test and the messages.
  bool existed = fs::exists(desktop + "/registry.sqlite", ec);
  HKEY root = nullptr;
  LONG r = RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_READ, &root);
  if (r != ERROR_SUCCESS) {
    report.failed("cannot open the registry " + desktop + "/registry.sqlite (error " +
                  std::to_string(r) + ")");
    return;
  }
  RegCloseKey(root);
  if (existed) {
    report.kept("registry.sqlite");
  } else {
    report.made("registry.sqlite");
  }
}

}  // namespace

void makeDirectory(const std::string& path, const std::string& shownAs, Report& report) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return;
  fs::create_directories(path, ec);
  if (ec) {
    report.failed("cannot make " + path + ": " + ec.message());
  } else {
    report.made(shownAs);
  }
}

void makeDesktopLayout(const std::string& desktop, Report& report) {
  report.heading("Desktop " + desktop);
  makeDirectory(desktop, desktop, report);
  for (const char* dir : kDirectories) makeDirectory(desktop + "/" + dir, dir, report);
  for (const Link& link : kLinks) {
    std::string shown = std::string("dosdevices/") + link.name;
    makeLink(fs::path(desktop) / "dosdevices" / link.name, link.target, shown, report);
  }
  makeRegistry(desktop, report);
}

}  // namespace vlm::setup
