#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class QLibrary;

namespace pkg_platform::detail {

// The file libcrypto is loaded from: on macOS by absolute path only (the bundle's
// Contents/Frameworks, else the library the build found), elsewhere the soname; empty when
// the build has no OpenSSL headers and loads no libcrypto.
QString cryptoLibraryFile();

// libcrypto, loaded at run time and never linked: the OpenSSL build of libcurl has usually
// loaded it by the time it is first needed, and a program without it still starts. Each user
// resolves its own functions (the digest and the signature check need different ones, and a
// library may serve one and not the other). Kept for the rest of the process, as every table
// resolved from it is.
class CryptoLibrary {
public:
    explicit CryptoLibrary(const QString& file);
    ~CryptoLibrary();
    CryptoLibrary(const CryptoLibrary&) = delete;
    CryptoLibrary& operator=(const CryptoLibrary&) = delete;

    // Why the library is not loaded; empty when it is.
    const QString& failure() const { return failure_; }
    const QString& fileName() const { return file_; }
    // The function name, or null (always null when the library is not loaded).
    QFunctionPointer resolve(const char* name) const;

private:
    QString file_;
    QString failure_;
    std::unique_ptr<QLibrary> library_;
};

// The library in use: loaded from cryptoLibraryFile() on the first call (a caller meanwhile
// waits for it), later the one a test chose.
const CryptoLibrary& cryptoLibrary();

// Tests: loads file and makes it the library of every later call, for every user of
// libcrypto; why it cannot be loaded, or empty.
QString setCryptoLibraryForTesting(const QString& file);

// Sets fn to library's function name; when it is missing, the first such name (or the
// library's own failure) goes into failure.
template <typename Fn>
void resolveCrypto(const CryptoLibrary& library, Fn& fn, const char* name, QString& failure) {
    fn = reinterpret_cast<Fn>(library.resolve(name));
    if (fn == nullptr && failure.isEmpty()) {
        failure = !library.failure().isEmpty()
                      ? library.failure()
                      : QStringLiteral("%1 has no %2").arg(library.fileName(), QLatin1String(name));
    }
}

// One user's table of functions, resolved from the library in use: once per library, and
// again when a test has chosen another. Table is made by Table::from(const CryptoLibrary&)
// and names the library it came from in its member library. Tables stay for the rest of the
// process: a digest under way keeps using the table it started with.
template <typename Table>
const Table& cryptoFunctions() {
    static std::mutex mutex;
    static auto* tables = new std::deque<Table>;
    static std::atomic<const Table*> current{nullptr};
    const CryptoLibrary* library = &cryptoLibrary();
    const Table* table = current.load();
    if (table != nullptr && table->library == library) {
        return *table;
    }
    std::lock_guard lock(mutex);
    table = current.load();
    if (table == nullptr || table->library != library) {
        tables->push_back(Table::from(*library));
        table = &tables->back();
        current.store(table);
    }
    return *table;
}

}  // namespace pkg_platform::detail
