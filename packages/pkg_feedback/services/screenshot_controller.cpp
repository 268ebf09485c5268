/*
 * Renders the marked widget into an image on the UI thread and has a worker thread encode it as
 * PNG. capture() returns its future at once and starts the work from a zero timer; the callbacks
 * of the timer and the watcher share the promise and fill or fail it. The rendering cannot move to
 * the worker, because widgets may be used only on the UI thread, while a finished QImage can be
 * handed over.
 */
#include "pkg_feedback/services/screenshot_controller.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QPromise>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <memory>

#include "pkg_core_ui/errors/zm_error_hook.h"
#include "pkg_feedback/exceptions/feedback_exception.h"
#include "pkg_feedback/utils/png_writer.h"

namespace pkg_feedback {

namespace {

template <typename T>
void fail(QPromise<T>& promise, std::exception_ptr error) {
    promise.setException(error);
    promise.finish();
}

}  // namespace

ScreenshotController::ScreenshotController(QObject* parent) : QObject(parent) {}

QSize ScreenshotController::imageSize(const QSizeF& logical, double pixelRatio) {
    // Rounding up keeps a partly covered pixel at the edge: 100.5 by 50 at a ratio of 1.5 is
    // 150.75 by 75, so the image is 151 by 75.
    return {static_cast<int>(std::ceil(logical.width() * pixelRatio)),
            static_cast<int>(std::ceil(logical.height() * pixelRatio))};
}

QImage ScreenshotController::render(QWidget* area, double pixelRatio) {
    const QSize size = imageSize(area->size(), pixelRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        throw FeedbackException(QStringLiteral("Could not allocate a %1 x %2 screenshot")
                                    .arg(size.width())
                                    .arg(size.height()));
    }
    // Must be set before render(): with it the painter works in logical coordinates, and a 400 by
    // 300 area at 3.0 fills the 1200 by 900 image instead of one corner.
    image.setDevicePixelRatio(pixelRatio);
    // On screen the window's background lies under the application: what only it paints
    // (margins, a footer row) must not come out transparent, which mail readers show white.
    image.fill(area->palette().color(QPalette::Window));
    area->render(&image, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QFuture<QByteArray> ScreenshotController::capture(double pixelRatio) {
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> future = promise->future();
    QTimer::singleShot(0, this, [this, promise, pixelRatio] {
        // Read only now, through a QPointer, so an area destroyed since capture() was called shows
        // up as null.
        QWidget* area = containerKey_.data();
        if (area == nullptr) {
            // The hook gets the specific cause, while the caller's future gets the general
            // message.
            pkg_core_ui::ZMErrorHook::report(
                {FeedbackException(QString::fromUtf8(kMissingAreaMessage)).toString(),
                 std::nullopt});
            fail(*promise,
                 std::make_exception_ptr(FeedbackException(QString::fromUtf8(kFailedMessage))));
            return;
        }
        QImage image;
        try {
            image = render(area, pixelRatio);
        } catch (...) {
            fail(*promise, std::current_exception());
            return;
        }
        auto* watcher = new QFutureWatcher<QByteArray>(this);
        connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [watcher, promise] {
            const QByteArray png = watcher->result();
            watcher->deleteLater();
            if (png.isEmpty()) {
                fail(*promise, std::make_exception_ptr(FeedbackException(
                                   QStringLiteral("Could not encode the screenshot as PNG"))));
                return;
            }
            promise->addResult(png);
            promise->finish();
        });
        // An empty result stands for a failed encoding: exceptions do not cross
        // QtConcurrent::run unless they are QExceptions.
        watcher->setFuture(QtConcurrent::run([image] { return PngWriter::encode(image); }));
    });
    return future;
}

}  // namespace pkg_feedback
