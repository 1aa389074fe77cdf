// Pictures of windows in the tests: any window (with its children) as the
// test driver takes it, compared pixel for pixel with a golden PNG in
// tests/data (VLM_UPDATE_GOLDEN=1 writes the golden file from the picture
// first). Another module's tests name their own data directory in
// VLM_PICTURES_DIR.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "gdi/devicetarget.h"
#include "testsupport/tempdesktop.h"
#include "user/vlmdrive.h"

#ifndef VLM_PICTURES_DIR
#define VLM_PICTURES_DIR VLM_USER_TEST_DATA
#endif

inline std::shared_ptr<vlm::gdi::Image> pictureOf(HWND hwnd) {
  auto png = vlm::user::drive::shot(hwnd);
  return png ? vlm::gdi::Image::fromPng(*png) : nullptr;
}

// Differing pixels, or -1 when there is no picture or the sizes differ.
inline int differencesFromGolden(HWND hwnd, const std::string& name) {
  auto picture = pictureOf(hwnd);
  if (!picture) return -1;
  std::string path = vlm::test::sourcePath(VLM_PICTURES_DIR "/") + name;
  const char* update = std::getenv("VLM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") picture->writePng(path);
  auto golden = vlm::gdi::Image::readPng(path);
  return golden ? picture->differences(*golden) : -1;
}
