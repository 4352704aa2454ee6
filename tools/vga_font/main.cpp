// korvex-vga-font: turns a PSF version 1 console font into the C++ source of
// a font table of 256 glyphs in code page 437 order.
//
//   korvex-vga-font FONT.psf.gz ROWS NAME OUTPUT.cpp [SHOWN]
//
// Without SHOWN the font must itself be 256 glyphs in code page 437 order
// (Debian's default8x16.psf.gz): its Unicode table is checked against our
// code page 437 map, so a font in another order is refused rather than
// drawn. With SHOWN (the list korvex-shown-characters writes) the glyph of
// each code is found through the font's Unicode table (a font of 256 or 512
// glyphs in any order, such as console-setup's Uni2-VGA14.psf.gz); every code
// in SHOWN must be there, and a code the intro never shows that the font
// lacks is left blank.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/charset/cp437.h"

namespace {

constexpr int kCodes = 256;
constexpr std::uint8_t kPsf1Magic0 = 0x36;
constexpr std::uint8_t kPsf1Magic1 = 0x04;
constexpr std::uint8_t kMode512 = 0x01;
constexpr std::uint8_t kModeHasTable = 0x02;
constexpr unsigned kSequenceStart = 0xFFFE;
constexpr unsigned kGlyphEnd = 0xFFFF;
constexpr int kHeaderBytes = 4;

int Fail(const std::string& message) {
  std::fprintf(stderr, "korvex-vga-font: %s\n", message.c_str());
  return 1;
}

bool ReadGzip(const char* path, std::vector<std::uint8_t>& out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  std::array<std::uint8_t, 8192> buffer{};
  int got = 0;
  while ((got = gzread(file, buffer.data(), buffer.size())) > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

std::string Hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

struct Psf1 {
  int glyphCount = 0;
  int rows = 0;
  const std::uint8_t* glyphs = nullptr;
  // Each glyph's code points, single characters only (sequences after
  // 0xFFFE are combinations, not glyphs of their own).
  std::vector<std::vector<char32_t>> codePoints;
};

std::string ReadPsf1(const std::vector<std::uint8_t>& bytes, Psf1& font) {
  if (bytes.size() < kHeaderBytes || bytes[0] != kPsf1Magic0 || bytes[1] != kPsf1Magic1) {
    return "not a PSF version 1 font";
  }
  font.glyphCount = (bytes[2] & kMode512) != 0 ? 512 : 256;
  font.rows = bytes[3];
  const std::size_t glyphBytes = static_cast<std::size_t>(font.glyphCount) * font.rows;
  if (bytes.size() < kHeaderBytes + glyphBytes) return "the font's glyphs end early";
  if ((bytes[2] & kModeHasTable) == 0) return "the font has no Unicode table to find its glyphs by";
  font.glyphs = bytes.data() + kHeaderBytes;
  font.codePoints.assign(static_cast<std::size_t>(font.glyphCount), {});
  std::size_t at = kHeaderBytes + glyphBytes;
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) return "Unicode table ends early";
      const unsigned value = bytes[at] | (bytes[at + 1] << 8);
      at += 2;
      if (value == kGlyphEnd) break;
      if (value == kSequenceStart) inSequence = true;
      if (!inSequence) font.codePoints[static_cast<std::size_t>(glyph)].push_back(value);
    }
  }
  return "";
}

bool Lists(const Psf1& font, int glyph, char32_t codePoint) {
  for (char32_t listed : font.codePoints[static_cast<std::size_t>(glyph)]) {
    if (listed == codePoint) return true;
  }
  return false;
}

// Every glyph but 0x00 (blank, listed under another code point) must list
// the code point our map gives its position.
std::string CheckCp437Order(const Psf1& font) {
  if (font.glyphCount != kCodes) return "a font in code page 437 order has 256 glyphs";
  for (int glyph = 1; glyph < kCodes; ++glyph) {
    if (!Lists(font, glyph, charset::kCp437ToUnicode[static_cast<std::size_t>(glyph)])) {
      return "glyph " + Hex(glyph) + " is not code page 437's";
    }
  }
  return "";
}

