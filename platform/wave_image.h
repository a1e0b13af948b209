// The samples and format of a RIFF WAVE image held in memory.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <cstdint>
#include <vector>

struct WaveImage {
  QAudioFormat format;
  QByteArray samples;
};

// Finds the format and data chunks of a RIFF WAVE image of 8- or 16-bit PCM
// samples; false when the image is anything else.
bool ParseWave(const std::vector<std::uint8_t>& image, WaveImage& wave);

// The samples as values from -1 to 1 (all channels interleaved).
std::vector<float> SampleValues(const WaveImage& wave);
