#include "pkg_core/extensions/double_extension.h"

#include <cmath>
#include <stdexcept>

namespace pkg_core::DoubleExtension {

int toInt8(double x) {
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
