// cast_bytes CAST: writes the output of an asciicast v2 recording, as the
// cast writer writes one (a header line, then [time, "o", "text"] lines with
// \", \\ and \u00XX escapes), to standard output. Exit 1 when a line is not
// such an event or the times go backwards, 2 on bad input.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: cast_bytes CAST\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.rfind("{\"version\": 2, \"width\": 80, \"height\": 25", 0) != 0) {
    std::fputs("cast_bytes: no asciicast v2 80x25 header\n", stderr);
    return 2;
  }
  double previous = 0;
  std::string out;
  while (std::getline(in, line)) {
    const std::size_t text = line.find(", \"o\", \"");
    if (line.empty() || line[0] != '[' || text == std::string::npos || line.size() < text + 10 ||
        line.compare(line.size() - 2, 2, "\"]") != 0) {
      std::fprintf(stderr, "cast_bytes: not an output event: %.60s\n", line.c_str());
      return 1;
    }
    const double time = std::strtod(line.c_str() + 1, nullptr);
    if (time < previous) {
      std::fprintf(stderr, "cast_bytes: time goes back to %f\n", time);
      return 1;
    }
    previous = time;
    for (std::size_t i = text + 8; i + 2 < line.size(); ++i) {
      if (line[i] != '\\') {
        out += line[i];
      } else if (line[i + 1] == 'u') {
        out += static_cast<char>(std::stoi(line.substr(i + 2, 4), nullptr, 16));
        i += 5;
      } else {
        out += line[++i];
      }
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
