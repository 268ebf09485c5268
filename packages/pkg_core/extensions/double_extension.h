#pragma once

#include <cmath>
#include <stdexcept>

// Header-only and free of Qt, so that the colour arithmetic (which links no Qt) shares it.
namespace pkg_core::DoubleExtension {

// x * 255 rounded half away from zero, low 8 bits kept: 0..1 maps onto a colour channel,
// values outside wrap (1.01 gives 2). Throws std::domain_error for infinity and NaN.
inline int toInt8(double x) {
    const double rounded = std::round(x * 255.0);  // halves away from zero
    if (!std::isfinite(rounded)) {
        throw std::domain_error("toInt8: infinity or NaN has no integer value");
    }
    // The low 8 bits of the two's-complement integer, without converting huge values.
    double low = std::fmod(rounded, 256.0);
    if (low < 0) {
        low += 256.0;
    }
    return static_cast<int>(low);
}

}  // namespace pkg_core::DoubleExtension
