// Colours: 8-bit RGB for node tints, 8-bit RGBA for colour layers and pixels.
#pragma once

#include <cstdint>

namespace stage {

struct Color3 {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(Color3 o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3 o) const { return !(*this == o); }
};

struct Color4 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(Color4 o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(Color4 o) const { return !(*this == o); }
};

namespace colors {
constexpr Color3 kWhite{255, 255, 255};
constexpr Color3 kBlack{0, 0, 0};
}  // namespace colors

}  // namespace stage
