#pragma once

namespace pkg_core::DoubleExtension {

// x * 255 rounded half away from zero, low 8 bits kept: 0..1 maps onto a colour channel,
// values outside wrap (1.01 gives 2). Throws std::domain_error for infinity and NaN.
int toInt8(double x);

}  // namespace pkg_core::DoubleExtension
