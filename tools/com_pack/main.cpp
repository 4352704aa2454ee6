// korvex-com-pack STUB IMAGE OUTPUT.COM: packs IMAGE, a flat program image
// for offset 0x100, behind the unpacking stub STUB into a .COM file (layout
// in com_file.h). On a fault it prints one line to stderr, exits with 1 and
// leaves no OUTPUT.COM behind.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com_pack/com_file.h"
#include "whole_file/whole_file.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-com-pack: %s\n", message.c_str());
  return 1;
}

std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: korvex-com-pack STUB IMAGE OUTPUT.COM");
  const std::string stubPath = argv[1], imagePath = argv[2], outputPath = argv[3];
  std::remove(outputPath.c_str());
  const auto stub = ReadAll(stubPath);
  if (!stub) return Fail("cannot read " + stubPath);
  if (!com_pack::HasParameterWords(*stub)) return Fail(stubPath + ": does not end in the stub's parameter words");
  const auto image = ReadAll(imagePath);
  if (!image) return Fail("cannot read " + imagePath);

  const com_pack::ComFile com = com_pack::BuildCom(*stub, *image);
  if (!com.error.empty()) return Fail(imagePath + ": " + com.error);

  const std::string error = whole_file::Write(
      outputPath, std::string_view(reinterpret_cast<const char*>(com.bytes.data()), com.bytes.size()));
  return error.empty() ? 0 : Fail(error);
}
