#include "pc/model/crt_controller.h"

#include "pc/hardware.h"

namespace model {

std::optional<int> CrtController::WriteData(std::uint8_t value) {
  if (index_ == pc::kCursorLocationHighRegister) {
    cursorLocationHigh_ = value;
  } else if (index_ == pc::kCursorLocationLowRegister) {
    return (cursorLocationHigh_ << 8) | value;
  }
  return std::nullopt;
}

std::uint8_t CrtController::ReadStatus() {
  statusReads_ = (statusReads_ + 1) % kStatusReadsPerLine;
  inRetrace_ = statusReads_ == 0;
  return inRetrace_ ? pc::kDisplayDisabled : 0x00;
}

bool CrtController::TakeRetrace() {
  const bool inRetrace = inRetrace_;
  inRetrace_ = false;
  return inRetrace;
}

}  // namespace model