std::optional<int> GlyphFor(const Psf1& font, char32_t codePoint) {
  for (int glyph = 0; glyph < font.glyphCount; ++glyph) {
    if (Lists(font, glyph, codePoint)) return glyph;
  }
  return std::nullopt;
}

// Code 0x00 shows as a blank, as the cards' own fonts have it.
std::string PickByUnicode(const Psf1& font, const std::array<bool, kCodes>& shown,
                          std::array<std::optional<int>, kCodes>& glyphOf) {
  for (int code = 0; code < kCodes; ++code) {
    const std::optional<int> glyph = code == 0 ? std::nullopt : GlyphFor(font, charset::kCp437ToUnicode[static_cast<std::size_t>(code)]);
    if (!glyph && code != 0 && shown[static_cast<std::size_t>(code)]) {
      return "the font has no glyph for " + Hex(code) + ", which the intro shows";
    }
    glyphOf[static_cast<std::size_t>(code)] = glyph;
  }
  return "";
}

std::string ReadShown(const char* path, std::array<bool, kCodes>& shown) {
  std::ifstream in(path);
  if (!in) return std::string("cannot read ") + path;
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    char* end = nullptr;
    const long code = std::strtol(line.c_str(), &end, 16);
    if (line.empty() || *end != '\0' || code < 0 || code >= kCodes) {
      return std::string(path) + ":" + std::to_string(lineNumber) + ": not a character code";
    }
    shown[static_cast<std::size_t>(code)] = true;
  }
  return "";
}

std::string Source(const Psf1& font, const std::array<std::optional<int>, kCodes>& glyphOf, const std::string& name,
                   const std::string& fontName) {
  std::ostringstream out;
  out << "// Generated by korvex-vga-font from " << fontName << ". Do not edit.\n"
         "#include \"host/vga/font.h\"\n\n"
         "namespace vga {\n\n"
         "constinit const std::array<std::uint8_t, 256 * "
      << font.rows << "> " << name << " = {\n";
  for (int code = 0; code < kCodes; ++code) {
    const std::optional<int> glyph = glyphOf[static_cast<std::size_t>(code)];
    out << "   ";
    for (int row = 0; row < font.rows; ++row) {
      const int byte = glyph ? font.glyphs[static_cast<std::size_t>(*glyph * font.rows + row)] : 0;
      out << " " << Hex(byte) << ",";
    }
    char comment[16];
    std::snprintf(comment, sizeof comment, "  // %02X\n", code);
    out << comment;
  }
  out << "};\n\n}  // namespace vga\n";
  return out.str();
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) return Fail("usage: korvex-vga-font FONT.psf.gz ROWS NAME OUTPUT.cpp [SHOWN]");
  const std::string fontPath = argv[1];
  const int rows = std::atoi(argv[2]);
  std::vector<std::uint8_t> bytes;
  if (!ReadGzip(argv[1], bytes)) return Fail("cannot read " + fontPath);
  Psf1 font;
  if (const std::string error = ReadPsf1(bytes, font); !error.empty()) return Fail(fontPath + ": " + error);
  if (font.rows != rows) return Fail(fontPath + ": glyphs of " + std::to_string(font.rows) + " rows, not " + argv[2]);

  std::array<std::optional<int>, kCodes> glyphOf{};
  if (argc == 5) {
    if (const std::string error = CheckCp437Order(font); !error.empty()) return Fail(fontPath + ": " + error);
    for (int code = 0; code < kCodes; ++code) glyphOf[static_cast<std::size_t>(code)] = code;
  } else {
    std::array<bool, kCodes> shown{};
    if (const std::string error = ReadShown(argv[5], shown); !error.empty()) return Fail(error);
    if (const std::string error = PickByUnicode(font, shown, glyphOf); !error.empty()) return Fail(fontPath + ": " + error);
  }

  // Written beside the output and renamed, so the output is whole or absent.
  const std::string output = argv[4];
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Source(font, glyphOf, argv[3], BaseName(fontPath));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      return Fail("cannot write " + output);
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + output);
  }
  return 0;
}
