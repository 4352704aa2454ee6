/*
 * Sorts terminal input, one byte at a time, into answers and typed keys. Feed passes each byte to
 * Byte, a state machine that collects a possible sequence in held_ and keeps it there between
 * calls, so a sequence may be split across reads. A complete CSI goes to EndCsi and a complete
 * control string to EndString; these store a recognised answer in the reader's fields or hand the
 * bytes to DropAsGarbage. Whatever proves to be a key is appended to the caller's string in
 * arrival order.
 */
#include "frontends/terminal/terminal_answers.h"

#include "frontends/terminal/terminal_environment.h"
#include "host/text_render/escape_codes.h"

namespace terminal {

namespace {

namespace escape = text_render::escape;

constexpr char kEscape = '\x1b';
constexpr char kBell = '\x07';

// A CSI whose first byte is one of < = > ? is private: no key sends one.
bool PrivateCsi(std::string_view sequence) {
  return sequence.size() > 2 && sequence[2] >= '<' && sequence[2] <= '?';
}

// Empty text passes, so a device attributes answer with no parameters is accepted.
bool DigitsAndSemicolons(std::string_view text) {
  for (const char c : text) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

// The value of `key` among a kitty reply's keys (i=31,r=1); empty if none.
std::string_view KittyKey(std::string_view keys, std::string_view key) {
  while (!keys.empty()) {
    const std::size_t comma = keys.find(',');
    const std::string_view pair = keys.substr(0, comma);
    // The '=' must follow at once, so a longer key that merely begins with `key` does not match.
    if (pair.size() > key.size() && pair.substr(0, key.size()) == key && pair[key.size()] == '=') {
      return pair.substr(key.size() + 1);
    }
    if (comma == std::string_view::npos) break;
    keys.remove_prefix(comma + 1);
  }
  return {};
}

}  // namespace

bool ParseTextAreaSize(std::string_view answer, int& widthPx, int& heightPx) {
  const std::string_view prefix = escape::kTextAreaSizeAnswer;
  if (answer.substr(0, prefix.size()) != prefix || answer.back() != 't') return false;
  const std::string_view body = answer.substr(prefix.size(), answer.size() - prefix.size() - 1);
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return false;
  // Height comes first: a body of "600;800" gives height 600 and width 800. Larger numbers
  // saturate at the limit, while an empty part or a second semicolon is refused, leaving both
  // outputs untouched.
  const std::optional<int> height = ParseBoundedNumber(body.substr(0, semicolon), 1'000'000);
  const std::optional<int> width = ParseBoundedNumber(body.substr(semicolon + 1), 1'000'000);
  if (!height || !width) return false;
  widthPx = *width;
  heightPx = *height;
  return true;
}

void AnswerReader::DropAsGarbage() {
  if (garbage_.empty()) garbage_ = held_;
  held_.clear();
  state_ = State::kGround;
}

void AnswerReader::EndCsi(std::string& keys) {
  const char final = held_.back();
  const bool isPrivate = PrivateCsi(held_);
  int width = 0, height = 0;
  // The four bytes taken off are ESC, '[', '?' and the final 'c': ESC [ ? 62;4 c leaves "62;4" to
  // check.
  if (isPrivate && held_[2] == '?' && final == 'c' &&
      DigitsAndSemicolons(std::string_view(held_).substr(3, held_.size() - 4))) {
    deviceAttributes_ = held_;
  } else if (!isPrivate && final == 't' && ParseTextAreaSize(held_, width, height)) {
    textAreaWidthPx_ = width;
    textAreaHeightPx_ = height;
  } else if (isPrivate || final == 't' || final == 'c') {
    DropAsGarbage();
    return;
  } else {
    keys += held_;  // a key's sequence
  }
  held_.clear();
  state_ = State::kGround;
}

void AnswerReader::EndString() {
  // APC G: the kitty graphics protocol's reply, keys ; message.
  const std::string_view body = std::string_view(held_).substr(2, held_.size() - 4);
  if (body.size() > 1 && body[0] == 'G') {
    const std::size_t semicolon = body.find(';');
    // For "Gi=31;OK" the semicolon is at 5, so the keys are the four characters "i=31" and the
    // message is "OK".
    const std::string_view keys = body.substr(1, semicolon == std::string_view::npos ? body.npos : semicolon - 1);
    const std::string_view message = semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
    const std::string_view id = KittyKey(keys, "i");
    using terminal_graphics::kKittyEditProbeId;
    using terminal_graphics::kKittyQueryId;
    const bool ours = id == std::to_string(kKittyQueryId) || id == std::to_string(kKittyEditProbeId);
    if (ours && !message.empty()) {
      // An error message also counts as an answer; only "OK" sets one of the flags below.
      kittyAnswered_ = true;
      if (message == "OK") {
        if (id == std::to_string(kKittyQueryId)) kittyImages_ = true;
        if (id == std::to_string(kKittyEditProbeId)) kittyEdits_ = true;
      }
      held_.clear();
      state_ = State::kGround;
      return;
    }
  }
  DropAsGarbage();
}

void AnswerReader::Byte(char c, std::string& keys) {
  switch (state_) {
    case State::kGround:
      if (c == kEscape) {
        held_ = c;
        state_ = State::kEscape;
      } else {
        keys += c;
      }
      return;
    case State::kEscape:
      held_ += c;
      if (c == '[') {
        state_ = State::kCsi;
      } else if (c == '_' || c == 'P' || c == ']' || c == 'X' || c == '^') {
        state_ = State::kString;
      } else if (c == kEscape) {
        keys += kEscape;  // an Escape typed alone, then another
        held_ = c;
      } else {
        // Both bytes leave together; the rest of an SS3 key then passes through the ground state
        // as plain bytes.
        keys += held_;  // Alt with a key, or SS3's start
        held_.clear();
        state_ = State::kGround;
      }
      return;
    case State::kCsi:
      if (c >= 0x20 && c <= 0x3F) {
        held_ += c;
        if (held_.size() >= kAnswerLimitBytes) DropAsGarbage();
        return;
      }
      // Bytes from 0x80 up fall in neither range, whether char is signed or not, and so break the
      // sequence off.
      if (c >= 0x40 && c <= 0x7E) {
        held_ += c;
        EndCsi(keys);
        return;
      }
      // Not a CSI after all: a private one is a broken answer; otherwise
      // what was held is keys, and this byte is read afresh.
      if (PrivateCsi(held_)) {
        held_ += c;
        DropAsGarbage();
        return;
      }
      keys += held_;
      held_.clear();
      state_ = State::kGround;
      // The state is already ground, so this call goes no deeper, and an Escape here starts a new
      // sequence.
      Byte(c, keys);
      return;
    case State::kString:
      held_ += c;
      if (c == kEscape) {
        state_ = State::kStringEscape;
      } else if (c == kBell && held_[1] == ']') {
        DropAsGarbage();  // an OSC reply: none was asked for
      } else if (held_.size() >= kAnswerLimitBytes) {
        DropAsGarbage();
      }
      return;
    case State::kStringEscape:
      if (c == '\\') {
        held_ += c;
        EndString();
        return;
      }
      // Cut off by a new sequence.
      held_.pop_back();
      DropAsGarbage();
      // Set after the drop, which clears held_ and the state. The Escape just taken off the string
      // begins the new sequence: after an unfinished string, ESC [ A still arrives whole as a key.
      held_ = kEscape;
      state_ = State::kEscape;
      Byte(c, keys);
      return;
  }
}

void AnswerReader::Feed(std::string_view bytes, std::string& keys) {
  for (const char c : bytes) Byte(c, keys);
}

// In any other state this does nothing, so a half-read CSI or string stays held until more bytes
// or Abandon settle it.
void AnswerReader::GiveUpHeld(std::string& keys) {
  if (state_ == State::kEscape) {
    keys += held_;
    held_.clear();
    state_ = State::kGround;
  }
}

}  // namespace terminal
