// zm-pubspec: prints a manifest in normal form, its key-value tree or an installer's name.
#include "pkg_pubspec/enums/installer_type.h"
#include "pkg_pubspec/exceptions/missing_value_exception.h"
#include "pkg_pubspec/utils/manifest_file.h"
#include "pkg_pubspec/zm_pubspec.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Exit statuses: 1 means the manifest or the installer lookup failed, 2 means the command line was
// wrong or FILE could not be read.
constexpr int kManifestError = 1;
constexpr int kUsageError = 2;

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // The length is passed explicitly, so a NUL character inside the text does not cut the output
    // short.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// Returns the exit status so that main can report a problem and leave in a single return
// statement.
int usage(const QString& problem) {
    write(stderr, QStringLiteral("zm-pubspec: %1; usage: zm-pubspec [--json | --installer "
                                 "apk|deb|dmg|dmg64|exe|msix|zip] FILE\n")
                      .arg(problem));
    return kUsageError;
}

}  // namespace

// Arguments are checked in full before the manifest is read, so a usage error leaves stdout empty.
// Options and FILE may come in any order, and a repeated --installer overrides the earlier one.
int main(int argc, char** argv) {
    bool json = false;
    std::optional<pkg_pubspec::InstallerType> installer;
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--json") {
            json = true;
        } else if (arg == u"--installer") {
            // Steps onto the option's value, so the loop does not see it again as an option or as
            // FILE.
            if (++i >= argc) {
                return usage(QStringLiteral("--installer needs a TYPE"));
            }
            const QString type = QString::fromLocal8Bit(argv[i]);
            installer = pkg_pubspec::installerTypeFromName(type);
            if (!installer) {
                return usage(QStringLiteral("unknown installer type '%1'").arg(type));
            }
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            // The size test lets a lone "-" through as FILE, while "-x" is rejected here.
            return usage(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (file.isEmpty()) {
            file = arg;
        } else {
            return usage(QStringLiteral("more than one FILE"));
        }
    }
    if (file.isEmpty()) {
        return usage(QStringLiteral("no FILE given"));
    }
    // Checked after the loop because the two options can appear in either order.
    if (json && installer) {
        return usage(QStringLiteral("--json and --installer exclude each other"));
    }
    QString text;
    try {
        text = QString::fromUtf8(pkg_pubspec::readManifestFile(file));
    } catch (const pkg_pubspec::ManifestFileError& e) {
        // Both values go into one arg() call, so a "%2" within the file name is not taken for a
        // placeholder.
        return usage(QStringLiteral("cannot read '%1': %2").arg(file, QString::fromUtf8(e.what())));
    }

    // The manifest's own directory goes along with its text: for "app/pubspec.yaml" that is "app",
    // not the working directory.
    const auto pubspec = pkg_pubspec::ZMPubspec::fromString(text, QFileInfo(file).dir());
    if (installer) {
        try {
            // The name is worked out before write runs, so when the lookup throws, stdout gets
            // nothing and the message goes to stderr.
            write(stdout, pubspec.getInstallerFile(*installer).filePath() + u'\n');
        } catch (const pkg_pubspec::MissingValueException& e) {
            write(stderr, e.toString() + u'\n');
            return kManifestError;
        } catch (const std::exception& e) {
            // The processor detection's failures, such as a missing uname.
            write(stderr, QString::fromUtf8(e.what()) + u'\n');
            return kManifestError;
        }
    } else if (json) {
        // Indents by two spaces and keeps non-ASCII characters unescaped. With the replace
        // handler, invalid UTF-8 becomes U+FFFD, where the default handler would throw outside any
        // try block.
        write(stdout, QString::fromStdString(pubspec.toJson().dump(
                          2, ' ', false, pkg_pubspec::Json::error_handler_t::replace)) +
                          u'\n');
    } else {
        // Written as it is, with no newline added, unlike the other two modes.
        write(stdout, pubspec.toString());
    }
    // A manifest with errors still has its result printed; only the exit status, 1 instead of 0,
    // tells the caller.
    return pubspec.hadError() ? kManifestError : 0;
}
