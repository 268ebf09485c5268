/*
 * Holds an optional list under a fixed key and turns it into JSON or readable text. The JSON form
 * converts items with valueText, while the readable form prefers an item's own toString. toJson is
 * not virtual, so a derived list that declares its own replaces this one only for callers that
 * hold the derived type.
 */
#pragma once

#include "pkg_pubspec/common/json.h"
#include "pkg_pubspec/vo/value_text.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace pkg_pubspec {

// One keyed list of the manifest. No value means the key is absent; an empty list means
// present but empty.
template <typename T>
class KeyList {
public:
    KeyList(QString key, bool optional) : key_(std::move(key)), optional_(optional) {}

    const QString& key() const { return key_; }
    bool optional() const { return optional_; }
    const std::optional<std::vector<T>>& value() const { return value_; }
    // Gives direct access to the optional, so a list can be changed in place; check that it has a
    // value before using the items.
    std::optional<std::vector<T>>& value() { return value_; }
    void setValue(std::vector<T> items) { value_ = std::move(items); }
    void clear() { value_.reset(); }

    bool isPresent() const { return value_.has_value(); }

    // Texts and URIs: the steps lists (zm_before_*, zm_after_*) keep their order, all others
    // are written sorted by character codes.
    void toJson(Json& map) const {
        if (!isPresent()) {
            return;
        }
        // Sorting works on converted copies, so the stored order stays as it was.
        std::vector<QString> texts;
        texts.reserve(value_->size());
        for (const T& item : *value_) {
            texts.push_back(valueText(item));
        }
        if (!key_.startsWith(u"zm_before") && !key_.startsWith(u"zm_after")) {
            std::sort(texts.begin(), texts.end());
        }
        Json list = Json::array();
        for (const QString& text : texts) {
            list.push_back(text.toStdString());
        }
        map[key_.toStdString()] = std::move(list);
    }

    // With the key "assets" and the items a and b this gives "assets:", "  - a" and "  - b" on
    // separate lines; an unset list gives "null" below the key.
    QString toString() const {
        QString text = key_ + QStringLiteral(":\n");
        if (!value_) {
            return text + QStringLiteral("null");
        }
        for (const T& item : *value_) {
            text += QStringLiteral("  - ") + itemText(item) + u'\n';
        }
        return text;
    }

private:
    // Picks the conversion at compile time: the item's own toString, then one reached through
    // "->", as with a smart pointer, and valueText as the last resort.
    template <typename U>
    static QString itemText(const U& item) {
        if constexpr (requires { item.toString(); }) {
            return item.toString();
        } else if constexpr (requires { item->toString(); }) {
            return item->toString();
        } else {
            return valueText(item);
        }
    }

    QString key_;
    std::optional<std::vector<T>> value_;
    bool optional_;
};

}  // namespace pkg_pubspec
