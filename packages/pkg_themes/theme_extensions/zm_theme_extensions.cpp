/*
 * Maintains a list of shared extension records with at most one per dynamic type. Both
 * constructors and addAll() go through add(), which upholds that rule, and lookup, lerp and
 * equality rely on it.
 */
#include "pkg_themes/theme_extensions/zm_theme_extensions.h"

namespace pkg_themes {

ZMThemeExtensions::ZMThemeExtensions(std::initializer_list<ZMThemeExtensionPtr> records) {
    for (const ZMThemeExtensionPtr& r : records) {
        add(r);
    }
}

ZMThemeExtensions::ZMThemeExtensions(const std::vector<ZMThemeExtensionPtr>& records) {
    for (const ZMThemeExtensionPtr& r : records) {
        add(r);
    }
}

void ZMThemeExtensions::add(ZMThemeExtensionPtr record) {
    if (!record) {
        return;
    }
    const ZMThemeExtension& added = *record;
    // A linear search by exact dynamic type. The reference added stays valid after the move, since
    // the object itself does not move, only its handle.
    for (ZMThemeExtensionPtr& r : records_) {
        const ZMThemeExtension& held = *r;
        if (typeid(held) == typeid(added)) {
            r = std::move(record);
            return;
        }
    }
    records_.push_back(std::move(record));
}

void ZMThemeExtensions::addAll(const ZMThemeExtensions& others) {
    for (const ZMThemeExtensionPtr& r : others) {
        add(r);
    }
}

// The result points into records_, so a later add() that grows the vector may invalidate it.
const ZMThemeExtensionPtr* ZMThemeExtensions::findSameType(const ZMThemeExtension& record) const {
    for (const ZMThemeExtensionPtr& r : records_) {
        const ZMThemeExtension& held = *r;
        if (typeid(held) == typeid(record)) {
            return &r;
        }
    }
    return nullptr;
}

ZMThemeExtensions ZMThemeExtensions::lerp(const ZMThemeExtensions& b, double t) const {
    ZMThemeExtensions result;
    for (const ZMThemeExtensionPtr& r : records_) {
        const ZMThemeExtensionPtr* other = b.findSameType(*r);
        // Pushing directly is enough: a record's lerp keeps its type, so types stay unique. Lists
        // {A, B} and {B, C} give {A, B lerped, C}.
        result.records_.push_back(other ? r->lerp(**other, t) : r);
    }
    for (const ZMThemeExtensionPtr& r : b.records_) {
        if (!findSameType(*r)) {
            result.records_.push_back(r);
        }
    }
    return result;
}

bool ZMThemeExtensions::operator==(const ZMThemeExtensions& other) const {
    if (records_.size() != other.records_.size()) {
        return false;
    }
    // One record per type, so the order does not matter.
    for (const ZMThemeExtensionPtr& r : records_) {
        const ZMThemeExtensionPtr* o = other.findSameType(*r);
        // Identical handles skip the field comparison.
        if (!o || (*o != r && !r->equals(**o))) {
            return false;
        }
    }
    return true;
}

}  // namespace pkg_themes
