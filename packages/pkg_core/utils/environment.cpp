#include "pkg_core/utils/environment.h"
#include "pkg_core/utils/regular_file.h"

#include "pkg_core/extensions/directory_extension.h"
#include "pkg_core/extensions/file_extension.h"
#include "pkg_core/extensions/string_extension.h"

#include <skarvel_build_settings.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace pkg_core {

namespace {

const QString kPublishToKey = QStringLiteral("PUBLISH_TO");

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// Replaces $NAME and ${NAME} in one pass, first from the entries given, then from the process
// environment; an unset name becomes empty text. Inserted text is not scanned again. With A=1 and
// B unset, "x$A/${B}" gives "x1/".
QString substitute(const QString& value, const QHash<QString, QString>& earlier) {
    static const QRegularExpression reference(QStringLiteral("\\$(?:\\{(\\w+)\\}|(\\w+))"));
    QString result;
    qsizetype done = 0;
    auto matches = reference.globalMatch(value);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString name = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
        result += value.mid(done, match.capturedStart() - done);
        if (const auto it = earlier.constFind(name); it != earlier.constEnd()) {
            result += *it;
        } else {
            result += qEnvironmentVariable(name.toLocal8Bit().constData());
        }
        done = match.capturedEnd();
    }
    return result + value.mid(done);
}

bool enclosedIn(const QString& value, QChar quote) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return value.size() >= 2 && value.front() == quote && value.back() == quote;
}

// Whether a regular file (or a link to one) is at path. Anything else, a FIFO or a device
// that would block or never end the reading, counts as absent. An answer the file system
// cannot give is an error, not a "no".
bool fileExists(const QString& path) {
    std::error_code error;
    const auto status = std::filesystem::status(std::filesystem::path(path.toStdString()), error);
    // Tested before the error code, because status() may set that for an absent file too, and
    // absence must not throw.
    if (status.type() == std::filesystem::file_type::not_found) {
        return false;
    }
    if (error) {
        fail(QStringLiteral("Cannot check existence of file, path = '%1' (OS Error: %2)")
                 .arg(path, QString::fromStdString(error.message())));
    }
    return status.type() == std::filesystem::file_type::regular;
}

// With "/" as separator, "/a/b/" gives "/a", "/a" gives "/" and "a" gives ".". The root is its own
// parent, which findEnvironmentFile relies on to stop.
QString parentOf(QString path) {
    const QString sep = FileExtension::pathSeparator();
    while (path.size() > 1 && path.endsWith(sep)) {
        path.chop(1);
    }
    const qsizetype at = path.lastIndexOf(sep);
    if (at < 0) {
        return QStringLiteral(".");
    }
    return at == 0 ? sep : path.left(at);
}

// Compact JSON like dump(), but without recursion: the parser accepts any nesting depth,
// so the rendering must not run out of stack on it.
std::string render(const nlohmann::json& root) {
    if (!root.is_structured()) {
        return root.dump();
    }
    // One container still being written; next points to its first child not yet written.
    struct Frame {
        const nlohmann::json* node;
        nlohmann::json::const_iterator next;
        bool first;
    };
    std::string out;
    std::vector<Frame> stack;
    const auto open = [&](const nlohmann::json& node) {
        out += node.is_object() ? '{' : '[';
        stack.push_back({&node, node.cbegin(), true});
    };
    open(root);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.node->cend()) {
            out += frame.node->is_object() ? '}' : ']';
            stack.pop_back();
            continue;
        }
        if (!frame.first) {
            out += ',';
        }
        frame.first = false;
        if (frame.node->is_object()) {
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += nlohmann::json(frame.next.key()).dump();
            out += ':';
        }
        const nlohmann::json& child = *frame.next;
        // Advanced before open() pushes, since growing the vector can move the frames and leave
        // this reference dangling.
        ++frame.next;
        if (child.is_structured()) {
            open(child);  // frame is not used after this
        } else {
            out += child.dump();
        }
    }
    return out;
}

// A string comes out bare, without quotes or escapes; other values come out as JSON text, so true
// gives "true" and null gives "null".
QString jsonText(const nlohmann::json& value) {
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(render(value));
}

}  // namespace

// A later line replaces an earlier one of the same name, and a value may refer to names above it.
// After A=1, the line B="$A/x" gives 1/x, while B='$A/x' keeps $A/x as it stands.
QHash<QString, QString> parseEnvironment(const QString& text) {
    QHash<QString, QString> entries;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Dropped first, so that a quote before it is seen as the end of the line by the next
        // test.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // A line that ends in a quote keeps its "#": A="x#y" stays whole, while A=x#y is cut to
        // A=x.
        if (!line.endsWith(QLatin1Char('\'')) && !line.endsWith(QLatin1Char('"'))) {
            // A "#" counts as a comment only with at least one character after it.
            const qsizetype hash = line.indexOf(QLatin1Char('#'));
            if (hash >= 0 && hash < line.size() - 1) {
                line.truncate(hash);
            }
        }
        // The first "=" divides the line, so A=b=c gives A the value b=c. Lines without one are
        // skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        const QString name = line.left(equals).remove(QStringLiteral("export")).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        const bool singleQuoted = enclosedIn(value, QLatin1Char('\''));
        if (singleQuoted || enclosedIn(value, QLatin1Char('"'))) {
            value = value.mid(1, value.size() - 2);
        }
        entries.insert(name, singleQuoted ? value : substitute(value, entries));
    }
    return entries;
}

