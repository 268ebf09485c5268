#pragma once

#include <memory>

#include "pkg_themes/enums/zm_theme.h"
#include "pkg_themes/interfaces/i_theme.h"

// The theme class behind each catalogue entry.
namespace pkg_themes::ZMThemeCatalogue {

// The entry's shared instance, built on first use.
const ITheme& instance(ZMTheme theme);

// A new instance of the entry's class, built apart from the shared one.
std::unique_ptr<ITheme> create(ZMTheme theme);

}  // namespace pkg_themes::ZMThemeCatalogue
