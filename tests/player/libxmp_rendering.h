#pragma once
// A song as libxmp renders it in-process with the player's parameters, to its end
// without its repeat: what the player's sound must equal sample for sample.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct RenderParameters {
  int rate = 44100;
  int separation = 70;
  std::vector<int> muted;  // 0-based channels muted from the start
  int amplification = 1;
};

std::vector<int16_t> libxmpRendering(const std::string& path, const RenderParameters& parameters);

}  // namespace test_support
