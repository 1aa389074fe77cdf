// TASKDROP: the desktop's background delivery program. "taskdrop x" asks a
// running one to close; any other start while one runs does nothing.
#include <string>

#include "src/DeliveryApp.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  DeliveryApp& app = DeliveryApp::instance();
  if (!app.start(commandLine.c_str())) return 0;
  return app.run();
}
