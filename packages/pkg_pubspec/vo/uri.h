#pragma once

#include <QString>

#include <optional>

namespace pkg_pubspec {

// A URI reference (an absolute URI or a relative path). It writes back the text it was read
// from.
class Uri {
public:
    // Lenient reading: a URI reference by RFC 3986 that may also hold blanks and non-ASCII
    // characters in its path, query and fragment. Nothing for any other text.
    static std::optional<Uri> tryParse(const QString& text);

    const QString& toString() const { return text_; }

    friend bool operator==(const Uri& a, const Uri& b) { return a.text_ == b.text_; }

private:
    explicit Uri(QString text) : text_(std::move(text)) {}

    QString text_;
};

}  // namespace pkg_pubspec
