#pragma once

#include <QObject>

#include <optional>

#include "pkg_feedback/vo/feedback_theme_data.h"

class QWidget;

namespace pkg_feedback {

// The feedback theme of a widget subtree: a holder attached to a host widget that the widgets
// below it find through their parent chain. UI thread only.
class FeedbackTheme : public QObject {
    Q_OBJECT

public:
    // Gives host and everything below it data (the defaults when absent). A second call on
    // the same host replaces the data of its holder. The holder goes away with host.
    static FeedbackTheme* attach(QWidget* host, std::optional<FeedbackThemeData> data);

    // The holder on w or on its nearest ancestor that has one; null when there is none.
    // Dependants listen to its changed().
    static FeedbackTheme* nearest(const QWidget* w);

    // The data of the nearest holder; a default FeedbackThemeData when there is no holder or
    // it carries no data.
    static FeedbackThemeData of(const QWidget* w);

    const std::optional<FeedbackThemeData>& data() const { return data_; }
    // Replaces the data; every replacement notifies the dependants.
    void setData(std::optional<FeedbackThemeData> data);

    // Carries this holder's data to w, a widget shown outside the holder's subtree (a
    // pop-up); nothing when this holder already is the nearest one of w.
    void wrap(QWidget* w) const;

signals:
    void changed();

private:
    explicit FeedbackTheme(QWidget* host, std::optional<FeedbackThemeData> data);

    std::optional<FeedbackThemeData> data_;
};

}  // namespace pkg_feedback
