/*
 * Counts the pixels by which an image departs from a stored PNG; an update run compares it with
 * its own copy.
 */
#include "TestCanvas.h"

#include <cstdlib>

namespace vlm::gdi::test {

int differencesFromGolden(const Image& image, const std::string& name) {
  std::string path = goldenPath(name);
  const char* update = std::getenv("VLM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") image.writePng(path);
  auto golden = Image::readPng(path);
  return golden ? image.differences(*golden) : -1;
}

}  // namespace vlm::gdi::test
