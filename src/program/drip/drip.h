// The drip animation below the logo.
#pragma once

#include <cstdint>

#include "program/drip/drip_table.h"

// The six slots, given their values once by InitDripSlots.
extern std::uint16_t HeadColour;
extern std::uint16_t BarColour;
extern std::uint16_t ColonColour;
extern std::uint16_t TailColour;
extern std::uint16_t SingleDelay;
extern std::uint16_t PairDelay;

void InitDripSlots();
void DripFrame(int frame);
void FillPhase();   // frames 0 to 10
void CyclePass();   // steps 11 to 21: frame s - 11, then frame s

constexpr int kLastFillFrame = 10;
constexpr int kFirstPassStep = 11;
constexpr int kLastPassStep = 21;
