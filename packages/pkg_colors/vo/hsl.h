#pragma once

#include <cstddef>
#include <string>

namespace pkg_colors {

// Hue in degrees (0 up to 360 as RGB2HSL makes it), saturation and lightness 0..1.
class HSL {
public:
    constexpr HSL(double hue, double saturation, double lightness, int alpha = 255) noexcept
        : alpha_(alpha), hue_(hue), saturation_(saturation), lightness_(lightness) {}

    constexpr int alpha() const noexcept { return alpha_; }
    constexpr double hue() const noexcept { return hue_; }
    constexpr double saturation() const noexcept { return saturation_; }
    constexpr double lightness() const noexcept { return lightness_; }

    // Hue, saturation, lightness in the total order of doubles (-0.0 before 0.0, NaN last
    // and equal to itself), then alpha; -1, 0 or +1.
    int compareTo(const HSL& other) const noexcept;

    // "120.0, 1.0, 0.5": shortest round-trip decimals, always with a fractional part.
    std::string toValues() const;
    // "HSL(120.0, 1.0, 0.5)".
    std::string toString() const;

    // Component-wise; doubles compare with ==, except that NaN equals NaN so that a record
    // always equals itself (hash containers rely on it).
    friend bool operator==(const HSL& a, const HSL& b) noexcept;

    std::size_t hash() const noexcept;

private:
    int alpha_;
    double hue_;
    double saturation_;
    double lightness_;
};

// Text of a double as HSL.toValues writes it: plain decimals from 1e-6 up to below 1e21,
// exponent form outside ("1.5e-7", "1.0e+21"), "NaN", "Infinity", "-Infinity".
std::string doubleToText(double value);

}  // namespace pkg_colors

template <>
struct std::hash<pkg_colors::HSL> {
    std::size_t operator()(const pkg_colors::HSL& hsl) const noexcept { return hsl.hash(); }
};
