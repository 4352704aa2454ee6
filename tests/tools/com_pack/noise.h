// Incompressible test images: bytes from a seeded generator, the same on
// every run.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace com_pack_test {

inline std::vector<std::uint8_t> Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 24);
  return bytes;
}

}  // namespace com_pack_test
