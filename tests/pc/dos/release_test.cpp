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

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path Scratch(const std::string& name) {
  const fs::path folder = fs::absolute(fs::path("release-test") / name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(Release, ArchiveHoldsTheProgramAndItsDescription) {
  const fs::path folder = Scratch("unpacked");
  ASSERT_EQ(Shell("cd '" + folder.string() + "' && '" CMAKE_COMMAND "' -E tar xf '" KORVEX_DOS_ZIP_PATH "'"), 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"FILE_ID.DIZ", "KORVEX.COM"}));
  EXPECT_EQ(Read(folder / "KORVEX.COM"), Read(KORVEX_COM_PATH));

  // The description convention: plain ASCII, at most 10 lines of at most 45
  // characters; DOS line ends.
  const std::string diz = Read(folder / "FILE_ID.DIZ");
  std::istringstream lines(diz);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    ASSERT_FALSE(line.empty()) << "line " << count << " does not end in CR LF";
    EXPECT_EQ(line.back(), '\r') << "line " << count << " does not end in CR LF";
    line.pop_back();
    EXPECT_LE(line.size(), 45u) << "line " << count << ": " << line;
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "line " << count << " is not plain ASCII";
  }
  EXPECT_LE(count, 10);
  EXPECT_NE(diz.find("korvex syndicatrium"), std::string::npos) << "the group is not named";
  EXPECT_NE(diz.find("KORVEX"), std::string::npos) << "the program is not named";
}

TEST(Release, ProgramIsAComFileWithinTheSizeLimit) {
  const std::string program = Read(KORVEX_COM_PATH);
  EXPECT_GT(program.size(), 1000u);
  EXPECT_LE(program.size(), 16384u);
}

TEST(Release, SizeCheckRefusesAProgramOver16KBAndRemovesIt) {
  const fs::path folder = Scratch("size");
  for (const auto& [bytes, accepted] : std::vector<std::pair<std::size_t, bool>>{{16384, true}, {16385, false}}) {
    const fs::path file = folder / std::string("P").append(std::to_string(bytes)).append(".COM");
    std::ofstream(file, std::ios::binary) << std::string(bytes, '\x90');
    const int code = Shell("'" CMAKE_COMMAND "' -DFILE='" + file.string() + "' -DLIMIT=16384 -P '" KORVEX_DOS_DIR
                         "/check_size.cmake' >/dev/null 2>&1");
    EXPECT_EQ(code == 0, accepted) << bytes << " bytes";
    EXPECT_EQ(fs::exists(file), accepted) << bytes << " bytes";
  }
}

}  // namespace
