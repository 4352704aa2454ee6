// A PC emulator started from KORVEX.IMG or KORVEX.ISO, with no operating
// system, whose memory the test reads and into whose keyboard it types:
// QEMU (SeaBIOS and its VGA BIOS; its monitor on a UNIX socket), or Bochs
// (its own BIOS and the LGPL VGA BIOS; its debugger on standard input, its
// window on the X display of $DISPLAY, where xdotool types).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos_test {

class BootedPc {
 public:
  virtual ~BootedPc() = default;
  // `bytes` of physical memory from `address`.
  virtual std::vector<std::uint8_t> Memory(std::uint32_t address, std::size_t bytes) = 0;
  // The 'x' key, pressed and released.
  virtual void TypeKey() = 0;
  virtual void CtrlBreak() = 0;

  // Text memory's page 0, character and attribute, and the BIOS's cursor
  // record of page 0, column then row (0040:0050).
  std::vector<std::uint8_t> Screen() { return Memory(0xB8000, 4000); }
  std::pair<int, int> Cursor();
  // Reads the screen every 100 ms until it has not changed for `stillMs`,
  // or `timeoutMs` have gone; returns it.
  std::vector<std::uint8_t> ScreenOnceStill(int stillMs, int timeoutMs);
};

// `disk` is a floppy image, or a CD image when it ends in .ISO. `folder`
// holds the emulator's files.
std::unique_ptr<BootedPc> StartQemu(const std::string& disk, const std::string& folder);
std::unique_ptr<BootedPc> StartBochs(const std::string& floppy, const std::string& folder);

// The 80x25 characters as lines, for failure messages.
std::string ScreenText(const std::vector<std::uint8_t>& screen);

}  // namespace dos_test
