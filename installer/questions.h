#pragma once
// The four question pages and the answers they set (0 or 1 each).

#include <cstdint>

extern uint16_t oscilloscope;
extern uint16_t channelOscilloscopes;
extern uint16_t spectrumAnalyser;
extern uint16_t highSamplingRate;

void AskOscilloscope();
void AskChannelOscilloscopes();
void AskSpectrumAnalyser();
void AskSamplingRate();
