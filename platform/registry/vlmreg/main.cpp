/*
 * Runs vlmreg on the standard streams, returning runRegTool's status.
 */
#include <iostream>

#include "Tool.h"

int main(int argc, char** argv) {
  return vlm::reg::runRegTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
