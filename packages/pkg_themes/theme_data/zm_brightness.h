#pragma once

namespace pkg_themes {

enum class ZMBrightness { light, dark };

}  // namespace pkg_themes
