/*
 * Checks a package's version against its repository after a delay, then shows either the link the
 * check supplies or an error icon, and offers a separate button that opens the package's page. The
 * timer leads to runCheck, which wires up one check object and either replays an answer from the
 * shared checks above the widget or sends its own request. Results come back as signals, set the
 * link or failure fields, and end in render, which builds the row. An unreachable repository is
 * reported to a page above where there is one, which can later ask for a recheck. The delay and
 * the URL opener are shared by the whole process.
 */
#include "pkg_widgets/common/zm_pub_dev_version.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

#include "pkg_core/constants/zm_constants.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_core/utils/repository_address.h"
#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_platform/services/pub_repository.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_themes/scope/zm_theme_scope.h"
#include "pkg_widgets/common/pkg_widgets_text.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/services/zm_update_checks.h"
#include "pkg_widgets/services/zm_version_check.h"
#include "pkg_widgets/widgets/blink_text.h"
#include "pkg_widgets/widgets/zm_icon_button.h"
#include "pkg_widgets/widgets/zm_text.h"
#include "pkg_widgets/widgets/zm_tooltip.h"

namespace pkg_widgets {

namespace {
// Returned by reference so that the getter and the setter work on the same static; it starts at
// 5000 ms, five seconds.
int& delayMs() {
    static int delay = 5000;
    return delay;
}

// Starts out empty, which openUrl takes to mean the desktop's own browser handling.
ZMPubDevVersion::UrlOpener& urlOpener() {
    static ZMPubDevVersion::UrlOpener opener;
    return opener;
}

constexpr int kErrorIconLeft = 10;
constexpr qreal kErrorIconSize = 18;
}  // namespace

// Returns a copy, so the caller keeps its value even if the provider above goes away; without a
// provider the fallback version is used.
pkg_core::ZMBuildVersion buildVersionAbove(const QObject* context) {
    const pkg_core::ZMBuildVersion* provided =
        pkg_state_management::ZMProvider<pkg_core::ZMBuildVersion>::maybeOf(context);
    return provided != nullptr ? *provided : pkg_core::ZMBuildVersion::fallback();
}

int ZMPubDevVersion::checkDelayMs() {
    return delayMs();
}
// Affects widgets constructed afterwards; a timer already started keeps the delay it was given.
void ZMPubDevVersion::setCheckDelayMs(int ms) {
    delayMs() = ms;
}
void ZMPubDevVersion::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

// An installed opener replaces the desktop call entirely and receives the address as the plain
// string.
void ZMPubDevVersion::openUrl(const QString& address) {
    if (urlOpener()) {
        urlOpener()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

ZMPubDevVersion::ZMPubDevVersion(QWidget* parent, QWidget* trailing, bool showBullet,
                                 bool recordUsage, OnLatestVersionReceived onLatestVersionReceived)
    : QWidget(parent),
      buildVersion_(buildVersionAbove(parent)),
      showBullet_(showBullet),
      recordUsage_(recordUsage),
      onLatestVersionReceived_(std::move(onLatestVersionReceived)),
      row_(new QHBoxLayout(this)),
      trailing_(trailing) {
    // The providers are looked up from the parent, so the widget must be constructed under its
    // final parent to find them.
    setObjectName(QStringLiteral("ZMPubDevVersion"));
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    if (trailing_ != nullptr) {
        // Reparenting makes this widget the owner. The explicit hide is needed because a child not
        // hidden explicitly would appear together with its parent; render brings it into the row
        // once there is a link.
        trailing_->setParent(this);
        trailing_->hide();
    }
    // Checks once; a widget gone before the delay makes no request.
    checkTimer_.setSingleShot(true);
    connect(&checkTimer_, &QTimer::timeout, this, &ZMPubDevVersion::runCheck);
    // The footer's check records the program's start: always a request of its own.
    if (!recordUsage_) {
        // With recordUsage_ set, shared_ stays null, and that alone turns off every shared path
        // below.
        shared_ = pkg_state_management::ZMProvider<ZMUpdateChecks>::maybeOf(parent);
    }
    if (shared_ != nullptr) {
        connect(shared_, &ZMUpdateChecks::answered, this, &ZMPubDevVersion::onSharedAnswer);
    }
    // A known answer shows on the next turn, once whoever made this widget has wired it up.
    const bool known =
        shared_ != nullptr && shared_->state(buildVersion_.name(), buildVersion_.versionNumber()) ==
                                  ZMUpdateChecks::State::answered;
    checkTimer_.start(known ? 0 : delayMs());
}

// The shared object announces answers for other packages too, so both package and installed
// version must match before one is used.
void ZMPubDevVersion::onSharedAnswer(const ZMVersionCheckResult& result) {
    if (result.package != buildVersion_.name() ||
        result.installed != buildVersion_.versionNumber()) {
        return;
    }
    if (checkTimer_.isActive()) {
        // Found while this one waits out its delay: no need to ask.
        if (!result.unreachable) {
            // Goes through runCheck, which finds the stored answer and replays it. An unreachable
            // result is skipped instead, leaving the timer to start the check at its usual time.
            checkNow();
        }
        return;
    }
    if (waitingForShared_ && check_ != nullptr) {
        // Cleared before the replay because onRecheck ignores this widget while the flag is set.
        // It also means a further answer is not replayed into the same check.
        waitingForShared_ = false;
        check_->replay(result);
    }
}

// Needs check_ to be set and connected. True means the answer was replayed or will arrive by
// signal, so the caller must not start a request; false leaves the request to the caller.
bool ZMPubDevVersion::useSharedAnswer() {
    if (shared_ == nullptr) {
        return false;
    }
    const QString package = buildVersion_.name();
    const QString installed = buildVersion_.versionNumber();
    switch (shared_->state(package, installed)) {
        case ZMUpdateChecks::State::unknown:
            return false;
        case ZMUpdateChecks::State::answered:
            check_->replay(*shared_->result(package, installed));
            return true;
        case ZMUpdateChecks::State::waiting:
        case ZMUpdateChecks::State::unreachable:
            // Asked now, ahead of the rest; the answer comes through onSharedAnswer.
            waitingForShared_ = true;
            // The flag is set before this call, so an answer that arrives while it runs is still
            // accepted by onSharedAnswer.
            shared_->askNow(package, installed);
            return true;
    }
    return false;
}

void ZMPubDevVersion::checkNow() {
    // An inactive timer means the check has already begun, so a second call does nothing. Stopping
    // it first keeps the timeout from running the check again.
    if (checkTimer_.isActive()) {
        checkTimer_.stop();
        runCheck();
    }
}

void ZMPubDevVersion::runCheck() {
    QString base;
    try {
        // Reading the address can throw. The widget then shows the icon and still emits checked,
        // so listeners are not left waiting; check_ stays null, which makes onRecheck a no-op.
        base = pkg_core::kPubHostedUrl();
    } catch (const std::exception& e) {
        pkg_core::toStandardError(QString::fromUtf8(e.what()));
        failed_ = true;
        render();
        emit checked();
        return;
    }
    check_ = new ZMVersionCheck(base, buildVersion_, recordUsage_, this);
    connect(check_, &ZMVersionCheck::latestVersionReceived, this, [this](const QString& version) {
        if (onLatestVersionReceived_) {
            onLatestVersionReceived_(version);
        }
    });
    connect(check_, &ZMVersionCheck::linkReady, this,
            [this](const QString& address, const QString& label) {
                linkAddress_ = address;
                linkLabel_ = label;
                render();
            });
    connect(check_, &ZMVersionCheck::failed, this, [this] {
        // When the page takes over the report, failed_ stays unset and no icon appears on this
        // widget.
        if (onRepositoryUnreachable()) {
            return;
        }
        failed_ = true;
        render();
    });
    connect(check_, &ZMVersionCheck::finished, this, [this] {
        auto* reach = pkg_state_management::ZMProvider<ZMRepositoryReach>::maybeOf(this);
        // Both flags are tested, so a result that counts as unreachable does not tell the page
        // that the repository answered.
        if (reach != nullptr && check_->result().reached && !check_->result().unreachable) {
            reach->reportReached();
        }
    });
    connect(check_, &ZMVersionCheck::finished, this, &ZMPubDevVersion::checked);
    // Comes after the connections above so that a replayed answer reaches them, and before the one
    // below so that it is not stored a second time.
    if (useSharedAnswer()) {
        return;
    }
    if (shared_ != nullptr) {
        // What this check learns counts for the page too.
        connect(check_, &ZMVersionCheck::finished, shared_,
                [shared = shared_, check = check_] { shared->store(check->result()); });
    }
    check_->start();
}

// Returns true when the failure has been handed to the page, false when the caller must show it
// itself, either for lack of a page or because the failure is of another kind.
bool ZMPubDevVersion::onRepositoryUnreachable() {
    // The page says it once for all tiles; without a page above, the icon says it here.
    auto* reach = pkg_state_management::ZMProvider<ZMRepositoryReach>::maybeOf(this);
    if (reach == nullptr || !check_->result().unreachable) {
        return false;
    }
    reach->reportUnreachable(check_->baseUrl(), check_->result().unreachableReason);
    // A recheck that fails again comes back here; without the unique connection, one later request
    // would then call onRecheck several times.
    connect(reach, &ZMRepositoryReach::recheckRequested, this, &ZMPubDevVersion::onRecheck,
            Qt::UniqueConnection);
    return true;
}

void ZMPubDevVersion::onRecheck() {
    // Only a finished check that found the repository unreachable is repeated; one still running,
    // or waiting for a shared answer, will report by itself.
    if (check_ == nullptr || !check_->isFinished() || !check_->result().unreachable ||
        waitingForShared_) {
        return;
    }
    // Deletion waits for the event loop, so a signal of the old check that is still being
    // delivered can return. The pointer is cleared because runCheck may leave early without
    // setting a new one.
    check_->deleteLater();
    check_ = nullptr;
    runCheck();
}

void ZMPubDevVersion::render() {
    // Once shown, the link (or the icon) stays; the link wins over a later failure.
    if (link_ != nullptr) {
        return;
    }
    if (!linkAddress_.isEmpty() && !linkLabel_.isEmpty()) {
        // An icon from an earlier failure gives way to the link; deleting null is harmless when
        // there was none.
        delete errorIcon_;
        errorIcon_ = nullptr;
        const pkg_themes::ZMTextStyle caption = ZMText::captionStyle();
        if (showBullet_) {
            bullet_ = new ZMText(QStringLiteral(" \u2022 "), caption, this);
            row_->addWidget(bullet_);
        }
        // The fallback grey is opaque, so building it without alpha loses nothing, whereas the
        // blink colour goes through fromRgba to keep its alpha.
        link_ = new BlinkText(linkLabel_, caption, caption.color.value_or(QColor(0xFF9E9E9E)),
                              QColor::fromRgba(kBlinkColor), 0, this);
        link_->setObjectName(QStringLiteral("DownloadLink"));
        link_->setCursor(Qt::PointingHandCursor);
        link_->setAccessibleName(linkLabel_);
        pkg_core_ui::ZMAccessibility::setRole(link_, QAccessible::Link);
        link_->setToolTip(linkAddress_);
        link_->installEventFilter(this);
        row_->addWidget(link_);
        if (trailing_ != nullptr) {
            row_->addWidget(trailing_);
        }
        // Applies a choice made before the link existed, and otherwise shows the trailing widget
        // that the constructor hid.
        setOfferHidden(offerHidden_);
        return;
    }
    if (failed_ && errorIcon_ == nullptr) {
        auto* icon = new pkg_icons::ZMIcon(pkg_icons::ZMIcons::error, kErrorIconSize,
                                           QColor::fromRgba(kErrorColor));
        auto* tip = new ZMTooltip(
            [this] {
                // The text lookup throws when the locale in force has no table; the tooltip then
                // falls back to English instead of letting the exception escape.
                try {
                    return PkgWidgetsText::of(this).couldNotFetchVersionInfo();
                } catch (...) {
                    return QStringLiteral("Could not fetch version info");
                }
            },
            icon, this);
        tip->setObjectName(QStringLiteral("VersionCheckFailed"));
        tip->setAccessibleName(QStringLiteral("Could not fetch version info"));
        pkg_core_ui::ZMAccessibility::setRole(tip, QAccessible::Graphic);
        row_->addSpacing(kErrorIconLeft);
        row_->addWidget(tip);
        errorIcon_ = tip;
    }
}

void ZMPubDevVersion::setOfferHidden(bool hidden) {
    // Remembered even when there is no link yet, since render applies it later. The error icon is
    // not affected.
    offerHidden_ = hidden;
    if (link_ == nullptr) {
        return;
    }
    // The cast gives the braced list a single element type. The bullet is null when it was not
    // requested, and the trailing widget is optional.
    for (QWidget* part : {static_cast<QWidget*>(link_), bullet_, trailing_.data()}) {
        if (part != nullptr) {
            part->setVisible(!hidden);
        }
    }
}

void ZMPubDevVersion::ON_DownloadClick() {
    openUrl(linkAddress_);
}

bool ZMPubDevVersion::eventFilter(QObject* watched, QEvent* event) {
    if (watched == link_ && (event->type() == QEvent::MouseButtonPress ||
                             event->type() == QEvent::MouseButtonRelease)) {
        // The link's click is its own, not the tile's.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Only a left release opens the address; presses and releases of other buttons are
            // swallowed without effect.
            ON_DownloadClick();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the page button ----

ZMPubDevPage::ZMPubDevPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZMPubDevPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new ZMIconButton(
        pkg_icons::ZMIcons::pubDev, [this] { ON_Click(); }, false, this);
    // Runs once now and again on each theme change, so the icon follows a switch between light and
    // dark; the connection ends with this widget.
    auto render = [this, button] {
        // Primary in light mode, the ambient icon colour in dark mode.
        const pkg_themes::ZMThemeData& theme = pkg_themes::ZMThemeScope::of(this);
        if (auto* icon = button->iconWidget()) {
            icon->setSize(24);
            if (theme.brightness() == pkg_themes::ZMBrightness::dark) {
                icon->setColor(std::nullopt);
            } else {
                icon->setColor(theme.colorScheme.primary);
            }
        }
    };
    render();
    connect(&pkg_themes::ZMThemeScope::instance(), &pkg_themes::ZMThemeScope::themeChanged, this,
            render);
    row->addWidget(new ZMTooltip([] { return QStringLiteral("pub.dev"); }, button, this));
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Open the package page"));
    pkg_core_ui::ZMAccessibility::setRole(this, QAccessible::Button);
    setCursor(Qt::PointingHandCursor);
}

// Looks up the package name at the time of the call and lets exceptions pass to ON_Click, which
// reports them.
QString ZMPubDevPage::pageAddress() const {
    // Shown and handed to the browser: the repository's credentials stay with the requests.
    return pkg_core::addressWithoutCredentials(
        pkg_platform::PubRepository(pkg_core::kPubHostedUrl())
            .packagePageUrl(buildVersionAbove(this).name()));
}

void ZMPubDevPage::ON_Click() {
    QString address;
    try {
        address = pageAddress();
    } catch (const std::exception& e) {
        pkg_core::toStandardError(QString::fromUtf8(e.what()));
        // Reported both on standard error and by signal, so the owner can show it; no browser is
        // opened.
        emit failed(QString::fromUtf8(e.what()));
        return;
    }
    ZMPubDevVersion::openUrl(address);
}

void ZMPubDevPage::keyPressEvent(QKeyEvent* event) {
    // Qt gives the main Return key and the keypad's Enter different codes, so both are listed.
    // Other keys go to the base class, which lets them travel on to the parent.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Space) {
        ON_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace pkg_widgets
