#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace pkg_pubspec {

// A semantic version: major.minor.patch with an optional "-" pre-release and "+" build part.
// Keeps the text it was read from, which is what it writes back.
class SemanticVersion {
public:
    // Nothing when text is not exactly a version (no surrounding blanks).
    static std::optional<SemanticVersion> tryParse(QStringView text);
    // The longest version at the start of text; *length receives the characters used.
    static std::optional<SemanticVersion> parsePrefix(QStringView text, qsizetype* length);

    std::uint64_t major() const { return major_; }
    std::uint64_t minor() const { return minor_; }
    std::uint64_t patch() const { return patch_; }
    // Without the leading "-" or "+"; empty when absent.
    const QString& preRelease() const { return preRelease_; }
    const QString& build() const { return build_; }
    bool hasPreRelease() const { return hasPreRelease_; }
    bool hasBuild() const { return hasBuild_; }

    // The text it was read from.
    const QString& toString() const { return text_; }

    // The semantic-version order: numbers, then a pre-release sorts below its release, then
    // a build part sorts above the plain version; parts compare piece by piece.
    int compare(const SemanticVersion& other) const;
    friend bool operator==(const SemanticVersion& a, const SemanticVersion& b) {
        return a.compare(b) == 0;
    }
    friend std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b) {
        return a.compare(b) <=> 0;
    }

private:
    SemanticVersion() = default;

    std::uint64_t major_ = 0;
    std::uint64_t minor_ = 0;
    std::uint64_t patch_ = 0;
    bool hasPreRelease_ = false;
    bool hasBuild_ = false;
    QString preRelease_;
    QString build_;
    QString text_;
};

}  // namespace pkg_pubspec
