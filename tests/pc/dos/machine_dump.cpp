/*
 * Turns a dump file into a MachineDump by picking fields at fixed offsets, multi-byte values
 * mostly low byte first. ReadDump checks the size before it touches any byte, as Word and Long do
 * not check their range. WaitingKeys then works on the copied head, tail and ring of the keyboard
 * buffer, without the file.
 */
#include "pc/dos/machine_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace dos_test {

namespace {
constexpr std::size_t kRecordSize = 4832;
constexpr int kKeyboardBufferStart = 0x1E;

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
std::uint32_t Long(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The upper word is widened before the shift, which could otherwise overflow a signed int.
  return Word(bytes, at) | (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16);
}
}  // namespace

std::vector<std::uint16_t> MachineDump::WaitingKeys() const {
  std::vector<std::uint16_t> keys;
  // The ring covers offsets 0x1E to 0x3D, and equal head and tail mean it is empty. With head 0x3C
  // and tail 0x20 the walk takes entry 15, wraps to 0x1E, takes entry 0 and stops.
  for (int at = keyboardHead; at != keyboardTail; at = at + 2 == kKeyboardBufferStart + 32 ? kKeyboardBufferStart : at + 2) {
    // Gives up on an offset outside the ring, or on a tail the steps of two never meet.
    if (at < kKeyboardBufferStart || at >= kKeyboardBufferStart + 32 || keys.size() > 16) return {};
    keys.push_back(keyboardBuffer[(at - kKeyboardBufferStart) / 2]);
  }
  return keys;
}

MachineDump ReadDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  MachineDump dump;
  if (bytes.size() != kRecordSize) {
    ADD_FAILURE() << path << ": " << bytes.size() << " bytes, not a dump of " << kRecordSize;
    return dump;
  }
  dump.video.assign(bytes.begin(), bytes.begin() + 4000);
  dump.dac.assign(bytes.begin() + 4000, bytes.begin() + 4768);
  dump.cursorColumn = bytes[4768];
  dump.cursorRow = bytes[4769];
  dump.shapeEnd = bytes[4770];
  dump.shapeStart = bytes[4771];
  dump.videoMode = bytes[4772];
  dump.crtcCursorStart = bytes[4773];
  dump.crtcCursorEnd = bytes[4774];
  dump.taken = bytes[4775] == 1;
  dump.keyboardHead = Word(bytes, 4776);
  dump.keyboardTail = Word(bytes, 4778);
  dump.vector1B = Long(bytes, 4780);
  dump.vector23 = Long(bytes, 4784);
  dump.ticks = Long(bytes, 4788);
  dump.crtcCursorLocation = (bytes[4792] << 8) | bytes[4793];
  for (std::size_t i = 0; i < dump.keyboardBuffer.size(); ++i) dump.keyboardBuffer[i] = Word(bytes, 4800 + 2 * i);
  return dump;
}

}  // namespace dos_test
