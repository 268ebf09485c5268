#pragma once

#include <initializer_list>
#include <typeinfo>
#include <vector>

#include "pkg_themes/theme_extensions/zm_theme_extension.h"

namespace pkg_themes {

// The extension records of a theme, at most one per type, in the order they were added.
class ZMThemeExtensions {
public:
    ZMThemeExtensions() = default;
    ZMThemeExtensions(std::initializer_list<ZMThemeExtensionPtr> records);
    explicit ZMThemeExtensions(const std::vector<ZMThemeExtensionPtr>& records);

    // Adds a record; one of the same type is replaced in its place. Null is ignored.
    void add(ZMThemeExtensionPtr record);
    // All of others' records, in their order.
    void addAll(const ZMThemeExtensions& others);

    template <class T>
    const T* find() const {
        for (const ZMThemeExtensionPtr& r : records_) {
            const ZMThemeExtension& record = *r;
            if (typeid(record) == typeid(T)) {
                return static_cast<const T*>(r.get());
            }
        }
        return nullptr;
    }

    template <class T>
    bool contains() const {
        return find<T>() != nullptr;
    }

    // Each record lerped with the record of its type in b (kept as it is when b has none),
    // followed by b's records of types this list lacks.
    ZMThemeExtensions lerp(const ZMThemeExtensions& b, double t) const;

    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    auto begin() const { return records_.begin(); }
    auto end() const { return records_.end(); }

    // By value: the same types with equal fields.
    bool operator==(const ZMThemeExtensions& other) const;

private:
    const ZMThemeExtensionPtr* findSameType(const ZMThemeExtension& record) const;

    std::vector<ZMThemeExtensionPtr> records_;
};

}  // namespace pkg_themes
