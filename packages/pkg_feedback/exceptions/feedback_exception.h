#pragma once

#include <QString>

#include <exception>
#include <string>

namespace pkg_feedback {

// A general failure of the overlay with a message; its text form is "Exception: " and the
// message.
class FeedbackException : public std::exception {
public:
    explicit FeedbackException(QString message)
        : message_(std::move(message)),
          text_(QStringLiteral("Exception: %1").arg(message_).toStdString()) {}

    const QString& message() const { return message_; }
    QString toString() const { return QString::fromStdString(text_); }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    QString message_;
    std::string text_;
};

}  // namespace pkg_feedback
