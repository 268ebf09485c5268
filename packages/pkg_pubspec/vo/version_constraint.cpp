/*
 * Reads a version constraint into a kind plus optional bounds, and writes it back in one canonical
 * form. tryParse trims blanks, handles "any" and "^" first, then walks the rest from left to
 * right, consuming text from a view and letting each item tighten the bounds. toString relies on
 * the kind chosen there: exact and compatibleWith dereference min_ without a check, so these kinds
 * must have it set.
 */
#include "pkg_pubspec/vo/version_constraint.h"

namespace pkg_pubspec {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView skipBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return text.mid(i);
}

QStringView trimmed(QStringView text) {
    text = skipBlanks(text);
    qsizetype n = text.size();
    while (n > 0 && isBlank(text[n - 1])) {
        --n;
    }
    return text.left(n);
}

// On success moves the view past the version; on failure leaves it untouched.
std::optional<SemanticVersion> takeVersion(QStringView& text) {
    qsizetype length = 0;
    auto v = SemanticVersion::parsePrefix(text, &length);
    if (v) {
        text = text.mid(length);
    }
    return v;
}

}  // namespace

std::optional<VersionConstraint> VersionConstraint::tryParse(QStringView text) {
    text = trimmed(text);
    VersionConstraint c;
    if (text == u"any") {
        return c;
    }
    if (text.startsWith(u'^')) {
        QStringView rest = skipBlanks(text.mid(1));
        auto v = takeVersion(rest);
        // Nothing may follow the version, so "^1.2.3 <2.0.0" is rejected.
        if (!v || !rest.isEmpty()) {
            return std::nullopt;
        }
        c.kind_ = Kind::compatibleWith;
        c.min_ = std::move(v);
        return c;
    }

    // A sequence of versions and comparisons, each narrowing the range.
    int items = 0;
    while (!text.isEmpty()) {
        bool lower = true;
        bool inclusive = true;
        bool exact = false;
        if (text.startsWith(u">=")) {
            text = text.mid(2);
        } else if (text.startsWith(u"<=")) {
            lower = false;
            text = text.mid(2);
        } else if (text.startsWith(u'>')) {
            inclusive = false;
            text = text.mid(1);
        } else if (text.startsWith(u'<')) {
            lower = false;
            inclusive = false;
            text = text.mid(1);
        } else {
            // A bare version is both bounds at once, inclusive: 1.2.3 goes to min_ and max_.
            exact = true;
        }
        if (!exact) {
            text = skipBlanks(text);
        }
        auto v = takeVersion(text);
        if (!v) {
            return std::nullopt;
        }
        ++items;
        if (exact || lower) {
            // With no bound yet the version wins. On a tie the strict comparison wins: ">=1.2.0
            // >1.2.0" ends as >1.2.0.
            const int cmp = c.min_ ? v->compare(*c.min_) : 1;
            if (cmp > 0) {
                // Copied, not moved, because a bare version is needed again for max_ below.
                c.min_ = v;
                c.includeMin_ = inclusive;
            } else if (cmp == 0 && !inclusive) {
                c.includeMin_ = false;
            }
        }
        if (exact || !lower) {
            const int cmp = c.max_ ? v->compare(*c.max_) : -1;
            if (cmp < 0) {
                c.max_ = std::move(v);
                c.includeMax_ = inclusive;
            } else if (cmp == 0 && !inclusive) {
                c.includeMax_ = false;
            }
        }
        text = skipBlanks(text);
    }
    // Empty or blank text gets here with no item read.
    if (items == 0) {
        return std::nullopt;
    }
    // ">=1.2.3 <=1.2.3" therefore becomes exact and prints as 1.2.3.
    const bool single =
        c.min_ && c.max_ && c.includeMin_ && c.includeMax_ && c.min_->compare(*c.max_) == 0;
    if (single) {
        c.kind_ = Kind::exact;
        c.max_ = c.min_;
    } else {
        c.kind_ = Kind::range;
    }
    return c;
}

QString VersionConstraint::toString() const {
    switch (kind_) {
        case Kind::any:
            return QStringLiteral("any");
        case Kind::exact:
            return min_->toString();
        case Kind::compatibleWith:
            return u'^' + min_->toString();
        case Kind::range:
            break;
    }
    QString text;
    // An unset bound is left out: "<2.0.0" has no min_ and prints alone.
    if (min_) {
        text += (includeMin_ ? QStringLiteral(">=") : QStringLiteral(">")) + min_->toString();
    }
    if (max_) {
        if (min_) {
            text += u' ';
        }
        text += (includeMax_ ? QStringLiteral("<=") : QStringLiteral("<")) + max_->toString();
    }
    return text;
}

}  // namespace pkg_pubspec
