/*
 * Orders, compares, hashes and prints HSL values, with doubles needing special care throughout.
 * compareTo uses compareDouble, a total order, while operator== uses sameDouble and hash uses
 * hashDouble, which must agree with each other. doubleToText supplies the component texts for
 * toValues, which toString wraps.
 */
#include "pkg_colors/vo/hsl.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

namespace pkg_colors {

namespace {

// NaN fails both < and >, so it falls through to the explicit tests, which place it after the
// numbers. Without them NaN would count as equal to anything and break sorting.
int compareDouble(double a, double b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan) {
        return aNan == bNan ? 0 : (aNan ? 1 : -1);
    }
    // Equal numbers; only the zeros still differ by sign.
    const bool aNeg = std::signbit(a);
    const bool bNeg = std::signbit(b);
    return aNeg == bNeg ? 0 : (aNeg ? -1 : 1);
}

bool sameDouble(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

std::size_t hashDouble(double v) {
    // Values that compare equal must hash alike: both zeros, and every NaN.
    if (v == 0.0) {
        // Not a no-op: -0.0 also passes the test and is replaced by positive zero.
        v = 0.0;
    } else if (std::isnan(v)) {
        v = std::numeric_limits<double>::quiet_NaN();
    }
    return std::hash<double>{}(v);
}

}  // namespace

std::string doubleToText(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Shortest round-trip digits in scientific form ("-1.2345e+02"), laid out again below:
    // the default form of to_chars switches to exponents whenever they are shorter
    // (0.0001 -> "1e-04"), which is neither readable nor has a fractional part.
    char buffer[64];
    // The longest shortest-form double, such as -1.7976931348623157e+308, has 24 characters, so
    // the buffer cannot run out and the error code needs no check.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));

    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    // An "e" is certain to be found here, since NaN and the infinities have already returned.
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') {
            digits += c;
        }
    }
    std::string_view expText = sci.substr(ePos + 1);
    const bool expNegative = expText.front() == '-';
    expText.remove_prefix(1);  // to_chars always writes the exponent's sign
    int exponent = 0;
    // from_chars rejects a leading "+", which is why the sign was taken off first.
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    if (expNegative) {
        exponent = -exponent;
    }

    // value = 0.digits x 10^n
    const int n = exponent + 1;
    const int k = static_cast<int>(digits.size());
    // Whole numbers: 120 arrives as "1.2e+02", so digits is "12", n is 3 and k is 2; one zero is
    // padded on to give "120.0".
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        // The point falls inside the digits: 12.5 has digits "125" and n = 2.
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // The exponent goes through an int, so "e-07" comes out as "e-7"; a lone digit gets ".0".
        out += digits.front();
        out += '.';
        out += k > 1 ? digits.substr(1) : std::string("0");
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return out;
}

int HSL::compareTo(const HSL& other) const noexcept {
    if (int c = compareDouble(hue_, other.hue_); c != 0) {
        return c;
    }
    if (int c = compareDouble(saturation_, other.saturation_); c != 0) {
        return c;
    }
    if (int c = compareDouble(lightness_, other.lightness_); c != 0) {
        return c;
    }
    return alpha_ < other.alpha_ ? -1 : (alpha_ > other.alpha_ ? 1 : 0);
}

std::string HSL::toValues() const {
    return doubleToText(hue_) + ", " + doubleToText(saturation_) + ", " + doubleToText(lightness_);
}

std::string HSL::toString() const {
    return "HSL(" + toValues() + ")";
}

// Looser than compareTo for zeros: 0.0 and -0.0 are equal here, yet compareTo orders them. Code
// that mixes sorted and hashed containers has to expect this.
bool operator==(const HSL& a, const HSL& b) noexcept {
    return a.alpha_ == b.alpha_ && sameDouble(a.hue_, b.hue_) &&
           sameDouble(a.saturation_, b.saturation_) && sameDouble(a.lightness_, b.lightness_);
}

// Covers the same four fields as operator==; a field added to one must be added to the other.
std::size_t HSL::hash() const noexcept {
    std::size_t h = 17;
    h = h * 31 + std::hash<int>{}(alpha_);
    for (double v : {hue_, saturation_, lightness_}) {
        h = h * 31 + hashDouble(v);
    }
    return h;
}

}  // namespace pkg_colors
