#pragma once

#include "pkg_pubspec/common/json.h"
#include "pkg_pubspec/vo/value_text.h"

#include <QString>

#include <optional>
#include <utility>

namespace pkg_pubspec {

// One keyed entry of the manifest; it knows its YAML key and whether it may be left out.
template <typename T>
class KeyValue {
public:
    KeyValue(QString key, bool optional) : key_(std::move(key)), optional_(optional) {}

    const QString& key() const { return key_; }
    bool optional() const { return optional_; }
    const std::optional<T>& value() const { return value_; }
    void setValue(T value) { value_ = std::move(value); }
    void setValue(std::optional<T> value) { value_ = std::move(value); }
    void clear() { value_.reset(); }

    // A required entry is always present; an optional one when its value has a text.
    bool isPresent() const { return !optional_ || (value_ && !valueText(*value_).isEmpty()); }

    void toJson(Json& map) const {
        if (isPresent() && value_) {
            map[key_.toStdString()] = jsonValue(*value_);
        }
    }

    QString toString() const {
        return key_ + QStringLiteral(": ") + (value_ ? valueText(*value_) : QStringLiteral("null"));
    }

private:
    QString key_;
    std::optional<T> value_;
    bool optional_;
};

}  // namespace pkg_pubspec
