/*
 * Finds the feedback theme for a widget by walking up its parents to the nearest holder, a plain
 * QObject child of the widget it serves. attach() creates or updates a holder, and setData()
 * signals listeners.
 */
#include "pkg_feedback/common/feedback_theme.h"

#include <QWidget>

namespace pkg_feedback {

namespace {

FeedbackTheme* holderOn(const QWidget* w) {
    // The search stays among direct children; a recursive one would return holders that belong to
    // widgets further down.
    return w->findChild<FeedbackTheme*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

FeedbackTheme::FeedbackTheme(QWidget* host, std::optional<FeedbackThemeData> data)
    : QObject(host), data_(std::move(data)) {}

FeedbackTheme* FeedbackTheme::attach(QWidget* host, std::optional<FeedbackThemeData> data) {
    Q_ASSERT(host != nullptr);
    if (FeedbackTheme* existing = holderOn(host)) {
        existing->setData(std::move(data));
        return existing;
    }
    return new FeedbackTheme(host, std::move(data));
}

FeedbackTheme* FeedbackTheme::nearest(const QWidget* w) {
    for (; w != nullptr; w = w->parentWidget()) {
        if (FeedbackTheme* holder = holderOn(w)) {
            return holder;
        }
    }
    return nullptr;
}

FeedbackThemeData FeedbackTheme::of(const QWidget* w) {
    const FeedbackTheme* holder = nearest(w);
    // The nearest holder decides even when it carries no data: the result is then the defaults,
    // not an outer holder's theme.
    if (holder != nullptr && holder->data_.has_value()) {
        return *holder->data_;
    }
    return FeedbackThemeData();
}

void FeedbackTheme::setData(std::optional<FeedbackThemeData> data) {
    data_ = std::move(data);
    emit changed();
}

void FeedbackTheme::wrap(QWidget* w) const {
    if (nearest(w) == this) {
        return;
    }
    // w gets a copy of the data, so a later setData() on this holder does not reach it.
    attach(w, data_);
}

}  // namespace pkg_feedback
