#include "pkg_core/logging/zm_console_output.h"

#include <QByteArray>
#include <QDebug>

namespace pkg_core {

void toDeveloperConsole(const QString& text) {
    qDebug().noquote() << text;
}

void toStandardError(const QString& text, std::FILE* stream) {
    // One write: a line from another thread cannot land inside this one.
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace pkg_core
