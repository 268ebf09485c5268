// libcurl is loaded on the first call into it, not when the program starts: with its
// TLS, SSH, LDAP, Kerberos and IDN libraries it is about 28 shared libraries, a large part
// of the dynamic loader's work at start-up, and the first request is seconds away (or
// never made). The functions of libcurl this package uses are listed in curl_functions.h;
// each is defined below and forwards to the real one, resolved once.
#include <curl/curl.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <type_traits>
#include <vector>

#include "pkg_platform/common/curl_functions.h"
#include "pkg_platform/common/curl_library.h"

// curl.h may name these as macros; here they are defined.
#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace pkg_platform::detail {

namespace {

struct CurlApi {
#define SKARVEL_CURL_POINTER(name, ...) decltype(&::curl_##name) name;
    SKARVEL_CURL_FUNCTIONS(SKARVEL_CURL_POINTER, SKARVEL_CURL_POINTER)
#undef SKARVEL_CURL_POINTER
};

// The headers we build against must know every option the minimum has.
static_assert(LIBCURL_VERSION_NUM >= kCurlMinimumVersion);

QString versionText(unsigned number) {
    return QStringLiteral("%1.%2.%3")
        .arg((number >> 16) & 0xff)
        .arg((number >> 8) & 0xff)
        .arg(number & 0xff);
}

struct Loaded {
    CurlApi api{};
    // Empty when every function resolved and the version is recent enough.
    QString failure;
};

// Resolves every function; the name of the first one missing, or null.
const char* resolveAll(QLibrary& library, CurlApi& api) {
    const char* missing = nullptr;
    auto resolve = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library.resolve(name));
        if (fn == nullptr && missing == nullptr) {
            missing = name;
        }
    };
#define SKARVEL_CURL_RESOLVE(name, ...) resolve(api.name, "curl_" #name);
    SKARVEL_CURL_FUNCTIONS(SKARVEL_CURL_RESOLVE, SKARVEL_CURL_RESOLVE)
#undef SKARVEL_CURL_RESOLVE
    return missing;
}

// A library that cannot serve is reported, never used: the program goes on without the
// network, and each request says why.
Loaded loadFrom(const QString& file) {
    Loaded loaded;
    // A loaded library stays for the rest of the process: QLibrary does not unload on
    // destruction.
    QLibrary library(file);
    QString reason;
    if (!library.load()) {
        reason = library.errorString();
    } else if (const char* missing = resolveAll(library, loaded.api)) {
        reason = QStringLiteral("%1 has no %2").arg(file, QLatin1String(missing));
    } else {
        const curl_version_info_data* info = loaded.api.version_info(CURLVERSION_NOW);
        if (info == nullptr) {
            reason = QStringLiteral("%1 does not tell its version").arg(file);
        } else if (info->version_num < kCurlMinimumVersion) {
            reason = QStringLiteral("%1 is version %2").arg(file, versionText(info->version_num));
        }
    }
    if (!reason.isEmpty()) {
        if (library.isLoaded()) {
            library.unload();
        }
        loaded.api = CurlApi{};
        loaded.failure = QStringLiteral("libcurl %1 or later is needed: %2")
                             .arg(versionText(kCurlMinimumVersion), reason);
    }
    return loaded;
}

std::mutex& testFileMutex() {
    static std::mutex mutex;
    return mutex;
}
QString& testFile() {
    static QString file;
    return file;
}
std::function<void()>& loadGate() {
    static std::function<void()> gate;
    return gate;
}
std::atomic<bool>& loadFinished() {
    static std::atomic<bool> flag{false};
    return flag;
}

// Thread-safe: a second thread waits for the first load.
const Loaded& loaded() {
    static const Loaded result = [] {
        QString file;
        {
            std::lock_guard lock(testFileMutex());
            file = testFile();
        }
        Loaded result = loadFrom(file.isEmpty() ? curlLibraryFile() : file);
        loadFinished() = true;
        return result;
    }();
    return result;
}

const CurlApi& api() {
    const Loaded& result = loaded();
    if (!result.failure.isEmpty()) {
        // Every caller waits for whenCurlLoaded, which never lets one through after a
        // failed load: reaching this is a bug of ours, not a missing library.
        qFatal("libcurl called although it failed to load: %s", qPrintable(result.failure));
    }
    return result.api;
}

}  // namespace

