// The one format the audio device plays and the mixer writes: 16-bit signed samples in the
// machine's byte order, two interleaved channels (left, right), 44.1 kHz, the rate of the
// game's own sounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stage {

inline constexpr int kDeviceRateHz = 44100;
inline constexpr int kDeviceChannels = 2;
// SDL names this sample format AUDIO_S16SYS.
using DeviceSample = std::int16_t;
inline constexpr std::size_t kDeviceFrameBytes = kDeviceChannels * sizeof(DeviceSample);
// Frames the device asks for in one call: about 12 ms, so a flap sounds at once, and closing the
// device (which lets two more periods drain) costs a few tens of milliseconds at exit.
inline constexpr int kDevicePeriodFrames = 512;

}  // namespace stage
