// GRAPHDROP: stores a workflow graph received by mail in the local graph
// database. "graphdrop -c MODE MESSAGE-ID" fetches it from a message,
// "graphdrop -f FILE" takes a file.
#include <string>

#include "src/GraphDrop.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  return GraphDrop(commandLine).run();
}
