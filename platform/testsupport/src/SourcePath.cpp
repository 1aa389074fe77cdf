// Where the source tree is: the one unit of the tests that carries the
// tree's absolute path, so that it alone compiles anew in another clone.
#include "testsupport/tempdesktop.h"

namespace vlm::test {

std::string sourcePath(const std::string& relative) { return std::string(VLM_SOURCE_DIR "/") + relative; }

}  // namespace vlm::test
