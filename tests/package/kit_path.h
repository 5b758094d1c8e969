#pragma once
// Where the built package kit lies, and reading one of its files whole.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::string kitPath(const std::string& name) {
  return std::string(PACKAGE_KIT_DIR) + "/" + name;
}

inline std::vector<uint8_t> readKitFile(const std::string& name) {
  std::ifstream in(kitPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
