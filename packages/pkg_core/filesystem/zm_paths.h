#pragma once

#include <QString>

#include <mutex>
#include <optional>

namespace pkg_core {

// The user's standard folders, resolved on first use and kept for the run.
//
// instance() resolves the temporary, home, fonts and executable folders; while one of them
// fails, it throws and keeps no instance, so the next use starts again. The documents and
// downloads folders are needed only by some operations: their accessors throw while the
// folder is missing and look again on the next call, so a missing Downloads folder never
// breaks anything else.
class ZMPaths {
public:
    static ZMPaths& instance();

    // Drops the instance so that the next use resolves again (tests change HOME).
    static void resetForTesting();

    ZMPaths(const ZMPaths&) = delete;
    ZMPaths& operator=(const ZMPaths&) = delete;

    const QString& tmp() const { return tmp_; }
    const QString& home() const { return home_; }
    // Throws std::runtime_error "Unhandled resolver for 'documents' folder in <home>."
    QString documents() const;
    // Throws std::runtime_error "Unhandled resolver for 'downloads' folder."
    QString downloads() const;
    const QString& fonts() const { return fonts_; }
    const QString& executable() const { return executable_; }

private:
    ZMPaths();

    void ensureInitialized();
    std::optional<QString> resolveDocuments() const;
    std::optional<QString> resolveDownloads() const;

    QString tmp_;
    QString home_;
    QString fonts_;
    QString executable_;

    mutable std::mutex lateMutex_;
    mutable std::optional<QString> documents_;
    mutable std::optional<QString> downloads_;
};

}  // namespace pkg_core
