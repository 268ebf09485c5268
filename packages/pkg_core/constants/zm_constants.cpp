/*
 * Loads the repository address on first use and caches it.
 */
#include "pkg_core/constants/zm_constants.h"

#include "pkg_core/utils/environment.h"
#include "pkg_core/utils/repository_address.h"

#include <mutex>
#include <optional>

namespace pkg_core {

QString kPubHostedUrl() {
    static std::mutex mutex;
    static std::optional<QString> value;
    // Held while loading, so simultaneous first callers wait for one result.
    const std::lock_guard lock(mutex);
    if (!value) {
        value = repositoryAddress(stringFromEnvironment(QStringLiteral("dart_zm.env")));
    }
    return *value;
}

}  // namespace pkg_core