// The value used when no file supplies one: the publish setting of the build, or the default
// repository URL when that is empty.
QString environmentStartValue() {
    const QString publishTo = QString::fromUtf8(build_settings::kPublishTo);
    return publishTo.isEmpty() ? QString::fromUtf8(build_settings::kDefaultRepositoryUrl)
                               : publishTo;
}

QString builtInInstallerKeys() {
    return QString::fromUtf8(build_settings::kInstallerKeys);
}

namespace {

// The file's JSON object when its text is one ("{...}"), else null; a text that looks like
// JSON but is not an object is an error naming the file.
nlohmann::json environmentObject(const QString& text, const QString& path) {
    const QString compact = StringExtension::trimAll(text);
    // Stays null when the text is not enclosed in braces. find() on a null value returns end(),
    // which sends the callers on to the line entries.
    nlohmann::json object;
    if (compact.startsWith(QLatin1Char('{')) && compact.endsWith(QLatin1Char('}'))) {
        try {
            object = nlohmann::json::parse(compact.toStdString());
        } catch (const nlohmann::json::exception& e) {
            fail(QStringLiteral("FormatException: %1, path = '%2'")
                     .arg(QString::fromUtf8(e.what()), path));
        }
        if (!object.is_object()) {
            fail(QStringLiteral("FormatException: not a JSON object, path = '%1'").arg(path));
        }
    }
    return object;
}

}  // namespace

// Looks in the JSON object, then in the lines, then takes startValue. A JSON key wins even with an
// empty value, whereas an empty line entry counts as missing. The path serves only the error
// messages.
QString publishToFromContent(const QByteArray& content, const QString& startValue,
                             const QString& path) {
    QStringDecoder decoder(QStringConverter::Utf8);
    // The decoder converts lazily, when its result becomes a QString. With auto here, hasError()
    // would be asked before anything was decoded.
    const QString text = decoder(content);
    if (decoder.hasError()) {
        fail(QStringLiteral("Failed to decode data using encoding 'utf-8', path = '%1'").arg(path));
    }

    const nlohmann::json object = environmentObject(text, path);
    if (const auto it = object.find(kPublishToKey.toStdString()); it != object.end()) {
        return jsonText(*it);
    }

    const QString value = parseEnvironment(text).value(kPublishToKey);
    return value.isEmpty() ? startValue : value;
}

namespace {

// The absolute, normalised path of the nearest file fileName from the current folder
// upward, or an empty text.
QString findEnvironmentFile(const QString& fileName) {
    QString candidate = FileExtension::withParent(
        fileName, DirectoryExtension::resolvedDir(QStringLiteral(".")).path());
    while (!fileExists(candidate)) {
        const QString name =
            candidate.split(FileExtension::getPathSeparator(candidate)).constLast();
        // One parentOf gives the candidate's folder, the second the folder above: from /a/b/f the
        // search goes on to /a/f. Only the last part of the file name is carried upward.
        const QString next = FileExtension::withParent(name, parentOf(parentOf(candidate)));
        // At the root the candidate no longer changes, and without this test the loop would not
        // end.
        if (next == candidate) {
            return QString();
        }
        candidate = next;
    }
    return FileExtension::resolvedPath(candidate);
}

// A settings file of a few lines; anything near this is not one, and is not read whole.
constexpr qint64 kMaxEnvironmentBytes = 1024 * 1024;

// The file's bytes; a file that cannot be read, or is larger than any settings file, is an
// error that names it.
QByteArray readEnvironmentFile(const QString& path) {
    QByteArray content;
    const QString problem = readRegularFile(path, kMaxEnvironmentBytes, &content);
    if (!problem.isEmpty()) {
        fail(QStringLiteral("Cannot read file, path = '%1' (%2)").arg(path, problem));
    }
    return content;
}

}  // namespace

QString stringFromEnvironment(const QString& fileName) {
    const QString startValue = environmentStartValue();
    const QString path = findEnvironmentFile(fileName);
    if (path.isEmpty()) {
        return startValue;
    }
    // The start value goes along, so a file without the entry gives the same result as no file.
    return publishToFromContent(readEnvironmentFile(path), startValue, path);
}

namespace {

QString decodedEnvironment(const QString& path) {
    const QByteArray content = readEnvironmentFile(path);
    QStringDecoder decoder(QStringConverter::Utf8);
    // Stored as a QString so that decoding has happened before hasError() is asked.
    const QString text = decoder(content);
    if (decoder.hasError()) {
        fail(QStringLiteral("Failed to decode data using encoding 'utf-8', path = '%1'").arg(path));
    }
    return text;
}

}  // namespace

// The result holds only names with a non-empty value, so a caller sees a missing one by its
// absence. The file argument is optional and receives the path found, or empty text when there is
// none.
QHash<QString, QString> valuesFromEnvironment(const QString& fileName, const QStringList& names,
                                              QString* file) {
    QHash<QString, QString> values;
    const QString path = findEnvironmentFile(fileName);
    // Set before the file is read, so the caller knows the path even if reading or parsing then
    // throws.
    if (file != nullptr) {
        *file = path;
    }
    if (path.isEmpty()) {
        return values;
    }
    const QString text = decodedEnvironment(path);

    const nlohmann::json object = environmentObject(text, path);
    const QHash<QString, QString> entries = parseEnvironment(text);
    for (const QString& name : names) {
        QString value;
        // A key present in the object settles the name: if its value is empty, the line entries
        // are not asked and the name is left out.
        if (const auto it = object.find(name.toStdString()); it != object.end()) {
            value = jsonText(*it);
        } else {
            value = entries.value(name);
        }
        if (!value.isEmpty()) {
            values.insert(name, value);
        }
    }
    return values;
}

}  // namespace pkg_core
