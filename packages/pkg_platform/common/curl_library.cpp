// libcurl is loaded on the first call into it, not when the program starts: with its
// TLS, SSH, LDAP, Kerberos and IDN libraries it is about 28 shared libraries, a large part
// of the dynamic loader's work at start-up, and the first request is seconds away (or
// never made). The functions below are the part of libcurl's interface this package uses;
// each resolves the real one once and forwards to it.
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

#include "pkg_platform/common/curl_library.h"

// curl.h may name these as macros; here they are defined.
#undef curl_easy_setopt
#undef curl_easy_getinfo

namespace pkg_platform::detail {

namespace {

struct CurlApi {
    decltype(&::curl_version_info) version_info;
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_mime_init) mime_init;
    decltype(&::curl_mime_free) mime_free;
    decltype(&::curl_mime_addpart) mime_addpart;
    decltype(&::curl_mime_data) mime_data;
    decltype(&::curl_mime_encoder) mime_encoder;
    decltype(&::curl_mime_headers) mime_headers;
    decltype(&::curl_mime_subparts) mime_subparts;
    decltype(&::curl_mime_type) mime_type;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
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
#define SKARVEL_RESOLVE(field) resolve(api.field, "curl_" #field)
    SKARVEL_RESOLVE(version_info);
    SKARVEL_RESOLVE(global_init);
    SKARVEL_RESOLVE(global_cleanup);
    SKARVEL_RESOLVE(easy_init);
    SKARVEL_RESOLVE(easy_setopt);
    SKARVEL_RESOLVE(easy_getinfo);
    SKARVEL_RESOLVE(easy_cleanup);
    SKARVEL_RESOLVE(easy_strerror);
    SKARVEL_RESOLVE(slist_append);
    SKARVEL_RESOLVE(slist_free_all);
    SKARVEL_RESOLVE(mime_init);
    SKARVEL_RESOLVE(mime_free);
    SKARVEL_RESOLVE(mime_addpart);
    SKARVEL_RESOLVE(mime_data);
    SKARVEL_RESOLVE(mime_encoder);
    SKARVEL_RESOLVE(mime_headers);
    SKARVEL_RESOLVE(mime_subparts);
    SKARVEL_RESOLVE(mime_type);
    SKARVEL_RESOLVE(multi_init);
    SKARVEL_RESOLVE(multi_cleanup);
    SKARVEL_RESOLVE(multi_add_handle);
    SKARVEL_RESOLVE(multi_remove_handle);
    SKARVEL_RESOLVE(multi_perform);
    SKARVEL_RESOLVE(multi_poll);
    SKARVEL_RESOLVE(multi_wakeup);
    SKARVEL_RESOLVE(multi_info_read);
#undef SKARVEL_RESOLVE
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

// Thread-safe: a second thread waits for the first load.
const Loaded& loaded() {
    static const Loaded result = [] {
        QString file;
        {
            std::lock_guard lock(testFileMutex());
            file = testFile();
        }
        return loadFrom(file.isEmpty() ? curlLibraryFile() : file);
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
            loadCurl();
            QMetaObject::invokeMethod(app, &runWaiting, Qt::QueuedConnection);
        });
    }
}

}  // namespace pkg_platform::detail

using pkg_platform::detail::api;

extern "C" {

CURLcode curl_global_init(long flags) {
    return api().global_init(flags);
}

void curl_global_cleanup() {
    api().global_cleanup();
}

CURL* curl_easy_init() {
    return api().easy_init();
}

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

void curl_easy_cleanup(CURL* handle) {
    api().easy_cleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    return api().easy_strerror(code);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
    return api().slist_append(list, data);
}

void curl_slist_free_all(curl_slist* list) {
    api().slist_free_all(list);
}

curl_mime* curl_mime_init(CURL* easy) {
    return api().mime_init(easy);
}

void curl_mime_free(curl_mime* mime) {
    api().mime_free(mime);
}

curl_mimepart* curl_mime_addpart(curl_mime* mime) {
    return api().mime_addpart(mime);
}

CURLcode curl_mime_data(curl_mimepart* part, const char* data, size_t size) {
    return api().mime_data(part, data, size);
}

CURLcode curl_mime_encoder(curl_mimepart* part, const char* encoding) {
    return api().mime_encoder(part, encoding);
}

CURLcode curl_mime_headers(curl_mimepart* part, curl_slist* headers, int takeOwnership) {
    return api().mime_headers(part, headers, takeOwnership);
}

CURLcode curl_mime_subparts(curl_mimepart* part, curl_mime* subparts) {
    return api().mime_subparts(part, subparts);
}

CURLcode curl_mime_type(curl_mimepart* part, const char* type) {
    return api().mime_type(part, type);
}

CURLM* curl_multi_init() {
    return api().multi_init();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    return api().multi_cleanup(multi);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) {
    return api().multi_add_handle(multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
    return api().multi_remove_handle(multi, easy);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return api().multi_perform(multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                          int* ready) {
    return api().multi_poll(multi, extra, extraCount, timeoutMs, ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    return api().multi_wakeup(multi);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    return api().multi_info_read(multi, queued);
}

}  // extern "C"
