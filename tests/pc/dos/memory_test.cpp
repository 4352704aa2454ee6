// KORVEX.COM and its unpacked image in DOSBox, given memory blocks around
// what they need (LOADFIX holding the rest of conventional memory): in a
// block that holds it the intro runs; in a smaller one it prints one line
// and ends with code 1, and MEM reports the same before and after.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pc/dos/dosbox_run.h"

namespace dos_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kMessage = "Not enough free memory for KORVEX.\r\n";

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the program's variables and stack reach, from the segment's start,
// as the linker placed them (its map beside KORVEX.COM).
unsigned ProgramEndBytes() {
  std::string path = KORVEX_COM_PATH;
  path.replace(path.size() - 3, 3, "map");
  std::istringstream map(ReadFile(path));
  for (std::string line; std::getline(map, line);) {
    if (line.find("__stack_top = .") != std::string::npos) return static_cast<unsigned>(std::stoul(line, nullptr, 16));
  }
  return 0;
}

// What the stub must have, from its first parameter word (com_file.h).
unsigned StubNeedBytes() {
  const Bytes com = ReadBytes(KORVEX_COM_PATH);
  const std::size_t at = ReadBytes(KORVEX_DOS_STUB_PATH).size() - 8;
  return (com[at] | com[at + 1] << 8) * 16u;
}

// LOADFIX -KB, then the lines, then LOADFIX -F to free what LOADFIX took.
// The first LOADFIX -F of a DOSBox session frees a KB more than LOADFIX
// took, and the sizes hold from then on: a round of it goes first.
void InBlockLeftBy(int kb, const std::vector<std::string>& lines, std::vector<std::string>& batch) {
  batch.push_back("LOADFIX -" + std::to_string(kb) + " >NUL");
  batch.insert(batch.end(), lines.begin(), lines.end());
  batch.push_back("LOADFIX -F >NUL");
}
const std::vector<std::string> kFirstRound = {"LOADFIX -1 >NUL", "LOADFIX -F >NUL"};

// LOADFIX -KB leaves a block of this many paragraphs for a program named as
// long as KORVEX (BLOCKS.COM's report), for each size from 600 to 631 KB.
std::map<int, unsigned> BlockAfterLoadfix() {
  DosBoxSession session;
  session.commands = kFirstRound;
  for (int kb = 600; kb <= 631; ++kb) {
    InBlockLeftBy(kb, {"BLOCKS >B" + std::to_string(kb) + ".TXT"}, session.commands);
  }
  const DosBoxOutcome outcome = RunDosBox("memory-blocks", session);
  EXPECT_TRUE(outcome.ran) << outcome.log;
  std::map<int, unsigned> blocks;
  for (int kb = 600; kb <= 631; ++kb) {
    std::istringstream text(ReadFile(outcome.folder + "/B" + std::to_string(kb) + ".TXT"));
    unsigned paragraphs = 0;
    if (text >> paragraphs) blocks[kb] = paragraphs;
  }
  return blocks;
}

TEST(DosBoxMemoryTest, RunsInABlockThatHoldsItAndRefusesASmallerOneLeavingMemoryAsItWas) {
  const unsigned programEnd = ProgramEndBytes();
  const unsigned stubNeed = StubNeedBytes();
  ASSERT_GT(programEnd, 0x1000u);
  ASSERT_GT(stubNeed, 0x1000u);
  ASSERT_LT(stubNeed, programEnd) << "the sizes below expect the program's start to need more than its stub";
  const std::map<int, unsigned> blocks = BlockAfterLoadfix();

  // The smallest LOADFIX (the largest block) under a need, and the one
  // before it, which still holds it.
  auto firstShortOf = [&](unsigned bytes) {
    for (const auto& [kb, paragraphs] : blocks) {
      if (paragraphs * 16 < bytes) return kb;
    }
    return -1;
  };
  const int shortOfProgram = firstShortOf(programEnd);
  const int shortOfStub = firstShortOf(stubNeed);
  ASSERT_GT(shortOfProgram, 600);
  ASSERT_GT(shortOfStub, shortOfProgram) << "no LOADFIX size leaves a block between the two needs";
  ASSERT_TRUE(blocks.count(shortOfStub + 2));
  std::cout << "needs: program " << programEnd << " bytes, stub " << stubNeed << "; LOADFIX -" << shortOfProgram - 1
            << " leaves " << blocks.at(shortOfProgram - 1) * 16 << " bytes, -" << shortOfProgram << " "
            << blocks.at(shortOfProgram) * 16 << ", -" << shortOfStub << " " << blocks.at(shortOfStub) * 16 << "\n";

  struct Case {
    const char* program;
    int kb;
    bool runs;
    const char* what;
  };
  const Case cases[] = {
      {"KORVEX", shortOfProgram - 1, true, "the last size whose block holds it all"},
      {"KORVEX", shortOfProgram, false, "enough for the stub, not for the program: its start refuses"},
      {"KORVEX", shortOfStub, false, "short of the stub's need: the stub refuses"},
      {"KORVEX", shortOfStub + 2, false, "well short of it"},
      {"KXBARE", shortOfProgram - 1, true, "the unpacked image in the last block that holds it"},
      {"KXBARE", shortOfProgram, false, "the unpacked image one size smaller"},
  };
  DosBoxSession session;
  session.commands = kFirstRound;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string n = std::to_string(i);
    // MEM is compared while LOADFIX still holds its memory.
    std::vector<std::string> run = {"KEY", "MEM >BEFORE" + n + ".TXT"};
    for (const std::string& line : RunKeepingExitCode(std::string(c.program) + " >OUT" + n + ".TXT", n)) {
      run.push_back(line);
    }
    run.push_back("MEM >AFTER" + n + ".TXT");
    InBlockLeftBy(c.kb, run, session.commands);
  }
  const DosBoxOutcome outcome = RunDosBox("memory-limit", session, {{"KXBARE.COM", ReadBytes(KORVEX_IMAGE_PATH)}});
  ASSERT_TRUE(outcome.ran) << outcome.log;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string n = std::to_string(i);
    const std::string where = std::string(c.program) + " after LOADFIX -" + std::to_string(c.kb) + " (" + c.what + ")";
    EXPECT_EQ(KeptExitCode(outcome, n), c.runs ? 0 : 1) << where;
    EXPECT_EQ(ReadFile(outcome.folder + "/OUT" + n + ".TXT"), c.runs ? "" : kMessage) << where;
    const std::string before = ReadFile(outcome.folder + "/BEFORE" + n + ".TXT");
    EXPECT_NE(before.find("Kb free conventional memory"), std::string::npos) << where;
    EXPECT_EQ(ReadFile(outcome.folder + "/AFTER" + n + ".TXT"), before) << where << ": MEM's report changed";
  }
}

}  // namespace
}  // namespace dos_test
