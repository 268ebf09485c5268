#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>

class QImage;
class QWidget;

namespace pkg_feedback {

class Screenshot;

// Captures the area marked by its Screenshot widget as a PNG: the area at its own, unscaled
// size, whatever transform the overlay shows it through.
class ScreenshotController : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kMissingAreaMessage =
        "_containerKey.currentContext is null. Thus we can't create a screenshot";
    static constexpr const char* kFailedMessage = "Could not take screenshot";

    explicit ScreenshotController(QObject* parent = nullptr);

    // Runs on a later turn of the event loop. Without a marked area the failure is reported
    // to the error hook once and the future fails with kFailedMessage (a FeedbackException);
    // a failure to render or encode fails it unchanged. The PNG is encoded off the UI thread.
    QFuture<QByteArray> capture(double pixelRatio = 3.0);

    // Image pixels for an area of logical size at pixelRatio, each side rounded up.
    static QSize imageSize(const QSizeF& logical, double pixelRatio);
    // The area rendered into an image of imageSize(), with that device pixel ratio.
    static QImage render(QWidget* area, double pixelRatio);

    QWidget* area() const { return containerKey_.data(); }

private:
    friend class Screenshot;

    QPointer<QWidget> containerKey_;
};

}  // namespace pkg_feedback
