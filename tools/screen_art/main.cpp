// korvex-screen-art ART_FILE OUTPUT.cpp: encodes a drawn screen into the C++
// source of its ScreenImage. On a fault it prints one line to stderr, exits
// with 1 and leaves OUTPUT.cpp as it was.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "screen_art/screen_art.h"
#include "whole_file/whole_file.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-screen-art: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: korvex-screen-art ART_FILE OUTPUT.cpp");
  const std::string artPath = argv[1], outputPath = argv[2];

  std::ifstream art(artPath, std::ios::binary);
  if (!art) return Fail("cannot read " + artPath);
  std::ostringstream text;
  text << art.rdbuf();

  std::string error;
  const auto screen = screen_art::ParseScreen(text.str(), error);
  if (!screen) return Fail(artPath + ":" + error);
  const auto bytes = screen_art::EncodeScreen(*screen, error);
  if (!bytes) return Fail(artPath + ": " + error);

  const std::string artName = artPath.substr(artPath.find_last_of('/') + 1);
  const std::string source = screen_art::GenerateSource(*screen, *bytes, artName);

  const std::string writeError = whole_file::Write(outputPath, source);
  return writeError.empty() ? 0 : Fail(writeError);
}
