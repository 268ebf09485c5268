// skarvel-app-icon SVG FOLDER: writes the PNGs of an icon set (icon_16x16.png up to
// icon_512x512@2x.png) rendered from SVG into FOLDER, which `iconutil -c icns` turns into the
// bundle's icon. Exit 1 when the SVG cannot be read or a PNG cannot be written.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // No display is needed to draw into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: skarvel-app-icon SVG FOLDER\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "skarvel-app-icon: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QDir folder(args.at(2));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "skarvel-app-icon: cannot create %s\n", qPrintable(args.at(2)));
        return 1;
    }
    for (int points : {16, 32, 128, 256, 512}) {
        for (int scale : {1, 2}) {
            const int pixels = points * scale;
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(0, 0, pixels, pixels));
            painter.end();
            const QString name = scale == 1 ? QStringLiteral("icon_%1x%1.png").arg(points)
                                            : QStringLiteral("icon_%1x%1@2x.png").arg(points);
            if (!image.save(folder.filePath(name), "PNG")) {
                std::fprintf(stderr, "skarvel-app-icon: cannot write %s\n",
                             qPrintable(folder.filePath(name)));
                return 1;
            }
        }
    }
    return 0;
}