QString curlLibraryFile() {
#if defined(Q_OS_MACOS)
    return QStringLiteral("/usr/lib/libcurl.4.dylib");
#else
    return QStringLiteral("libcurl.so.4");
#endif
}

QString loadCurl() {
    return loaded().failure;
}

QString checkCurlLibrary(const QString& file) {
    return loadFrom(file).failure;
}

void setCurlLibraryForTesting(const QString& file) {
    std::lock_guard lock(testFileMutex());
    testFile() = file;
}

void setCurlLoadGateForTesting(std::function<void()> gate) {
    std::lock_guard lock(testFileMutex());
    loadGate() = std::move(gate);
}

bool curlLoadFinished() {
    return loadFinished();
}

namespace {

using Continuation = std::function<void(const QString& failure)>;

struct Waiting {
    QPointer<QObject> context;
    Continuation fn;
};

std::mutex& waitingMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<Waiting>& waiting() {
    static std::vector<Waiting> list;
    return list;
}
// Set on the application's thread together with running what waited, so a call made
// there later cannot overtake one made while loading.
std::atomic<bool>& ready() {
    static std::atomic<bool> flag{false};
    return flag;
}
bool& loading() {
    static bool flag = false;
    return flag;
}

void runWaiting() {
    std::vector<Waiting> list;
    {
        std::lock_guard lock(waitingMutex());
        list.swap(waiting());
        ready() = true;
    }
    const QString failure = loadCurl();
    QThread* here = QThread::currentThread();
    for (Waiting& entry : list) {
        if (entry.context.isNull()) {
            continue;
        }
        if (entry.context->thread() == here) {
            entry.fn(failure);
        } else {
            QMetaObject::invokeMethod(
                entry.context, [fn = std::move(entry.fn), failure] { fn(failure); },
                Qt::QueuedConnection);
        }
    }
}

}  // namespace

void whenCurlLoaded(QObject* context, Continuation fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (ready() || app == nullptr) {
        fn(loadCurl());
        return;
    }
    std::lock_guard lock(waitingMutex());
    if (ready()) {
        // Loaded meanwhile, and what waited has already run.
        QMetaObject::invokeMethod(
            context, [fn = std::move(fn)] { fn(loadCurl()); }, Qt::QueuedConnection);
        return;
    }
    waiting().push_back({context, std::move(fn)});
    if (!loading()) {
        loading() = true;
        QThreadPool::globalInstance()->start([app] {
            std::function<void()> gate;
            {
                std::lock_guard lock(testFileMutex());
                gate = loadGate();
            }
            if (gate) {
                gate();
            }
            loadCurl();
            QMetaObject::invokeMethod(app, &runWaiting, Qt::QueuedConnection);
        });
    }
}

}  // namespace pkg_platform::detail

using pkg_platform::detail::api;

extern "C" {

// One definition for each FORWARD line of the list.
#define SKARVEL_CURL_FORWARD(name, result, parameters, arguments) \
    result curl_##name parameters {                               \
        return api().name arguments;                              \
    }
#define SKARVEL_CURL_RESOLVED_ONLY(name)
SKARVEL_CURL_FUNCTIONS(SKARVEL_CURL_FORWARD, SKARVEL_CURL_RESOLVED_ONLY)
#undef SKARVEL_CURL_FORWARD
#undef SKARVEL_CURL_RESOLVED_ONLY

// The variadic ones, which the list only resolves, forwarded by hand. Their signatures are
// libcurl's own, so the last named parameter is an enum, which clang flags for va_start; the
// enum is passed as an int on every ABI we build for.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The option's number tells the type of its value, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list arguments;
    va_start(arguments, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = api().easy_setopt(handle, option, va_arg(arguments, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = api().easy_setopt(handle, option, va_arg(arguments, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using AnyFunction = void (*)();
        code = api().easy_setopt(handle, option, va_arg(arguments, AnyFunction));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = api().easy_setopt(handle, option, va_arg(arguments, curl_off_t));
    } else {
        code = api().easy_setopt(handle, option, va_arg(arguments, void*));
    }
    va_end(arguments);
    return code;
}

// Every CURLINFO takes a pointer to where the value goes.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list arguments;
    va_start(arguments, info);
    void* target = va_arg(arguments, void*);
    va_end(arguments);
    return api().easy_getinfo(handle, info, target);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // extern "C"
