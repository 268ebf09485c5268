#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace pkg_core {

// A decimal number with optional sign, decimal point and exponent, captured as group 1.
const QRegularExpression& reDouble();
// A run of two or more whitespace characters.
const QRegularExpression& reMultipleSpaces();

// The first n characters of s; a negative n counts from the end (-1 drops the last one).
QString stringSlice(const QString& s, qsizetype n);

namespace StringExtension {

// Characters from start up to end (exclusive, lowered to the length); without end, to the
// end. Throws std::out_of_range when start lies outside 0..length or end before start.
QString getRange(const QString& s, qsizetype start, std::optional<qsizetype> end = std::nullopt);

// Each returns s unchanged when it does not contain x.
QString beforeFirst(const QString& s, const QString& x);
QString afterFirst(const QString& s, const QString& x);
QString beforeLast(const QString& s, const QString& x);
QString afterLast(const QString& s, const QString& x);

QString capitalizeFirst(const QString& s);
// True when s equals its lower-case form, so a text without letters counts as lower case.
bool isLowerCase(const QString& s);
bool equals(const QString& s, const QString& x);
bool containsIgnoreCase(const QString& s, const QString& x);
bool notStartsWith(const QString& s, const QString& x);
// Drops one final "." if there is one.
QString removeTrailing(const QString& s);
// Every run of two or more whitespace characters becomes one space.
QString trimMid(const QString& s);
QString trimAll(const QString& s);

// Lenient number parsing: a double, an integer (decimal or "0x" hexadecimal), a byte size
// ("1.5 MiB"), else def. Never throws.
double toDouble(const QString& s, double def = 0);

}  // namespace StringExtension
}  // namespace pkg_core
