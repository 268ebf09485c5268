#include "error_report_handler.h"

#include <QDebug>
#include <cstdio>

namespace skarvel {

void ErrorReportHandler::handle(const pkg_core_ui::ZMErrorDetails& details) {
    const QString stack = details.stackTrace.value_or(QStringLiteral("null"));
    qDebug().noquote() << "=== Exception caught by the application ===\n"
                       << details.exception << "\n"
                       << "Stack trace:\n"
                       << stack;
    std::fprintf(stderr, "%s\n%s\n", details.exception.toUtf8().constData(),
                 stack.toUtf8().constData());
    std::fflush(stderr);
}

void ErrorReportHandler::install() {
    pkg_core_ui::ZMErrorHook::setHandler(&handle);
}

}  // namespace skarvel
