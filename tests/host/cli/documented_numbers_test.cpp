// The numbers the manual pages, docs/ and the README type, held to the
// constants the programs keep them in: each phrase that types one must stand
// in its file as the constant's value spells it, and in every document each
// number that can only mean the constant stands in a phrase listed here, so
// that a change to the constant, or a new sentence that types it, fails.
// (The helps are built from the constants themselves.)
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/recorder/options.h"
#include "frontends/terminal/terminal_query.h"
#include "frontends/terminal/terminal_screen.h"
#include "host/terminal_graphics/cell_picture.h"
#include "frontends/window/options.h"
#include "host/cli/play_options.h"
#include "pc/hardware.h"

namespace {

using std::to_string;

struct Tie {
  const char* what;
  // Each whole-word occurrence of `key` in a document lies in one of the
  // phrases listed for that document; "" for a number too common to look
  // for (the phrases are then checked alone).
  std::string key;
  std::vector<std::pair<std::string, std::string>> phrases;        // document, phrase
  std::vector<std::pair<std::string, std::string>> otherMeanings;  // document, phrase where `key` is not it
};

// Small numbers as the prose writes them.
std::string Spelled(int n) {
  static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five",
                                       "six",  "seven", "eight", "nine", "ten"};
  return n >= 0 && n <= 10 ? kWords[n] : to_string(n);
}

std::vector<Tie> Ties() {
  const std::string intro = "docs/man/korvex-intro.6", record = "docs/man/korvex-record.1",
                    window = "docs/man/korvex-window.6";
  // Appended, not "(" + ...: GCC 12's -Wrestrict takes that for an
  // overlapping copy in an optimised build.
  std::string passes = "(";
  passes += to_string(cli::kMinPasses) + " to " + to_string(cli::kMaxPasses) + ")";
  const std::string loopPasses = to_string(cli::kLoopPasses), loopPassesWord = Spelled(cli::kLoopPasses);
  static_assert(cli::kLoopPauseMs % 1000 == 0);
  const std::string pause = to_string(cli::kLoopPauseMs / 1000), pauseWord = Spelled(cli::kLoopPauseMs / 1000);
  const std::string columns = to_string(terminal::kMinimumColumns), rows = to_string(terminal::kMinimumRows);
  const std::string smallest = columns + "x" + rows;
  const std::string breakCode = to_string(pc::kBreakExitCode);
  const std::string maxTime = to_string(recorder::kMaxTimeMs);
  static_assert(terminal::kQueryWaitMs % 1000 == 0);
  const std::string queryWait = to_string(terminal::kQueryWaitMs / 1000) + " seconds";
  const std::string picture =
      to_string(terminal_graphics::kMaxPictureWidthPx) + "x" + to_string(terminal_graphics::kMaxPictureHeightPx);
  const std::string cell =
      to_string(terminal_graphics::kMaxCellWidthPx) + "x" + to_string(terminal_graphics::kMaxCellHeightPx);
  const std::string pixels = "docs/terminal-pixels.md";
  return {
      {"the pixels' wait for the terminal's answer, terminal::kQueryWaitMs", "",
       {{pixels, "for up to **" + queryWait + "**"}, {pixels, "costs those " + queryWait},
        {intro, "a wait of at most " + queryWait}, {"README.md", "a wait of at most " + queryWait}},
       {}},
      {"the picture's bound, terminal_graphics::kMaxPictureWidthPx x kMaxPictureHeightPx", picture,
       {{pixels, "at most **" + picture + " pixels**"}, {intro, "the picture's bound, " + picture}},
       {}},
      {"the largest cell, terminal_graphics::kMaxCellWidthPx x kMaxCellHeightPx", cell,
       {{pixels, "a cell at most " + cell + " pixels"}, {pixels, "cells of 1x1 to " + cell + ";"},
        {intro, "larger than " + cell + " pixels"}},
       {}},
      {"the passes' bound, cli::kMinPasses to cli::kMaxPasses",
       to_string(cli::kMaxPasses),
       {{intro, passes}, {record, passes}, {window, passes}, {"docs/recorder.md", passes},
        {"docs/terminal.md", passes}, {"docs/web.md", passes}},
       // A text area's size as a terminal may answer it.
       {{"docs/terminal-pixels.md", "`CSI 4;1000000;1000000t`"}}},
      {"loop play's passes, cli::kLoopPasses",
       "passes a run",
       {{intro, loopPassesWord + " passes a run"}, {window, loopPassesWord + " passes a run"},
        {"docs/web.md", loopPasses + " passes a run"}, {"docs/screensaver.md", loopPassesWord + " passes of the drips"}},
       {}},
      {"loop play's pause, cli::kLoopPauseMs",
       pauseWord + " seconds",
       {{intro, "default " + pause + ") before the next run"}, {window, "(default " + pause + ") before the next run"},
        {"docs/terminal.md", "default " + pause + ") before the next run"},
        {"docs/web.md", "(default " + pause + ") before the next run"},
        {intro, "the credits for " + pauseWord + " seconds"},
        {"docs/screensaver.md", "the credits standing " + pauseWord + " seconds"}},
       {}},
      {"the longest pause, cli::kMaxPauseSeconds", to_string(cli::kMaxPauseSeconds),
       {{intro, "up to " + to_string(cli::kMaxPauseSeconds) + ";"}}, {}},
      {"the latest virtual time, recorder::kMaxTimeMs", maxTime,
       {{record, "at most " + maxTime + "."}, {"docs/recorder.md", "at most " + maxTime + ")"}}, {}},
      {"the smallest terminal, terminal::kMinimumColumns x terminal::kMinimumRows",
       smallest,
       {{intro, "at least " + columns + " columns by " + rows + " rows"}, {intro, "With exactly " + rows + " rows"},
        {intro, "smaller than " + smallest}, {"docs/terminal.md", "at least " + smallest},
        {"docs/terminal.md", "exactly " + rows + " rows"}, {"docs/terminal.md", "smaller than " + smallest},
        {"docs/terminal.md", "asking for " + smallest}, {"docs/terminal.md", "needs a terminal of " + smallest},
        {"docs/terminal-pixels.md", "the " + smallest + " rule"},
        {"docs/terminal-pixels.md", "on a terminal of " + rows + " rows"}, {"README.md", "at least " + smallest},
        {"README.md", "smaller than " + smallest}, {"README.md", "(on " + rows + " rows the lowest row"}},
       {}},
      {"the window's largest scale, window::kMaxScale", "",
       {{window, "from 1 to " + to_string(window::kMaxScale)},
        {"docs/window.md", "N from 1 to " + to_string(window::kMaxScale)}},
       {}},
      {"Ctrl-Break's exit code, pc::kBreakExitCode",
       breakCode,
       {{intro, "exits with " + breakCode}, {intro, ".B " + breakCode + " Ended by Ctrl-Break"},
        {record, ".B " + breakCode + " The intro ended"}, {window, "exit status is " + breakCode},
        {window, ".B " + breakCode + " The intro ended by"}, {window, "Ctrl-Break and ends with " + breakCode},
        {"docs/architecture.md", "the exit codes 0 and " + breakCode},
        {"docs/architecture.md", "exit code 0, or " + breakCode + " from deep inside"},
        {"docs/dos.md", breakCode + " after Ctrl-Break"}, {"docs/recorder.md", "0, or " + breakCode + " after Ctrl-Break"},
        {"docs/recorder.md", "exit code " + breakCode}, {"docs/terminal.md", "SIGTERM give " + breakCode},
        {"docs/terminal.md", "exits with " + breakCode}, {"docs/terminal.md", breakCode + " after Ctrl-Break"},
        {"docs/testing.md", "giving " + breakCode}, {"docs/testing.md", "exit code " + breakCode},
        {"docs/testing.md", "ending it with " + breakCode}, {"docs/web.md", "exit code " + breakCode},
        {"docs/web.md", "`0` or `" + breakCode + "`"}, {"docs/web.md", "ends it with " + breakCode},
        {"docs/window.md", "0 or " + breakCode + " after Ctrl-Break"},
        {"docs/window.md", "Ctrl-Break and gives " + breakCode}, {"README.md", "exit code " + breakCode},
        {"README.md", breakCode + " after Ctrl-Break"}},
       // The DAC's 6-bit components widened to 8 bits.
       {{"docs/pictures-and-video.md", "(c × 255 + 31)"}}},
  };
}

