// The unpacking stub in DOSBox: images of every kind packed by
// korvex-com-pack come out of it byte for byte, with the bytes past them as
// they were, and unpacking KORVEX.COM's
// image takes less than a timer tick at the slowest speed the tests run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "com_pack/com_file.h"
#include "pc/dos/dosbox_run.h"

namespace dos_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes Pack(const Bytes& image) {
  const com_pack::ComFile com = com_pack::BuildCom(ReadBytes(KORVEX_DOS_STUB_PATH), image);
  EXPECT_EQ(com.error, "");
  return com.bytes;
}

// How many bytes past its end a self-writing image writes as well.
constexpr std::size_t kBeyond = 16;

// IMGOUT.COM's code with `payload` behind it and the whole size and kBeyond
// in its `size` word: once unpacked, it writes itself to IMAGE.OUT, and the
// kBeyond bytes that follow it in memory.
Bytes SelfWritingImage(const Bytes& payload) {
  Bytes image = ReadBytes(std::string(KORVEX_DOS_HELPER_DIR) + "/IMGOUT.COM");
  image.insert(image.end(), payload.begin(), payload.end());
  const std::size_t written = image.size() + kBeyond;
  image[2] = static_cast<std::uint8_t>(written & 0xFF);
  image[3] = static_cast<std::uint8_t>(written >> 8);
  return image;
}

// What the kBeyond bytes past the unpacked image hold when the stub stops at
// its end, where the layout (com_file.h) says: up to the file's end the
// file's own bytes, from the copy on the copy's; nothing known is between.
std::vector<std::optional<std::uint8_t>> PastTheImage(const Bytes& image) {
  const com_pack::ComFile com = com_pack::BuildCom(ReadBytes(KORVEX_DOS_STUB_PATH), image);
  std::vector<std::optional<std::uint8_t>> bytes;
  for (std::size_t at = 0x100 + image.size(); at < 0x100 + image.size() + kBeyond; ++at) {
    if (at < 0x100 + com.bytes.size()) {
      bytes.push_back(com.bytes[at - 0x100]);
    } else if (at >= com.copyOffset) {
      bytes.push_back(com.bytes[at - com.copyOffset]);
    } else {
      bytes.push_back(std::nullopt);
    }
  }
  return bytes;
}

Bytes Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 24);
  return bytes;
}

// The largest payload of this kind whose packed file the packer still lays
// out in the segment, in steps of `step` bytes.
Bytes LargestPayload(Bytes (*make)(std::size_t), std::size_t from, std::size_t step) {
  for (std::size_t size = from;; size -= step) {
    const Bytes payload = make(size);
    if (com_pack::BuildCom(ReadBytes(KORVEX_DOS_STUB_PATH), SelfWritingImage(payload)).error.empty()) return payload;
  }
}

TEST(DosBoxUnpackTest, EveryKindOfImageComesOutByteForByte) {
  struct Case {
    const char* name;
    Bytes payload;
  };
  // Noise, other noise, the first again: matches 18000 bytes back, whose
  // offsets' high byte (70) takes a gamma of 13 bits.
  Bytes farRepeats = Noise(9000, 1);
  const Bytes other = Noise(9000, 2);
  farRepeats.insert(farRepeats.end(), other.begin(), other.end());
  farRepeats.insert(farRepeats.end(), farRepeats.begin(), farRepeats.begin() + 9000);
  std::vector<Case> cases = {
      {"CODE", {}},
      {"ONEBYTE", Bytes(1, 0x90)},
      {"FAR", farRepeats},
      {"ALLONE", LargestPayload([](std::size_t size) { return Bytes(size, 0xE5); }, 0xFE00, 16)},
      {"NOISE", LargestPayload([](std::size_t size) { return Noise(size, 3); }, 30000, 64)},
  };
  {
    const Bytes program = ReadBytes(KORVEX_IMAGE_PATH);
    cases.push_back({"PROGRAM", program});
  }
  DosBoxSession session;
  DosFiles files;
  for (const Case& c : cases) {
    files.push_back({std::string(c.name) + ".COM", Pack(SelfWritingImage(c.payload))});
    session.commands.push_back(c.name);
    session.commands.push_back(std::string("ren IMAGE.OUT ") + c.name + ".OUT");
  }
  const DosBoxOutcome outcome = RunDosBox("unpack-kinds", session, files);
  ASSERT_TRUE(outcome.ran) << outcome.log;
  for (const Case& c : cases) {
    const Bytes image = SelfWritingImage(c.payload);
    const Bytes written = ReadBytes(outcome.folder + "/" + c.name + ".OUT");
    ASSERT_EQ(written.size(), image.size() + kBeyond) << c.name;
    EXPECT_TRUE(Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(image.size())) == image)
        << c.name << ": the unpacked image differs from the packed one";
    // The stub stops at the image's end.
    const auto past = PastTheImage(image);
    int known = 0;
    for (std::size_t i = 0; i < kBeyond; ++i) {
      if (!past[i]) continue;
      ++known;
      EXPECT_EQ(written[image.size() + i], *past[i]) << c.name << ": byte " << i << " past the image";
    }
    std::cout << c.name << ": " << known << " of the " << kBeyond << " bytes past the image known\n";
    std::cout << c.name << ": " << image.size() << " bytes unpacked from " << Pack(image).size() << "\n";
  }
}

TEST(DosBoxUnpackTest, UnpackingTheProgramTakesLessThanATickAtFixed3000) {
  // PROBE.COM: KORVEX.COM's image with its first five bytes made an exit
  // (mov ax, 0x4C00; int 0x21), packed as the build packs it; its unpacking
  // is the program's. TIMEEXEC runs it 50 times, then the same image
  // unpacked, whose runs are DOS's own share.
  Bytes probe = ReadBytes(KORVEX_IMAGE_PATH);
  ASSERT_GT(probe.size(), 1000u);
  const Bytes exit = {0xB8, 0x00, 0x4C, 0xCD, 0x21};
  std::copy(exit.begin(), exit.end(), probe.begin());
  DosBoxSession session;
  session.cycles = "fixed 3000";
  session.commands = {"TIMEEXEC >PACKED.TXT", "del PROBE.COM", "ren BARE.COM PROBE.COM", "TIMEEXEC >BARE.TXT"};
  const DosBoxOutcome outcome = RunDosBox("unpack-time", session, {{"PROBE.COM", Pack(probe)}, {"BARE.COM", probe}});
  ASSERT_TRUE(outcome.ran) << outcome.log;
  int packedTicks = -1, bareTicks = -1;
  std::istringstream(ReadFile(outcome.folder + "/PACKED.TXT")) >> packedTicks;
  std::istringstream(ReadFile(outcome.folder + "/BARE.TXT")) >> bareTicks;
  ASSERT_GE(packedTicks, 0) << outcome.log;
  ASSERT_GE(bareTicks, 0) << outcome.log;
  constexpr int kRuns = 50;
  const double unpackTicks = static_cast<double>(packedTicks - bareTicks) / kRuns;
  std::cout << "fixed 3000: " << kRuns << " packed runs " << packedTicks << " ticks, unpacked runs " << bareTicks
            << " ticks: unpacking " << unpackTicks << " ticks, " << unpackTicks * 54.925 << " ms\n";
  // Packed runs whole, DOS's share and all, within a tick each.
  EXPECT_LT(packedTicks, kRuns);
  // And the unpacking is real work: a stub that skipped it would be free.
  EXPECT_GT(packedTicks - bareTicks, kRuns / 10);
}

}  // namespace
}  // namespace dos_test
