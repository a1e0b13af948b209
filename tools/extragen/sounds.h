#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace extragen {

// One generated sound effect: its resource name and its RIFF WAVE image.
struct SoundResource {
  QString name;
  QByteArray wave;
};

// The eleven sound effects of the game.
std::vector<SoundResource> MakeSounds();

}  // namespace extragen
