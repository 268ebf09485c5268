#pragma once

#include <QByteArray>
#include <QString>

namespace pkg_feedback {

// What the user submits: the text as typed and the screenshot with the strokes, as a PNG
// file.
struct UserFeedback {
    QString text;
    QByteArray screenshot;
};

}  // namespace pkg_feedback
