// Arbitrary bytes as the content of dart_zm.env and as number texts: the reader and the
// lenient parsers must answer or throw their documented error, never crash or hang.
#include "pkg_core/extensions/int_extension.h"
#include "pkg_core/extensions/string_extension.h"
#include "pkg_core/utils/environment.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        pkg_core::publishToFromContent(bytes, QStringLiteral("https://start.invalid"));
    } catch (const std::runtime_error&) {
        // undecodable text or a broken JSON object: a documented failure
    }
    const QString text = QString::fromUtf8(bytes);
    pkg_core::parseEnvironment(text);
    pkg_core::IntExtension::tryParseBytes(text);
    pkg_core::StringExtension::toDouble(text, 1.0);
    return 0;
}
