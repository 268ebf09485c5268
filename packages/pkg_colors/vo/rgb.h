#pragma once

#include <cstddef>
#include <string>

namespace pkg_colors {

// An 8-bit colour. The stored channels are not checked; red, green and blue read through
// clamping accessors, so every operation sees 0..255. Alpha reads as stored.
class RGB {
public:
    constexpr RGB(int red, int green, int blue, int alpha = 255) noexcept
        : alpha_(alpha), red_(red), green_(green), blue_(blue) {}

    constexpr int alpha() const noexcept { return alpha_; }
    constexpr int red() const noexcept { return clamp8(red_); }
    constexpr int green() const noexcept { return clamp8(green_); }
    constexpr int blue() const noexcept { return clamp8(blue_); }

    // Red, green, blue (clamped), then alpha; -1, 0 or +1.
    int compareTo(const RGB& other) const noexcept;

    // "255, 128, 0": the clamped channels, without alpha.
    std::string toValues() const;
    // "RGB(255, 128, 0)".
    std::string toString() const;

    // The grey of the colour (luma 0.299/0.587/0.114, truncated), with the same alpha.
    RGB monochrome() const noexcept;
    // Opaque white for a grey up to 160, opaque black above.
    RGB mostContrastingBlackOrWhite() const noexcept;

    // Component-wise on the stored values.
    friend constexpr bool operator==(const RGB&, const RGB&) noexcept = default;

    std::size_t hash() const noexcept;

private:
    static constexpr int clamp8(int v) noexcept { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    int alpha_;
    int red_;
    int green_;
    int blue_;
};

}  // namespace pkg_colors

template <>
struct std::hash<pkg_colors::RGB> {
    std::size_t operator()(const pkg_colors::RGB& rgb) const noexcept { return rgb.hash(); }
};
