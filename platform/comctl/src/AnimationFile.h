// The animation files the animation control plays: RIFF files of the AVI
// form with one video stream of uncompressed frames (8 bits with a palette,
// or 24 bits), as the system's own small animations are. One reader and one
// writer; the reader takes a file from anywhere and reads every field
// within the bytes it is given and within the limits below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vlm::comctl {

struct Animation {
  int width = 0;
  int height = 0;         // rows stored bottom-up, as DIBs are
  int bitCount = 8;       // 8 (with a palette) or 24
  uint32_t microsecondsPerFrame = 100000;
  std::vector<uint32_t> palette;  // 0x00RRGGBB entries, for 8 bits
  std::vector<std::vector<uint8_t>> frames;  // each a DIB's rows, 4-byte aligned

  // The bytes of one row of a frame.
  size_t stride() const { return (static_cast<size_t>(width) * bitCount / 8 + 3) & ~size_t{3}; }
  bool operator==(const Animation&) const = default;
};

// Limits of what the reader takes.
constexpr int kMaxAnimationSide = 2048;
constexpr size_t kMaxAnimationFrames = 4096;
constexpr size_t kMaxAnimationBytes = 64u << 20;  // the frames' pixels, all told

// Nothing when the bytes are no such file, or one this control cannot play
// (another compression, another depth, no frames).
std::optional<Animation> readAnimation(const uint8_t* data, size_t size);
std::vector<uint8_t> writeAnimation(const Animation& a);

}  // namespace vlm::comctl
