#include "com_pack/com_file.h"

#include <algorithm>

#include "com_pack/lz.h"

namespace com_pack {

bool HasParameterWords(std::span<const std::uint8_t> stub) {
  return stub.size() >= kStubParameterBytes &&
         std::all_of(stub.end() - kStubParameterBytes, stub.end(), [](std::uint8_t b) { return b == 0xFF; });
}

ComFile BuildCom(std::span<const std::uint8_t> stub, std::span<const std::uint8_t> image) {
  ComFile com;
  if (!HasParameterWords(stub)) {
    com.error = "the stub does not end in its parameter words (0xFFFF each)";
    return com;
  }
  const std::vector<std::uint8_t> packed = Pack(image);
  const std::size_t fileBytes = stub.size() + packed.size();
  const std::size_t copy = (kLoadOffset + std::max(fileBytes, image.size()) + 15) / 16 * 16;
  if (copy + fileBytes > kCopyLimit) {
    com.error = "an image of " + std::to_string(image.size()) + " bytes packs to " + std::to_string(fileBytes) +
                " with the stub; its copy would end at " + std::to_string(copy + fileBytes) +
                ", past the segment's room of " + std::to_string(kCopyLimit);
    return com;
  }
  const std::size_t needed = copy + (fileBytes + 15) / 16 * 16 + kStackRoom;
  com.bytes.assign(stub.begin(), stub.end());
  const std::size_t words[] = {needed / 16, (copy - kLoadOffset) / 16, fileBytes, kLoadOffset + image.size()};
  std::size_t at = stub.size() - kStubParameterBytes;
  for (const std::size_t word : words) {
    com.bytes[at++] = static_cast<std::uint8_t>(word & 0xFF);
    com.bytes[at++] = static_cast<std::uint8_t>(word >> 8);
  }
  com.bytes.insert(com.bytes.end(), packed.begin(), packed.end());
  com.stubBytes = stub.size();
  com.packedBytes = packed.size();
  com.copyOffset = copy;
  com.neededBytes = needed;
  return com;
}

}  // namespace com_pack
