// The paths an output file works with: a path's folder and name, links
// followed to the end of their chain, and the temporary file's hidden name.
#include "host/output/output_path.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace {

TEST(OutputPath, FolderAndNameOfAPath) {
  struct Case {
    std::string path, folder, name;
  };
  const std::vector<Case> cases = {
      {"run.gif", "", "run.gif"},     {"out/run.gif", "out/", "run.gif"}, {"/tmp/a/b", "/tmp/a/", "b"},
      {"/run.gif", "/", "run.gif"},   {"out/", "out/", ""},               {".hidden", "", ".hidden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output::DirectoryOf(c.path), c.folder) << c.path;
    EXPECT_EQ(output::BaseOf(c.path), c.name) << c.path;
  }
}

TEST(OutputPath, TheTemporaryNameFitsTheFoldersLimitAndNamesTheFile) {
  EXPECT_EQ(output::TemporaryPrefix("out/run.gif", 255), "out/.run.gif.");
  // ".", the name, "." and six letters in 255 bytes: 247 of the name are kept.
  const std::string longName(255, 'n');
  const std::string prefix = output::TemporaryPrefix("out/" + longName, 255);
  EXPECT_EQ(prefix, "out/." + std::string(247, 'n') + ".");
  EXPECT_EQ(output::BaseOf(prefix + output::RandomSuffix()).size(), 255u);
  EXPECT_EQ(output::TemporaryPrefix(std::string(247, 'n'), 255), "." + std::string(247, 'n') + ".");
}

TEST(OutputPath, LinksAreFollowedFromTheirOwnFolderUntilTheKernelsLimit) {
  test::Scratch scratch;
  ASSERT_EQ(::mkdir((scratch / "real").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("target", (scratch / "real/inner").c_str()), 0);  // relative to real/
  ASSERT_EQ(::symlink("real/inner", (scratch / "outer").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (scratch / "loop").c_str()), 0);
  std::string resolved;
  EXPECT_EQ(output::Resolve(scratch / "outer", resolved), 0);
  EXPECT_EQ(resolved, scratch / "real/target") << "a dangling end is the file to make";
  EXPECT_EQ(output::Resolve(scratch / "new", resolved), 0);
  EXPECT_EQ(resolved, scratch / "new");
  EXPECT_EQ(output::Resolve(scratch / "loop", resolved), ELOOP);
}

}  // namespace
