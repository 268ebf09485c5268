#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "pkg_core/mixins/zm_tracer_mixin.h"

namespace pkg_core {
class ZMBuildVersion;
}

namespace pkg_widgets {

class ZMTooltip;

// The about dialog: logo, name, version, build and revision, the legal line and the
// licences registered at start-up.
class ZMAboutDialog : public QDialog {
    Q_OBJECT

public:
    ZMAboutDialog(const QString& applicationName, const pkg_core::ZMBuildVersion& version,
                  const QString& legalName, QWidget* parent);

    // "© <year> <legal name>".
    const QString& legalLine() const { return legalLine_; }
    QStringList lines() const;

    // Opens the list of licences.
    QDialog* showLicenses();

private:
    QString legalLine_;
};

// The logo button of the bottom bar; a click, or Enter, Return or Space while it has the
// focus, opens the about dialog. Its tooltip is the catalogue's about label ("About Skarvel").
class ZMAbout : public QWidget, private pkg_core::ZMTracerMixin {
    Q_OBJECT

public:
    static constexpr const char* kLogoResource = ":/packages/pkg_widgets/assets/icons/zelmor.png";
    static constexpr int kLogoWidth = 22;

    // legalName: the organisation named in the legal line.
    ZMAbout(QString applicationName, QString legalName, QWidget* parent = nullptr);

    const QString& applicationName() const { return applicationName_; }
    ZMTooltip* tooltip() const { return tooltip_; }
    // The dialog while it is open.
    ZMAboutDialog* dialog() const { return dialog_; }

    // Opens the dialog; dialogClosed follows when it is dismissed.
    ZMAboutDialog* ON_Tap();

    // The year of a build text "Build 2026-09-29 - 05:46:52": the second blank-separated
    // piece up to its first "-".
    static QString buildYear(const pkg_core::ZMBuildVersion& version);

signals:
    void dialogClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter, Return and Space open the dialog, as a click does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString applicationName_;
    QString legalName_;
    ZMTooltip* tooltip_;
    QPointer<ZMAboutDialog> dialog_;
    // A left press on the logo waits for its release.
    bool pressed_ = false;
};

}  // namespace pkg_widgets
