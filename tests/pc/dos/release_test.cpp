// The release archive and the size limit of KORVEX.COM.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The bytes come back unchanged, CR included, because the stream is binary. A file that can't be
// opened gives an empty string rather than an error, so the size and content checks below are what
// notice a missing one.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives the command's own exit code, 0 to 255. The result is -1 when the command could not be
// started or was ended by a signal, so neither can pass for success.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


TEST(Release, ArchiveHoldsTheProgramItsDescriptionAndTheFloppy) {
  const test::Scratch scratch("unpacked");
  const fs::path folder = scratch.Path();
  ASSERT_EQ(Shell("cd '" + folder.string() + "' && '" CMAKE_COMMAND "' -E tar xf '" KORVEX_DOS_ZIP_PATH "'"), 0);
  std::vector<std::string> names;
  // The order of a directory listing is unspecified, so the names are sorted before the
  // comparison. Comparing the whole list makes an extra file fail as well as a missing one.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FILE_ID.DIZ", "KORVEX.COM", "KORVEX.IMG"}));
  EXPECT_EQ(Read(folder / "KORVEX.COM"), Read(KORVEX_COM_PATH));
  EXPECT_EQ(Read(folder / "KORVEX.IMG"), Read(KORVEX_FLOPPY_PATH));

  // The description convention: plain ASCII, at most 10 lines of at most 45
  // characters; DOS line ends.
  const std::string diz = Read(folder / "FILE_ID.DIZ");
  std::istringstream lines(diz);
  std::string line;
  int count = 0;
  // getline takes off the LF and leaves the CR as the last character. A blank DOS line therefore
  // arrives as one CR, and a truly empty string means a bare LF; the assertion stops there because
  // back() and pop_back() need at least one character.
  while (std::getline(lines, line)) {
    ++count;
    ASSERT_FALSE(line.empty()) << "line " << count << " does not end in CR LF";
    EXPECT_EQ(line.back(), '\r') << "line " << count << " does not end in CR LF";
    line.pop_back();
    EXPECT_LE(line.size(), 45u) << "line " << count << ": " << line;
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned, they fail the second.
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << count << " is not plain ASCII";
  }
  EXPECT_LE(count, 10);
  EXPECT_NE(diz.find("korvex syndicatrium"), std::string::npos) << "the group is not named";
  EXPECT_NE(diz.find("KORVEX"), std::string::npos) << "the program is not named";
  const std::string size = std::to_string(Read(KORVEX_COM_PATH).size()) + " bytes";
  EXPECT_NE(diz.find(size), std::string::npos) << "the program's size, " << size << ", is not given:\n" << diz;
}

TEST(Release, ProgramIsAComFileWithinTheSizeLimit) {
  const std::string program = Read(KORVEX_COM_PATH);
  EXPECT_GT(program.size(), 1000u);
  EXPECT_LE(program.size(), 4096u);
}

TEST(Release, SizeCheckRefusesAProgramOver4KBAndRemovesIt) {
  // A stand-in stub of 100 bytes and an image of 5000: each part's size is
  // printed, accepted or not.
  const test::Scratch scratch("size");
  const fs::path folder = scratch.Path();
  // Each temporary stream is closed at the end of its statement, so the files are complete on disk
  // before the script reads them.
  std::ofstream(folder / "STUB.BIN", std::ios::binary) << std::string(100, '\xFF');
  std::ofstream(folder / "P.IMG", std::ios::binary) << std::string(5000, '\x90');
  struct Case {
    std::size_t bytes;
    bool accepted;
    std::string says;
  };
  // The packed image's size is the file's less the stub's: 4096 - 100 = 3996, and 4097 - 100 =
  // 3997. The two cases sit on either side of the limit.
  const Case cases[] = {
      {4096, true, "P4096.COM: 4096 bytes (stub 100, packed image 3996; unpacked code and data 5000), limit 4096"},
      {4097, false, "P4097.COM is 4097 bytes (stub 100, packed image 3997; unpacked code and data 5000), over the limit of 4096"},
  };
  for (const Case& c : cases) {
    // Appended, not "P" + ...: g++ 12 at -O3 warns of a false overlap (-Wrestrict) there.
    std::string name = "P";
    name += std::to_string(c.bytes);
    name += ".COM";
    const fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << std::string(c.bytes, '\x90');
    const fs::path output = folder / "output.txt";
    // CMake needs the -D definitions ahead of -P for the script to see them. Errors go to stderr,
    // so 2>&1 after the redirection collects both streams in one file.
    const int code = Shell("'" CMAKE_COMMAND "' -DFILE='" + file.string() + "' -DLIMIT=4096 -DSTUB='" +
                           (folder / "STUB.BIN").string() + "' -DIMAGE='" + (folder / "P.IMG").string() + "' -P '" KORVEX_DOS_DIR
                           "/check_size.cmake' >'" + output.string() + "' 2>&1");
    EXPECT_EQ(code == 0, c.accepted) << c.bytes << " bytes";
    EXPECT_EQ(fs::exists(file), c.accepted) << c.bytes << " bytes";
    const std::string printed = Read(output);
    EXPECT_NE(printed.find(c.says), std::string::npos) << printed;
  }
}

}  // namespace
