// Where the mixer takes music frames from, in the device's format, as the track plays.
#pragma once

#include <cstddef>

#include "engine/audio/device_format.h"

namespace stage {

class MusicSource {
  public:
    virtual ~MusicSource() = default;
    // Writes up to `frames` frames into `out` (interleaved stereo); fewer only at the end of the
    // track (or where its data is damaged, which ends it too).
    virtual std::size_t read(DeviceSample* out, std::size_t frames) = 0;
    // Back to the first frame; false when the track cannot go there.
    virtual bool rewind() = 0;
};

}  // namespace stage
