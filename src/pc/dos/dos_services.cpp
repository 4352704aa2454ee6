// DOS interrupt 0x21: the Ctrl-Break and Ctrl-C vectors, and program end.
#include "pc/pc.h"

// The entry points in break_stubs.S and the handlers they call.
extern "C" void korvex_dos_break_stub();
extern "C" void korvex_dos_ctrl_c_stub();
extern "C" pc::InterruptHandler korvex_dos_handlers[2];

namespace pc {

namespace {

constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kCtrlCVector = 0x23;

struct FarPointer {
  std::uint16_t offset, segment;
};

FarPointer OldCtrlBreak;
FarPointer OldCtrlC;
bool CtrlBreakReplaced;
bool CtrlCReplaced;

FarPointer GetVector(std::uint8_t vector) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x3500 | vector);
  FarPointer pointer;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%dx\n\tpopw %%es"
               : "+a"(ax), "=b"(pointer.offset), "=d"(pointer.segment)
               :
               : "cc", "memory");
  return pointer;
}

void SetVector(std::uint8_t vector, FarPointer pointer) {
  asm volatile("pushw %%ds\n\tmovw %w[seg], %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(static_cast<std::uint16_t>(0x2500 | vector)), "d"(pointer.offset), [seg] "r"(pointer.segment)
               : "cc", "memory");
}

FarPointer InThisSegment(void (*code)()) {
  std::uint16_t segment;
  asm("movw %%cs, %0" : "=r"(segment));
  return FarPointer{static_cast<std::uint16_t>(reinterpret_cast<std::uint32_t>(code)), segment};
}

}  // namespace

void InstallBreakHandlers(InterruptHandler ctrlBreak, InterruptHandler ctrlC) {
  korvex_dos_handlers[0] = ctrlBreak;
  korvex_dos_handlers[1] = ctrlC;
  OldCtrlBreak = GetVector(kCtrlBreakVector);
  OldCtrlC = GetVector(kCtrlCVector);
  CtrlBreakReplaced = true;
  SetVector(kCtrlBreakVector, InThisSegment(korvex_dos_break_stub));
  CtrlCReplaced = true;
  SetVector(kCtrlCVector, InThisSegment(korvex_dos_ctrl_c_stub));
}

// DOS may raise interrupt 0x23 inside one of these calls, and the Ctrl-C
// handler ends the program from there, coming back here first: each vector
// counts as restored only once its call is done, so that the inner pass
// puts back whatever the outer one had not yet.
void RestoreVectors() {
  if (CtrlBreakReplaced) {
    SetVector(kCtrlBreakVector, OldCtrlBreak);
    CtrlBreakReplaced = false;
  }
  if (CtrlCReplaced) {
    SetVector(kCtrlCVector, OldCtrlC);
    CtrlCReplaced = false;
  }
}

// The console writes through the BIOS and video memory, never through DOS
// handles, so a redirected standard output cannot divert it: there is
// nothing to rebind.
void BindStdioToConsole() {}

void Terminate(std::uint8_t exitCode) {
  asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | exitCode)) : "memory");
  __builtin_unreachable();
}

}  // namespace pc
