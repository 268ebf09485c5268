/*
 * Shows a small logo that acts as a button and opens a dialog with the program's version, legal
 * line and licences. Mouse events reach the logo label and are caught by an event filter, while
 * keys go to the focused outer widget; both end in ON_Tap(). That method keeps at most one about
 * dialog per button through a guarded pointer, and the dialog deletes itself when closed. The
 * licence list is a second dialog, built anew for each request and owned by the first.
 */
#include "pkg_widgets/widgets/zm_about.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "pkg_core/logging/zm_logger.h"
#include "pkg_core/vo/zm_build_version.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_widgets/common/pkg_widgets_text.h"
#include "pkg_widgets/common/zm_license_registry.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/widgets/zm_tooltip.h"

namespace pkg_widgets {

namespace {
const pkg_core::ZMLogger& logger() {
    return pkg_core::ZMLogger::get(QStringLiteral("ZMAbout"));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names and version texts are shown literally, even if they contain something that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
}  // namespace

// ---- dialog ----

ZMAboutDialog::ZMAboutDialog(const QString& applicationName,
                             const pkg_core::ZMBuildVersion& version, const QString& legalName,
                             QWidget* parent)
    : QDialog(parent),
      legalLine_(QStringLiteral("\u00A9 %1 %2").arg(ZMAbout::buildYear(version), legalName)) {
    setObjectName(QStringLiteral("ZMAboutDialog"));
    setWindowTitle(applicationName);
    auto* column = new QVBoxLayout(this);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QString::fromLatin1(ZMAbout::kLogoResource))
                        .scaledToWidth(64, Qt::SmoothTransformation));
    column->addWidget(logo, 0, Qt::AlignHCenter);

    auto* name = plainLabel(applicationName, this);
    name->setObjectName(QStringLiteral("AboutName"));
    QFont font = name->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    name->setFont(font);
    column->addWidget(name, 0, Qt::AlignHCenter);
    for (const QString& line : {version.version(), version.build(), version.revision()}) {
        column->addWidget(plainLabel(line, this), 0, Qt::AlignHCenter);
    }
    column->addSpacing(8);
    column->addWidget(plainLabel(legalLine_, this), 0, Qt::AlignHCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role only reports the click, so the about dialog stays open beneath the licence
    // list; Close has the reject role and ends it.
    QPushButton* licences =
        buttons->addButton(QStringLiteral("View licences"), QDialogButtonBox::ActionRole);
    licences->setObjectName(QStringLiteral("ViewLicences"));
    connect(licences, &QPushButton::clicked, this, [this] { showLicenses(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

QStringList ZMAboutDialog::lines() const {
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>()) {
        // A label that holds a pixmap has an empty text, which keeps the logo out of the list.
        if (!label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts;
}

// Returns at once, since open() does not wait for the user. The returned dialog deletes itself on
// closing, so a caller that keeps the pointer must guard it.
QDialog* ZMAboutDialog::showLicenses() {
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ZMLicensesDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Licences"));
    dialog->resize(560, 480);
    auto* column = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("LicenceText"));
    QString all;
    for (const ZMLicenseEntry& entry : ZMLicenseRegistry::licenses()) {
        // Each entry is its package names, a blank line, the licence text and a rule of 40 line
        // characters, the last entry included.
        all += entry.packages.join(QStringLiteral(", ")) + QStringLiteral("\n\n") + entry.text +
               QStringLiteral("\n\n") + QString(40, QChar(0x2500)) + QStringLiteral("\n\n");
    }
    text->setPlainText(all);
    column->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->open();
    return dialog;
}

// ---- logo button ----

ZMAbout::ZMAbout(QString applicationName, QString legalName, QWidget* parent)
    : QWidget(parent),
      applicationName_(std::move(applicationName)),
      legalName_(std::move(legalName)) {
    setObjectName(QStringLiteral("ZMAbout"));
    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("AboutLogo"));
    // Read as the PNG it is: asked to guess, Qt loads every image format plugin first,
    // milliseconds of the start before the first frame.
    QImageReader reader(QString::fromLatin1(kLogoResource), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = QPixmap::fromImage(reader.read());
    const qreal ratio = devicePixelRatioF();
    // Scales to device pixels and then tags the pixmap with the ratio: at 1.5 the logo has 33
    // pixels across but still takes up 22 units, and stays sharp.
    QPixmap scaled = pixmap.scaledToWidth(qRound(kLogoWidth * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    logo->setPixmap(scaled);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setAttribute(Qt::WA_TranslucentBackground);
    // The text is passed as a function, so each call looks the label up again instead of keeping
    // the one from construction.
    tooltip_ = new ZMTooltip(
        [this] { return PkgWidgetsText::of(this).aboutLabel(applicationName_); }, logo, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tooltip_);
    // Without a focus policy the widget would get no key presses, and keyPressEvent() could not
    // open the dialog.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("About %1").arg(applicationName_));
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Button);
    // The label, not this widget, is under the pointer, so its clicks have to be intercepted
    // there.
    logo->installEventFilter(this);
}

// Consumes left presses and releases on the logo by returning true; other events and other buttons
// go on to their usual handling.
bool ZMAbout::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return QWidget::eventFilter(watched, event);
    }
    if (press) {
        pressed_ = true;
        return true;
    }
    // Like a button: a press dragged off the logo and released there is cancelled.
    const auto* logo = static_cast<QWidget*>(watched);
    // A release counts only after a press seen here, and the position is relative to the logo, as
    // is its rect().
    const bool tap = pressed_ && logo->rect().contains(mouse->position().toPoint());
    // Cleared on each left release, whether it was a tap or not, so a cancelled press cannot turn
    // a later release into a tap.
    pressed_ = false;
    if (tap) {
        ON_Tap();
    }
    return true;
}

void ZMAbout::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A key held down sends repeats; only the initial press opens the dialog, but the
            // repeats are still accepted so that they do not reach the parent.
            if (!event->isAutoRepeat()) {
                ON_Tap();
            }
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

ZMAboutDialog* ZMAbout::ON_Tap() {
    trace(logger());
    const pkg_core::ZMBuildVersion version = buildVersionAbove(this);
    // A second tap while the dialog exists brings it to the front. Deletion on close sets the
    // QPointer back to null, after which the next tap builds a fresh dialog.
    if (dialog_ != nullptr) {
        dialog_->raise();
        return dialog_;
    }
    // The top-level window is the parent, so open() makes the dialog modal to that whole window
    // rather than to the small logo.
    dialog_ = new ZMAboutDialog(applicationName_, version, legalName_, window());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::finished, this, &ZMAbout::dialogClosed);
    dialog_->open();
    return dialog_;
}

// For "Build 2026-09-29 - 05:46:52" the second word is "2026-09-29" and its first piece "2026". A
// text with fewer than two pieces gives an empty year, and the legal line then has nothing between
// the sign and the name.
QString ZMAbout::buildYear(const pkg_core::ZMBuildVersion& version) {
    const QStringList words = version.build().split(QLatin1Char(' '));
    return words.size() < 2 ? QString() : words.at(1).split(QLatin1Char('-')).first();
}

}  // namespace pkg_widgets
