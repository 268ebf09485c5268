#pragma once

#include "pkg_pubspec/vo/semantic_version.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace pkg_pubspec {

// A range of semantic versions as written in dependency sources: "any", an exact
// version, "^1.2.3", or comparisons (">=1.2.0 <2.0.0", "<", "<=", ">", ">=").
class VersionConstraint {
public:
    enum class Kind { any, exact, compatibleWith, range };

    // Nothing when text is not a constraint.
    static std::optional<VersionConstraint> tryParse(QStringView text);
    static VersionConstraint any() { return VersionConstraint(); }

    Kind kind() const { return kind_; }
    // The version of an exact or "^" constraint, the bounds of a range.
    const std::optional<SemanticVersion>& min() const { return min_; }
    const std::optional<SemanticVersion>& max() const { return max_; }
    bool includeMin() const { return includeMin_; }
    bool includeMax() const { return includeMax_; }

    // The canonical text: "any", "1.2.3", "^1.2.3", ">=1.2.0 <2.0.0".
    QString toString() const;

    friend bool operator==(const VersionConstraint& a, const VersionConstraint& b) {
        return a.toString() == b.toString();
    }

private:
    VersionConstraint() = default;

    Kind kind_ = Kind::any;
    std::optional<SemanticVersion> min_;
    std::optional<SemanticVersion> max_;
    bool includeMin_ = false;
    bool includeMax_ = false;
};

}  // namespace pkg_pubspec
