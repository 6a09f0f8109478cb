// A sound decoded whole into the device's format (device_format.h): interleaved stereo frames.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/device_format.h"

namespace stage {

struct PcmSound {
    std::vector<DeviceSample> samples;

    std::size_t frames() const { return samples.size() / kDeviceChannels; }
};

}  // namespace stage
