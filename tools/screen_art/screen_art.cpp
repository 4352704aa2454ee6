#include "screen_art/screen_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>

#include "host/charset/cp437.h"
#include "pc/hardware.h"
#include "program/screens/screen_image.h"

namespace screen_art {

namespace {

using namespace screen_code;
using pc::kColumns;
using pc::kRows;
constexpr std::uint8_t kSpace = 0x20;

// The codes a drawing may use besides printable ASCII (0x20-0x7E): the block
// characters and shades.
constexpr std::array<std::uint8_t, 9> kBlockCodes = {0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xB0, 0xB1, 0xB2, 0xFE};

std::optional<std::uint8_t> ToCp437(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  for (const std::uint8_t code : kBlockCodes) {
    if (charset::kCp437ToUnicode[code] == codePoint) return code;
  }
  return std::nullopt;
}

std::string Hex(unsigned value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

// Decodes UTF-8; an invalid sequence yields U+FFFD, which no cell accepts.
std::vector<char32_t> CodePoints(const std::string& line) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= line.size()) {
      points.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(line[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      point = (point << 6) | (next & 0x3F);
    }
    points.push_back(valid ? point : U'\uFFFD');
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return points;
}

bool ParseNumber(const std::string& text, int& value) {
  if (text.empty()) return false;
  std::size_t used = 0;
  try {
    const long parsed = std::stol(text, &used, 0);
    if (used != text.size() || parsed < 0 || parsed > 0xFFFF) return false;
    value = static_cast<int>(parsed);
  } catch (...) {
    return false;
  }
  return true;
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A framed grid line: the 80 code points between the two '|' marks.
std::optional<std::vector<char32_t>> FramedCells(const std::string& line, std::string& problem) {
  std::vector<char32_t> points = CodePoints(line);
  if (points.size() < 2 || points.front() != U'|' || points.back() != U'|') {
    problem = "a grid row must start and end with '|'";
    return std::nullopt;
  }
  points.erase(points.begin());
  points.pop_back();
  if (points.size() != kColumns) {
    problem = "a grid row holds " + std::to_string(points.size()) + " cells between its '|' marks, not 80";
    return std::nullopt;
  }
  return points;
}

enum class Section { Header, Picture, Colours };

}  // namespace

std::optional<Screen> ParseScreen(const std::string& text, std::string& error) {
  Screen screen;
  bool haveFirstRow = false, haveNewLinesAfter = false;
  std::map<char32_t, std::uint8_t> colours;
  std::vector<std::pair<int, std::vector<std::uint8_t>>> picture;  // line number, CP437 cells
  std::vector<std::pair<int, std::vector<char32_t>>> colourMap;
  Section section = Section::Header;

  std::istringstream input(text);
  std::string line;
  int lineNumber = 0;
  auto fail = [&](int number, const std::string& what) {
    error = std::to_string(number) + ": " + what;
    return std::nullopt;
  };

  while (std::getline(input, line)) {
    ++lineNumber;
    // Whatever an editor leaves after the closing mark is not part of a row.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;

    if (line[0] == '|' && section != Section::Header) {
      std::string problem;
      const auto cells = FramedCells(line, problem);
      if (!cells) return fail(lineNumber, problem);
      if (section == Section::Picture) {
        std::vector<std::uint8_t> row;
        for (std::size_t i = 0; i < cells->size(); ++i) {
          const auto code = ToCp437((*cells)[i]);
          if (!code) {
            return fail(lineNumber, "unknown character U+" + Hex(static_cast<unsigned>((*cells)[i]), 4) +
                                        " in column " + std::to_string(i + 1));
          }
          row.push_back(*code);
        }
        picture.emplace_back(lineNumber, row);
      } else {
        for (std::size_t i = 0; i < cells->size(); ++i) {
          const char32_t letter = (*cells)[i];
          if (letter != U' ' && colours.count(letter) == 0) {
            return fail(lineNumber, "no colour is named by the letter in column " + std::to_string(i + 1));
          }
        }
        colourMap.emplace_back(lineNumber, *cells);
      }
      continue;
    }

    std::istringstream words(line);
    std::string key, value, rest;
    words >> key >> value;
    if (key == "picture" || key == "colours") {
      const Section wanted = key == "picture" ? Section::Picture : Section::Colours;
      const Section before = key == "picture" ? Section::Header : Section::Picture;
      if (section != before || !value.empty()) return fail(lineNumber, "'" + key + "' is out of place");
      section = wanted;
      continue;
    }
    if (section != Section::Header) return fail(lineNumber, "expected a grid row framed by '|'");
    if (key == "colour") {
      std::string byte;
      words >> byte;
      const auto letter = CodePoints(value);
      int attribute = 0;
      if (letter.size() != 1 || letter[0] == U' ' || letter[0] == U'|' || !ParseNumber(byte, attribute) ||
          attribute > 0xFF) {
        return fail(lineNumber, "a colour is 'colour LETTER 0xAA'");
      }
      if (attribute & 0x80) return fail(lineNumber, "colours with the blink bit are not supported");
      colours[letter[0]] = static_cast<std::uint8_t>(attribute);
    } else if (key == "name") {
      if (!IsIdentifier(value)) return fail(lineNumber, "the name must be a C++ identifier");
      screen.name = value;
    } else if (key == "first-row" || key == "new-lines-after" || key == "length") {
      int number = 0;
      if (!ParseNumber(value, number)) return fail(lineNumber, key + " wants a number from 0 to 65535");
      if (key == "first-row") {
        if (number < 1 || number > kRows) return fail(lineNumber, "first-row must be from 1 to 25");
        screen.firstRow = number;
        haveFirstRow = true;
      } else if (key == "new-lines-after") {
        screen.newLinesAfter = number;
        haveNewLinesAfter = true;
      } else {
        screen.length = number;
      }
    } else {
      return fail(lineNumber, "unknown line '" + line + "'");
    }
    if (words >> rest) return fail(lineNumber, "unexpected '" + rest + "' at the end of the line");
  }

  if (screen.name.empty() || !haveFirstRow || !haveNewLinesAfter) {
    return fail(lineNumber, "the header needs name, first-row and new-lines-after");
  }
  if (section != Section::Colours) return fail(lineNumber, "the file needs a picture and a colours section");
  if (picture.empty()) return fail(lineNumber, "the picture has no rows");
  if (colourMap.size() != picture.size()) {
    return fail(lineNumber, "the picture has " + std::to_string(picture.size()) + " rows but the colour map " +
                                std::to_string(colourMap.size()));
  }
  if (screen.firstRow - 1 + static_cast<int>(picture.size()) > kRows) {
    return fail(picture.front().first, "the picture runs past row 25");
  }

  std::optional<std::uint8_t> attribute;
  for (std::size_t r = 0; r < picture.size(); ++r) {
    const std::vector<std::uint8_t>& characters = picture[r].second;
    const std::vector<char32_t>& letters = colourMap[r].second;
    int extent = kColumns;
    while (extent > 0 && characters[static_cast<std::size_t>(extent) - 1] == kSpace) --extent;
    std::vector<Cell> row;
    for (int column = 1; column <= kColumns; ++column) {
      const std::size_t i = static_cast<std::size_t>(column) - 1;
      const std::string where = "row " + std::to_string(screen.firstRow + static_cast<int>(r)) + " column " +
                                std::to_string(column) + ": ";
      if (letters[i] != U' ') {
        if (column > extent) return fail(colourMap[r].first, where + "a colour for a cell the row does not write");
        attribute = colours[letters[i]];
      }
      if (column > extent) continue;
      if (!attribute) return fail(colourMap[r].first, where + "the first cell needs a colour letter");
      if (characters[i] == kSpace && (*attribute & 0x70) != 0) {
        return fail(colourMap[r].first, where + "a blank in attribute 0x" + Hex(*attribute, 2) +
                                            ", which is not on black");
      }
      row.push_back(Cell{characters[i], *attribute});
    }
    screen.rows.push_back(row);
  }
  if (screen.rows.front().empty()) {
    return fail(picture.front().first, "the first picture row must draw something, to set the colours");
  }
  return screen;
}

namespace {

// One piece of a row's encoding.
struct Piece {
  enum Kind { Colour, Literal, SpaceRun, CharacterRun } kind;
  std::uint8_t character = 0;
  int count = 0;        // cells
  int literalTail = 0;  // of a space run: cells written as literal spaces after it
  std::vector<std::uint8_t> colourBytes;

  int Size() const {
    switch (kind) {
      case Colour: return static_cast<int>(colourBytes.size());
      case Literal: return count;
      case SpaceRun: return count == literalTail ? count : 2 + literalTail;
      case CharacterRun: return 3;
    }
    return 0;
  }
};

std::vector<std::uint8_t> ColourChange(std::uint8_t from, std::uint8_t to) {
  std::vector<std::uint8_t> bytes;
  if ((from & 0x0F) != (to & 0x0F)) bytes.push_back(to & 0x0F);
  if ((from & 0x70) != (to & 0x70)) bytes.push_back(static_cast<std::uint8_t>(kFirstBackground + ((to >> 4) & 0x07)));
  return bytes;
}

std::vector<Piece> RowPieces(const std::vector<Cell>& row, std::uint8_t& attribute) {
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < row.size();) {
    const Cell cell = row[i];
    if (cell.attribute != attribute) {
      pieces.push_back(Piece{Piece::Colour, 0, 0, 0, ColourChange(attribute, cell.attribute)});
      attribute = cell.attribute;
    }
    std::size_t end = i;
    while (end < row.size() && row[end].character == cell.character && row[end].attribute == cell.attribute) ++end;
    int count = static_cast<int>(end - i);
    while (count > 0) {
      const int chunk = std::min(count, kLongestRun);
      if (cell.character == kSpace && chunk >= 3) {
        pieces.push_back(Piece{Piece::SpaceRun, kSpace, chunk, 0, {}});
      } else if (cell.character < kFirstCharacter || chunk >= 4) {
        pieces.push_back(Piece{Piece::CharacterRun, cell.character, chunk, 0, {}});
      } else {
        pieces.push_back(Piece{Piece::Literal, cell.character, chunk, 0, {}});
      }
      count -= chunk;
    }
    i = end;
  }
  return pieces;
}

// Writes space runs out as literal spaces, shortest runs first, until the
// pieces grow by exactly `extra` bytes. False when they cannot.
bool GrowBy(std::vector<std::vector<Piece>>& rows, int extra) {
  std::vector<Piece*> runs;
  for (auto& row : rows) {
    for (Piece& piece : row) {
      if (piece.kind == Piece::SpaceRun) runs.push_back(&piece);
    }
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Piece* a, const Piece* b) { return a->count < b->count; });
  for (Piece* run : runs) {
    const int gain = run->count - 2;
    if (gain <= extra) {
      run->literalTail = run->count;
      extra -= gain;
    }
  }
  for (Piece* run : runs) {
    if (extra == 0) break;
    if (run->literalTail == 0) {
      run->literalTail = extra;  // a shorter run, then the rest as spaces
      extra = 0;
    }
  }
  return extra == 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeScreen(const Screen& screen, std::string& error) {
  const std::uint8_t start = screen.rows.front().front().attribute;
  std::uint8_t attribute = start;
  std::vector<std::vector<Piece>> rows;
  for (const auto& row : screen.rows) rows.push_back(RowPieces(row, attribute));

  const int newLines = screen.firstRow - 1 + static_cast<int>(screen.rows.size()) - 1 + screen.newLinesAfter;
  auto total = [&] {
    int size = 2 + newLines;
    for (const auto& row : rows) {
      for (const Piece& piece : row) size += piece.Size();
    }
    return size;
  };

  const int shortest = total();
  if (screen.length) {
    if (shortest > *screen.length) {
      error = "the drawing needs at least " + std::to_string(shortest) + " bytes, more than the length " +
              std::to_string(*screen.length) + " asked for";
      return std::nullopt;
    }
    if (!GrowBy(rows, *screen.length - shortest)) {
      error = "the length " + std::to_string(*screen.length) + " cannot be reached: without space runs the drawing takes fewer bytes";
      return std::nullopt;
    }
  }
  if (total() > 0xFFFF) {
    error = "the image takes " + std::to_string(total()) + " bytes, more than a 16-bit length holds";
    return std::nullopt;
  }

  std::vector<std::uint8_t> bytes;
  bytes.push_back(start & 0x0F);
  bytes.push_back(static_cast<std::uint8_t>(kFirstBackground + ((start >> 4) & 0x07)));
  for (int i = 1; i < screen.firstRow; ++i) bytes.push_back(kNewLine);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) bytes.push_back(kNewLine);
    for (const Piece& piece : rows[r]) {
      switch (piece.kind) {
        case Piece::Colour:
          bytes.insert(bytes.end(), piece.colourBytes.begin(), piece.colourBytes.end());
          break;
        case Piece::Literal:
          bytes.insert(bytes.end(), static_cast<std::size_t>(piece.count), piece.character);
          break;
        case Piece::SpaceRun:
          if (piece.literalTail < piece.count) {
            bytes.push_back(kSpaceRun);
            bytes.push_back(static_cast<std::uint8_t>(piece.count - piece.literalTail - 1));
          }
          bytes.insert(bytes.end(), static_cast<std::size_t>(std::min(piece.literalTail, piece.count)), kSpace);
          break;
        case Piece::CharacterRun:
          bytes.push_back(kCharacterRun);
          bytes.push_back(static_cast<std::uint8_t>(piece.count - 1));
          bytes.push_back(piece.character);
          break;
      }
    }
  }
  bytes.insert(bytes.end(), static_cast<std::size_t>(screen.newLinesAfter), kNewLine);
  return bytes;
}

std::string GenerateSource(const Screen& screen, const std::vector<std::uint8_t>& bytes,
                           const std::string& artFileName) {
  std::string out;
  out += "// Generated from " + artFileName + " by korvex-screen-art: edit the drawing there.\n";
  out += "#include <cstdint>\n\n#include \"program/screens/screens.h\"\n\nnamespace {\n\n";
  out += "constexpr std::uint8_t kBytes[" + std::to_string(bytes.size()) + "] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += i % 12 == 0 ? "\n   " : "";
    out += " 0x" + Hex(bytes[i], 2) + ",";
  }
  out += "\n};\n\n}  // namespace\n\n";
  out += "const ScreenImage " + screen.name + "{kBytes, sizeof kBytes};\n";
  return out;
}

}  // namespace screen_art