// A document with its roff dashes unescaped and each run of white space one
// space, so that a phrase reads across the lines it was wrapped over.
std::string Normalised(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream read;
  read << in.rdbuf();
  std::string text;
  const std::string raw = read.str();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '-') continue;
    const bool space = raw[i] == ' ' || raw[i] == '\n' || raw[i] == '\t';
    if (space && !text.empty() && text.back() == ' ') continue;
    text += space ? ' ' : raw[i];
  }
  return text;
}

// Every document of the project, by its path from the source folder.
std::map<std::string, std::string> Documents() {
  const std::filesystem::path root = KORVEX_SOURCE_DIR;
  std::map<std::string, std::string> documents{{"README.md", Normalised(root / "README.md")}};
  for (const char* folder : {"docs", "docs/man"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.is_regular_file()) {
        documents[std::filesystem::relative(entry.path(), root).string()] = Normalised(entry.path());
      }
    }
  }
  return documents;
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether [at, at + size) lies in an occurrence of `phrase` in `text`.
bool Within(const std::string& text, std::size_t at, std::size_t size, const std::string& phrase) {
  for (std::size_t p = text.find(phrase); p != std::string::npos && p <= at; p = text.find(phrase, p + 1)) {
    if (at + size <= p + phrase.size()) return true;
  }
  return false;
}

TEST(DocumentedNumbers, EachPhraseSpellsItsConstant) {
  const std::map<std::string, std::string> documents = Documents();
  for (const Tie& tie : Ties()) {
    for (const auto& [document, phrase] : tie.phrases) {
      ASSERT_EQ(documents.count(document), 1u) << document;
      EXPECT_NE(documents.at(document).find(phrase), std::string::npos)
          << document << " no longer says \"" << phrase << "\" (" << tie.what << ")";
    }
  }
}

TEST(DocumentedNumbers, EveryDocumentThatTypesOneIsTiedToItsConstant) {
  for (const auto& [document, text] : Documents()) {
    for (const Tie& tie : Ties()) {
      if (tie.key.empty()) continue;
      std::vector<std::string> phrases;
      for (const auto& list : {&tie.phrases, &tie.otherMeanings}) {
        for (const auto& [where, phrase] : *list) {
          if (where == document) phrases.push_back(phrase);
        }
      }
      for (std::size_t at = text.find(tie.key); at != std::string::npos; at = text.find(tie.key, at + 1)) {
        const std::size_t end = at + tie.key.size();
        if ((at > 0 && IsWordCharacter(text[at - 1])) || (end < text.size() && IsWordCharacter(text[end]))) continue;
        bool tied = false;
        for (const std::string& phrase : phrases) tied = tied || Within(text, at, tie.key.size(), phrase);
        EXPECT_TRUE(tied) << document << " types " << tie.what << " in \""
                          << text.substr(at < 40 ? 0 : at - 40, 80)
                          << "\" without a phrase of this test's for it: add one";
      }
    }
  }
}

}  // namespace
