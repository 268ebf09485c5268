// The pieces of the macOS bundle that can be checked anywhere: the Info.plist made from its
// template, the icon set rendered from the application's SVG, and the window icon.
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "application/startup.h"
#include "skarvel_build_settings.h"
#include "skarvel_test_main.h"

namespace {

// Red 0, green 92, blue 178, fully opaque. Pixels are compared with it through rgba(), so a match
// is exact in colour and alpha, with no tolerance.
const QColor kZelmorBlue(0xFF005CB2);

// The top-level dictionary of a property list: each key with its value's text, "true" or
// "false" for booleans.
QMap<QString, QString> readPlist(const QString& path, QString* error) {
    QFile file(path);
    QMap<QString, QString> values;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return values;
    }
    QXmlStreamReader xml(&file);
    // A key and its value are sibling elements, so the last key read is held here until the next
    // value element arrives.
    QString key;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        if (name == u"key") {
            key = xml.readElementText();
        } else if (name == u"true" || name == u"false") {
            values.insert(key, name.toString());
        } else if (name != u"plist" && name != u"dict") {
            // readElementText() moves on to the closing tag. A value with child elements, such as
            // an array, is an error to it and ends the loop.
            values.insert(key, xml.readElementText());
        }
    }
    // atEnd() turns true on an error as well as at the end of the document, so the two are told
    // apart here. On success *error keeps the caller's value, which must therefore start empty.
    if (xml.hasError()) {
        *error = xml.errorString();
    }
    return values;
}

}  // namespace

class TestAppBundle : public QObject {
    Q_OBJECT

private slots:
    void infoPlistNamesTheBundle() {
        QString error;
        const QMap<QString, QString> plist = readPlist(QStringLiteral(INFO_PLIST), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The last word of the text: "Skarvel 1.2.0" would give "1.2.0", and a text without a
        // space is taken whole.
        const QString version = QString::fromUtf8(build_settings::kVersionText).section(u' ', -1);
        QCOMPARE(plist.value(QStringLiteral("CFBundleIdentifier")),
                 QStringLiteral("com.zelmor.skarvel"));
        QCOMPARE(plist.value(QStringLiteral("CFBundleName")), QStringLiteral("Skarvel"));
        QCOMPARE(plist.value(QStringLiteral("CFBundleExecutable")), QStringLiteral("Skarvel"));
        QCOMPARE(plist.value(QStringLiteral("CFBundlePackageType")), QStringLiteral("APPL"));
        QCOMPARE(plist.value(QStringLiteral("CFBundleShortVersionString")), version);
        QCOMPARE(plist.value(QStringLiteral("CFBundleVersion")),
                 QString::fromUtf8(build_settings::kRevisionText).section(u' ', -1));
        QCOMPARE(plist.value(QStringLiteral("LSMinimumSystemVersion")), QStringLiteral("13.3"));
        QCOMPARE(plist.value(QStringLiteral("NSHighResolutionCapable")), QStringLiteral("true"));
        QCOMPARE(plist.value(QStringLiteral("LSApplicationCategoryType")),
                 QStringLiteral("public.app-category.productivity"));
        QCOMPARE(plist.value(QStringLiteral("CFBundleIconFile")), QStringLiteral("Skarvel.icns"));
    }

    void iconSetHasEverySizeInTheBrandColour() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder is not made here; the tool has to create it.
        const QString iconset = dir.filePath(QStringLiteral("Skarvel.iconset"));
        QProcess tool;
        tool.start(QStringLiteral(APP_ICON_TOOL), {QStringLiteral(APP_ICON_SVG), iconset});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        for (int points : {16, 32, 128, 256, 512}) {
            for (int scale : {1, 2}) {
                const QString name = scale == 1 ? QStringLiteral("icon_%1x%1.png").arg(points)
                                                : QStringLiteral("icon_%1x%1@2x.png").arg(points);
                const QImage image(QDir(iconset).filePath(name));
                QVERIFY2(!image.isNull(), qPrintable(name));
                QCOMPARE(image.size(), QSize(points * scale, points * scale));
                // Inside the rounded square, beside the sail: the brand colour, opaque.
                const QColor inside = image.pixelColor(image.width() / 8 + 1, image.height() / 2);
                // The sampled column moves with the size: x is 3 in a 16-pixel image and 129 in
                // one of 1024.
                QCOMPARE(inside.rgba(), kZelmorBlue.rgba());
                // The corner lies outside the rounded square.
                QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            }
        }
    }

    void unreadableSvgFails() {
        QTemporaryDir dir;
        QProcess tool;
        // The temporary folder is empty, so the SVG cannot exist.
        tool.start(QStringLiteral(APP_ICON_TOOL), {dir.filePath(QStringLiteral("missing.svg")),
                                                   dir.filePath(QStringLiteral("out"))});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
    }

    void windowIconIsTheMark() {
        // The icon belongs to the application and not to a window, so this call must come before
        // windowIcon() is read.
        skarvel::setApplicationIdentity();
        const QIcon icon = QGuiApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(QSize(64, 64)).toImage();
        // x is 64 / 8 + 1 = 9, the same place as in the icon set.
        QCOMPARE(image.pixelColor(9, 32).rgba(), kZelmorBlue.rgba());
    }
};

SKARVEL_TEST_MAIN(TestAppBundle)
#include "test_app_bundle.moc"
