// KORVEX.COM's layout as the packer writes it (com_file.h), the room it
// keeps in the segment, and korvex-com-pack's refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "com_pack/com_file.h"
#include "com_pack/lz.h"
#include "support/scratch_folder.h"
#include "tools/com_pack/noise.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A stand-in stub: four bytes of code and its four parameter words.
const Bytes kStub = {0xFC, 0x90, 0x90, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::size_t kPackedAt = 12;

unsigned Word(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

Bytes Noise(std::size_t size) { return com_pack_test::Noise(size, 7); }

TEST(ComFile, StubParametersThenThePackedImage) {
  struct Case {
    const char* what;
    Bytes image;
  };
  const Case cases[] = {
      {"a compressible image: the copy goes past the image's end", Bytes(1000, 0x90)},
      {"an incompressible one: past the file's end", Noise(1000)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    const com_pack::ComFile com = com_pack::BuildCom(kStub, c.image);
    ASSERT_EQ(com.error, "") << c.what;
    EXPECT_EQ(Bytes(com.bytes.begin(), com.bytes.begin() + 4), Bytes(kStub.begin(), kStub.begin() + 4)) << c.what;
    const Bytes packed(com.bytes.begin() + kPackedAt, com.bytes.end());
    EXPECT_EQ(com_pack::Unpack(packed, c.image.size()), c.image) << c.what;
    EXPECT_EQ(com.stubBytes, kPackedAt);
    EXPECT_EQ(com.packedBytes, packed.size());

    // Loaded at 0x100: the copy is paragraph-aligned, clear of the file
    // and of the unpacked image, and ends below the last 256 bytes; the
    // block must hold the copy and 256 bytes of stack above it.
    const std::size_t file = com.bytes.size();
    const std::size_t copy = 0x100 + Word(com.bytes, 6) * 16;
    EXPECT_EQ(copy, com.copyOffset) << c.what;
    EXPECT_GE(copy, 0x100 + file) << c.what;
    EXPECT_GE(copy, 0x100 + c.image.size()) << c.what;
    EXPECT_LT(copy, 0x100 + std::max(file, c.image.size()) + 16) << c.what;
    EXPECT_LE(copy + file, 0xFF00u) << c.what;
    const std::size_t needed = Word(com.bytes, 4) * 16;
    EXPECT_GE(needed, copy + file + 256) << c.what;
    EXPECT_LT(needed, copy + file + 256 + 16) << c.what;
    EXPECT_EQ(needed, com.neededBytes) << c.what;
    EXPECT_EQ(Word(com.bytes, 8), file) << c.what;
    EXPECT_EQ(Word(com.bytes, 10), 0x100 + c.image.size()) << c.what;
  }
}

TEST(ComFile, TheLargestImagesTheSegmentAllows) {
  // The copy must end by 0xFF00. All one byte packs to a few bytes, so
  // such an image may reach nearly there; an incompressible one is copied
  // past its own end and so may fill only about half the segment.
  struct Case {
    const char* what;
    std::size_t size;
    bool noise;
    bool fits;
  };
  const Case cases[] = {
      {"all one byte, 0xFD00", 0xFD00, false, true},
      {"all one byte, 0xFE00: its copy would start at 0xFF00", 0xFE00, false, false},
      {"noise, 27000 bytes", 27000, true, true},
      {"noise, 30000 bytes", 30000, true, false},
  };
  for (const Case& c : cases) {
    const Bytes image = c.noise ? Noise(c.size) : Bytes(c.size, 0x00);
    const com_pack::ComFile com = com_pack::BuildCom(kStub, image);
    EXPECT_EQ(com.error.empty(), c.fits) << c.what << ": " << com.error;
    EXPECT_EQ(com.bytes.empty(), !c.fits) << c.what;
    if (c.fits) {
      EXPECT_LE(com.copyOffset + com.bytes.size(), 0xFF00u) << c.what;
      EXPECT_EQ(com_pack::Unpack(Bytes(com.bytes.begin() + kPackedAt, com.bytes.end()), image.size()), image) << c.what;
    } else {
      EXPECT_NE(com.error.find("past the segment's room of 65280"), std::string::npos) << com.error;
    }
  }
}

TEST(ComFile, ACopyEndingExactlyAtTheSegmentsRoomIsPackedOneByteMoreIsRefused) {
  // 0xFD00 bytes of one value pack to a few bytes, so the copy goes to the
  // first paragraph past the image, 0x100 + 0xFD00 = 0xFE00, and ends the
  // stub and the packed stream later: a stub of 0x100 bytes less the
  // stream's makes it end at 0xFF00 exactly.
  const Bytes image(0xFD00, 0x00);
  const std::size_t packed = com_pack::Pack(image).size();
  ASSERT_LT(packed + kPackedAt, 0x100u);
  for (const std::size_t over : {0, 1}) {
    Bytes stub(0x100 - packed - 8 + over, 0x90);
    stub.insert(stub.end(), 8, 0xFF);
    const com_pack::ComFile com = com_pack::BuildCom(stub, image);
    if (over == 0) {
      ASSERT_EQ(com.error, "");
      EXPECT_EQ(com.copyOffset, 0xFE00u);
      EXPECT_EQ(com.copyOffset + com.bytes.size(), 0xFF00u);
      EXPECT_EQ(com.neededBytes, 0x10000u) << "the copy and the stack's 256 bytes fill the segment";
      EXPECT_EQ(Word(com.bytes, stub.size() - 8), 0x1000u);
    } else {
      EXPECT_NE(com.error.find("its copy would end at 65281, past the segment's room of 65280"), std::string::npos)
          << com.error;
      EXPECT_TRUE(com.bytes.empty());
    }
  }
}

TEST(ComFile, RefusesAStubWithoutItsParameterWords) {
  for (const Bytes& stub : {Bytes{}, Bytes(7, 0xFF), Bytes{0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}}) {
    const com_pack::ComFile com = com_pack::BuildCom(stub, Bytes(10, 1));
    EXPECT_NE(com.error.find("parameter words"), std::string::npos) << stub.size() << " bytes: " << com.error;
    EXPECT_TRUE(com.bytes.empty());
  }
}

#ifdef KORVEX_STUB_PATH
TEST(ComFile, TheRealStubEndsInItsParameterWords) {
  std::ifstream in(KORVEX_STUB_PATH, std::ios::binary);
  const Bytes stub((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(stub.size(), 8u);
  EXPECT_EQ(com_pack::BuildCom(stub, Bytes(100, 7)).error, "");
}
#endif

struct ToolRun {
  int code = -1;
  std::string stderrText;
};

ToolRun RunTool(const fs::path& folder, const std::string& arguments) {
  const fs::path errors = folder / "stderr.txt";
  const std::string command =
      "cd '" + folder.string() + "' && '" KORVEX_COM_PACK_PATH "' " + arguments + " 2>'" + errors.string() + "'";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  run.stderrText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST(ComPackTool, PacksOrSaysWhyInOneLineAndLeavesNoOutput) {
  const test::Scratch scratch;
  const fs::path folder = scratch / "com-pack-tool";
  fs::create_directories(folder);
  WriteBytes(folder / "STUB.BIN", kStub);
  WriteBytes(folder / "BAD.BIN", {0xC3});
  WriteBytes(folder / "SMALL.IMG", Bytes(500, 0x90));
  WriteBytes(folder / "HUGE.IMG", Bytes(0xFE00, 0x90));

  const ToolRun ok = RunTool(folder, "STUB.BIN SMALL.IMG OUT.COM");
  EXPECT_EQ(ok.code, 0) << ok.stderrText;
  EXPECT_TRUE(fs::exists(folder / "OUT.COM"));

  struct Case {
    const char* what;
    std::string arguments;
    std::string says;
  };
  const Case cases[] = {
      {"no arguments", "", "usage: korvex-com-pack STUB IMAGE OUTPUT.COM"},
      {"a missing stub", "NONE.BIN SMALL.IMG OUT.COM", "cannot read NONE.BIN"},
      {"a missing image", "STUB.BIN NONE.IMG OUT.COM", "cannot read NONE.IMG"},
      {"a stub without its words", "BAD.BIN SMALL.IMG OUT.COM", "BAD.BIN: does not end in the stub's parameter words"},
      {"an image too large", "STUB.BIN HUGE.IMG OUT.COM", "HUGE.IMG: an image of 65024 bytes"},
      {"an output that cannot be written", "STUB.BIN SMALL.IMG NO/SUCH/OUT.COM", "cannot write"},
  };
  for (const Case& c : cases) {
    WriteBytes(folder / "OUT.COM", {1, 2, 3});  // an old output: it goes
    const ToolRun run = RunTool(folder, c.arguments);
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_EQ(run.stderrText.rfind("korvex-com-pack: ", 0), 0u) << c.what << ": " << run.stderrText;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << c.what << ": " << run.stderrText;
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << c.what;
    if (!c.arguments.empty() && c.arguments.find("NO/SUCH") == std::string::npos) {
      EXPECT_FALSE(fs::exists(folder / "OUT.COM")) << c.what << ": a stale output is left";
    }
  }
}

}  // namespace
