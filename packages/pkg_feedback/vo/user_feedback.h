#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pkg_feedback {

// What the user submits: the text as typed and the screenshot with the strokes, as a PNG
// file; and, when the user agreed to attach them, the system details exactly as shown.
struct UserFeedback {
    QString text;
    QByteArray screenshot;
    std::optional<QString> diagnostics;
};

}  // namespace pkg_feedback
