#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "pkg_core/vo/zm_build_version.h"

class QHBoxLayout;

namespace pkg_widgets {

class BlinkText;
class ZMUpdateChecks;
class ZMVersionCheck;
struct ZMVersionCheckResult;

// The build-version record provided above context, or the fallback record when none is.
pkg_core::ZMBuildVersion buildVersionAbove(const QObject* context);

// Checks once, 5 s after it is made, whether the repository has a newer version of the
// package of the nearest build-version record, and shows a blinking "Download <version>"
// link to the package page (then the trailing widget) when it does and an installer exists,
// or an error icon when the check failed. Below a page's ZMUpdateChecks it asks no question of
// its own that the page's checks answer: a known answer shows at once, one under way is
// awaited.
class ZMPubDevVersion : public QWidget {
    Q_OBJECT

public:
    using OnLatestVersionReceived = std::function<void(const QString&)>;

    static constexpr QRgb kBlinkColor = 0xFFED2E1C;
    static constexpr QRgb kErrorColor = 0xFFDC3545;

    // trailing: shown after the link (owned from now on, hidden until the link shows).
    ZMPubDevVersion(QWidget* parent, QWidget* trailing = nullptr, bool showBullet = false,
                    bool recordUsage = false, OnLatestVersionReceived onLatestVersionReceived = {});

    // How long a new widget waits before it checks; 5 s, shorter in tests.
    static int checkDelayMs();
    static void setCheckDelayMs(int ms);
    // Opens web addresses; the desktop's browser unless replaced (tests).
    using UrlOpener = std::function<void(const QString&)>;
    static void setUrlOpener(UrlOpener opener);
    static void openUrl(const QString& address);

    const pkg_core::ZMBuildVersion& buildVersion() const { return buildVersion_; }
    const QTimer& checkTimer() const { return checkTimer_; }
    ZMVersionCheck* check() const { return check_; }
    const QString& linkAddress() const { return linkAddress_; }
    const QString& linkLabel() const { return linkLabel_; }
    bool hasFailed() const { return failed_; }
    BlinkText* link() const { return link_; }
    QWidget* errorIcon() const { return errorIcon_; }
    QWidget* trailing() const { return trailing_; }

    // Keeps an offer out of sight (the link and the trailing widget) while hidden, e.g. a
    // version the user skipped; the offer itself stays known.
    void setOfferHidden(bool hidden);
    bool isOfferHidden() const { return offerHidden_; }

    void ON_DownloadClick();
    // Checks now instead of after the delay (once only): a tile made again while its
    // download runs shows the offer and the progress without waiting.
    void checkNow();

signals:
    // The check has ended (whatever it found).
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runCheck();
    // Takes the page's answer for this record when it has or will have one; false when the
    // check must ask on its own.
    bool useSharedAnswer();
    void onSharedAnswer(const ZMVersionCheckResult& result);
    void render();
    // A check that could not connect reports to the repository state above, if any (true).
    bool onRepositoryUnreachable();
    void onRecheck();

    pkg_core::ZMBuildVersion buildVersion_;
    bool showBullet_;
    bool recordUsage_;
    OnLatestVersionReceived onLatestVersionReceived_;
    QTimer checkTimer_;
    QPointer<ZMUpdateChecks> shared_;
    bool waitingForShared_ = false;
    ZMVersionCheck* check_ = nullptr;
    QString linkAddress_;
    QString linkLabel_;
    bool failed_ = false;
    bool offerHidden_ = false;
    QHBoxLayout* row_;
    QPointer<QWidget> trailing_;
    BlinkText* link_ = nullptr;
    QWidget* bullet_ = nullptr;
    QWidget* errorIcon_ = nullptr;
};

// The footer's button that opens the package's page on the repository server.
class ZMPubDevPage : public QWidget {
    Q_OBJECT

public:
    explicit ZMPubDevPage(QWidget* parent = nullptr);

    // The page's address for the nearest build-version record. Throws when the repository
    // address is unusable.
    QString pageAddress() const;
    // Opens the page; with an unusable repository address it opens nothing and reports why
    // (standard error and failed()).
    void ON_Click();

signals:
    void failed(const QString& error);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pkg_widgets
