#include "my_page.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "models/catalogue_groups.h"
#include "models/download_register.h"
#include "models/frequently_used_model.h"
#include "pages/page_feedback.h"
#include "pages/page_updates.h"
#include "pkg_application_scaffold/widgets/zm_app_bar.h"
#include "pkg_application_scaffold/widgets/zm_message_bar.h"
#include "pkg_application_scaffold/widgets/zm_scaffold.h"
#include "pkg_core/logging/zm_console_output.h"
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_state_management/common/zm_provider.h"
#include "pkg_state_management/common/zm_selector.h"
#include "pkg_widgets/common/zm_pub_dev_version.h"
#include "pkg_widgets/services/zm_repository_reach.h"
#include "pkg_widgets/widgets/zm_about.h"
#include "pkg_widgets/widgets/zm_build_version_text.h"
#include "pkg_widgets/widgets/zm_text_input.h"
#include "services/application_scan.h"
#include "skarvel_build_settings.h"
#include "widgets/app_widget.h"
#include "widgets/catalogue_section.h"
#include "widgets/feedback_button.h"
#include "widgets/list_filter.h"
#include "widgets/outbox_status.h"
#include "widgets/refresh_area.h"
#include "widgets/scan_message.h"
#include "widgets/updates_summary.h"

namespace skarvel {

using pkg_application_scaffold::ZMAppBar;
using pkg_application_scaffold::ZMScaffold;

namespace {
constexpr qreal kFilterWidth = 150;
constexpr int kFilterGap = 10;
constexpr qreal kToggleSize = 24;
constexpr int kToggleRightPadding = 12;
constexpr int kFooterPadding = 10;
constexpr int kFooterGap = 10;

QWidget* gap(int width, QWidget* parent) {
    auto* spacer = new QWidget(parent);
    spacer->setFixedSize(width, 1);
    return spacer;
}

}  // namespace

MyPage::MyPage(QWidget* parent, QString applicationsRoot)
    : QWidget(parent), applicationsRoot_(std::move(applicationsRoot)) {
    setObjectName(QStringLiteral("MyPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* appBar = new ZMAppBar(QStringLiteral("Skarvel"), this);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("MyPageBody"));
    scaffold_ = new ZMScaffold(appBar, body, this);
    layout->addWidget(scaffold_);

    // Downloads belong to the page: tiles come and go with the filter, the sections and
    // every refresh, and only show them.
    downloads_ = &pkg_state_management::ZMProvider<DownloadRegister>::provide(
        this, [this](QObject*) { return std::make_unique<DownloadRegister>(this); });
    DownloadRegister::removeStalePartials();
    // The tiles' checks report here; an unreachable repository is said once, above the list.
    reach_ = &pkg_state_management::ZMProvider<pkg_widgets::ZMRepositoryReach>::provide(
        this, [](QObject*) { return std::make_unique<pkg_widgets::ZMRepositoryReach>(); });
    connect(reach_, &pkg_widgets::ZMRepositoryReach::changed, this,
            &MyPage::onRepositoryReachChanged);
    // The background checks' word on the updates comes first in the bar.
    updates_ = new PageUpdates(this, *reach_, *downloads_, appBar->actionsHost());
    appBar->addAction(updates_->summary());

    QPointer<MyPage> page(this);
    listFilter_ = new ListFilter(
        kFilterWidth,
        [page](const QString& text) {
            // A report may arrive after the page is gone.
            if (page != nullptr) {
                page->ON_ListFilter(text);
            }
        },
        appBar->actionsHost(), this);
    appBar->addAction(listFilter_);
    appBar->addAction(gap(kFilterGap, appBar->actionsHost()));
    auto* toggle = new pkg_dark_mode::ZMDarkModeToggleButton(
        kToggleSize, QMargins(0, 0, kToggleRightPadding, 0), appBar->actionsHost());
    // Named for assistive technology; it shows no tooltip.
    toggle->setAccessibleName(QStringLiteral("Dark mode"));
    appBar->addAction(toggle);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refreshArea_ = new RefreshArea([this] { return ON_Refresh(); }, body);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("Catalogue"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    listLayout_->addStretch(1);
    scanMessage_ = new ScanMessage(list_);
    scanMessage_->hide();
    connect(scanMessage_, &ScanMessage::retryRequested, refreshArea_, &RefreshArea::refresh);
    repositoryMessage_ = new ScanMessage(list_);
    repositoryMessage_->setObjectName(QStringLiteral("RepositoryMessage"));
    repositoryMessage_->hide();
    connect(repositoryMessage_, &ScanMessage::retryRequested, this, &MyPage::onRepositoryRetry);
    refreshArea_->setWidget(list_);
    column->addWidget(refreshArea_, 1);
    footer_ = buildFooter();
    column->addWidget(footer_);

    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        listFilter_->input()->field()->setFocus(Qt::ShortcutFocusReason);
        listFilter_->input()->field()->selectAll();
    });
    QList<QKeySequence> refreshKeys = QKeySequence::keyBindings(QKeySequence::Refresh);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        if (!refreshKeys.contains(key)) {
            refreshKeys << key;
        }
    }
    for (const QKeySequence& key : refreshKeys) {
        auto* refresh = new QShortcut(key, this);
        connect(refresh, &QShortcut::activated, refreshArea_, &RefreshArea::refresh);
    }

    init();
    frequentlyUsedModel_ = &pkg_state_management::ZMProvider<FrequentlyUsedModel>::of(this);
    // get() makes a new list on every call, so every notification rebuilds the list.
    new pkg_state_management::ZMSelector<FrequentlyUsedModel, QStringList>(
        this, [](FrequentlyUsedModel& model) { return model.get(); },
        [this](FrequentlyUsedModel&, const QStringList& used) {
            used_ = used;
            renderCatalogue(used_);
        });
}

QWidget* MyPage::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("Footer"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(kFooterPadding, kFooterPadding, kFooterPadding, kFooterPadding);
    row->setSpacing(0);
    auto* about =
        new pkg_widgets::ZMAbout(QStringLiteral("Skarvel"),
                                 QString::fromUtf8(build_settings::kOrganisationLegalName), footer);
    row->addWidget(about);
    row->addSpacing(kFooterGap);
    auto* repository = new pkg_widgets::ZMPubDevPage(footer);
    connect(repository, &pkg_widgets::ZMPubDevPage::failed, this, [this](const QString& error) {
        pkg_application_scaffold::ZMMessageBar::show(this, error);
    });
    row->addWidget(repository);
    row->addSpacing(kFooterGap);
    feedback_ = new PageFeedback(this, footer);
    row->addWidget(feedback_->button());
    row->addSpacing(kFooterGap);
    row->addWidget(feedback_->status());
    row->addStretch(1);
    row->addWidget(new pkg_widgets::ZMBuildVersionText(footer));
    footerFocus_ = {about, repository, feedback_->button(), feedback_->status()->retryButton()};
    return footer;
}

QList<CatalogueSection*> MyPage::sections() const {
    QList<CatalogueSection*> shown;
    for (int i = 0; i < listLayout_->count(); ++i) {
        auto* section = qobject_cast<CatalogueSection*>(listLayout_->itemAt(i)->widget());
        if (section != nullptr && !section->isHidden()) {
            shown << section;
        }
    }
    return shown;
}

CatalogueSection* MyPage::section(const QString& groupTitle) const {
    CatalogueSection* found = groups_.value(groupTitle);
    return found != nullptr && !found->isHidden() ? found : nullptr;
}

void MyPage::init() {
    applyScan(ApplicationScan(applicationsRoot_).scanOutcome());
}

void MyPage::applyScan(ScanOutcome outcome) {
    if (!outcome.error.isEmpty()) {
        // The last good list stays; the message says why it may be out of date.
        pkg_core::toStandardError(outcome.error);
        scanError_ = outcome.error;
        scanMessage_->setMessage(scanError_);
        if (frequentlyUsedModel_ != nullptr) {
            renderCatalogue(used_);
        }
        return;
    }
    scanError_.clear();
    setApplications(std::move(outcome.applications));
}

void MyPage::setApplications(std::vector<AppInfo> applications) {
    ++scanGeneration_;
    applications_ = std::move(applications);
    updates_->setApplications(applications_);
    if (frequentlyUsedModel_ != nullptr) {
        renderCatalogue(used_);
    }
}

bool MyPage::CB_Filter(const AppInfo& app) const {
    return matchesFilter(app, filterText_);
}

void MyPage::ON_ListFilter(const QString& text) {
    if (text == filterText_) {
        return;
    }
    filterText_ = text;
    renderCatalogue(used_);
}

QFuture<void> MyPage::ON_Refresh() {
    if (refreshPromise_ != nullptr) {
        return refreshPromise_->future();
    }
    refreshPromise_ = std::make_shared<QPromise<void>>();
    refreshPromise_->start();
    QFuture<void> future = refreshPromise_->future();
    // The watcher belongs to the page: a page gone before the scan ends drops its result.
    auto* watcher = new QFutureWatcher<ScanOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        ScanOutcome outcome = watcher->future().takeResult();
        const std::shared_ptr<QPromise<void>> promise = std::move(refreshPromise_);
        refreshPromise_.reset();
        applyScan(std::move(outcome));
        promise->finish();
    });
    watcher->setFuture(QtConcurrent::run(
        [scan = ApplicationScan(applicationsRoot_)] { return scan.scanOutcome(); }));
    return future;
}

void MyPage::renderCatalogue(const QStringList& used) {
    setUpdatesEnabled(false);
    // Showing a section lays out every visible layout above it: with the list's layout on,
    // each of a thousand-application list's sections would lay out the whole list again.
    listLayout_->setEnabled(false);
    QList<CatalogueSection*> order;
    CatalogueGroups groups = groupCatalogue(applications_, used, filterText_);

    if (groups.frequentlyUsed.has_value()) {
        const QColor color = QColor::fromRgba(kFrequentlyUsedColor);
        if (frequentlyUsed_ == nullptr) {
            frequentlyUsed_ =
                new CatalogueSection(QString::fromLatin1(kFrequentlyUsedTitle), color, list_);
            frequentlyUsed_->setObjectName(QStringLiteral("FrequentlyUsed"));
            connect(frequentlyUsed_, &CatalogueSection::tilesChanged, this,
                    &MyPage::updateTabOrder);
        }
        frequentlyUsed_->setEntries(std::move(*groups.frequentlyUsed),
                                    QString::fromLatin1(kTopTenTitle), scanGeneration_, color);
        order << frequentlyUsed_;
    } else if (frequentlyUsed_ != nullptr) {
        delete frequentlyUsed_;
        frequentlyUsed_ = nullptr;
    }

    QSet<QString> shownTitles;
    for (const CatalogueGroup& group : groups.shown) {
        shownTitles.insert(group.title);
    }
    // Sections of groups that no longer exist go; filtered-out ones only hide, so that they
    // come back as the user left them.
    for (auto it = groups_.begin(); it != groups_.end();) {
        if (!groups.existing.contains(it.key())) {
            delete it.value();
            it = groups_.erase(it);
        } else {
            if (!shownTitles.contains(it.key())) {
                it.value()->hide();
                it.value()->setEntries({}, it.key(), scanGeneration_, QColor());
            }
            ++it;
        }
    }
    for (CatalogueGroup& group : groups.shown) {
        CatalogueSection* section = groups_.value(group.title);
        const QColor color = group.applications.front().color();
        if (section == nullptr) {
            section = new CatalogueSection(group.title, color, list_);
            section->setObjectName(group.title);
            connect(section, &CatalogueSection::tilesChanged, this, &MyPage::updateTabOrder);
            groups_.insert(group.title, section);
        }
        section->setEntries(std::move(group.applications), group.title, scanGeneration_, color);
        order << section;
    }

    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        delete item;
    }
    scanMessage_->setVisible(!scanError_.isEmpty());
    listLayout_->addWidget(scanMessage_);
    repositoryMessage_->setVisible(reach_ != nullptr && reach_->isUnreachable());
    listLayout_->addWidget(repositoryMessage_);
    bool first = true;
    for (CatalogueSection* section : order) {
        section->setDividerAbove(!first);
        first = false;
        listLayout_->addWidget(section);
        if (section->isHidden()) {
            // At the list's width already: the layout then only moves it.
            section->resize(list_->width(), section->sizeHint().height());
            section->show();
        }
    }
    for (CatalogueSection* section : groups_) {
        if (!order.contains(section)) {
            listLayout_->addWidget(section);  // hidden, kept for its state
        }
    }
    listLayout_->addStretch(1);
    listLayout_->setEnabled(true);
    listLayout_->invalidate();
    updateTabOrder();
    setUpdatesEnabled(true);
    emit rebuilt();
}

void MyPage::onRepositoryReachChanged() {
    repositoryMessage_->setMessage(reach_->message());
    repositoryMessage_->setVisible(reach_->isUnreachable());
}

void MyPage::onRepositoryRetry() {
    // The checks that could not connect ask again at once; the message stays until one of
    // them is answered.
    reach_->requestRecheck();
}

void MyPage::updateTabOrder() {
    QList<QWidget*> chain;
    chain << listFilter_->input()->field();
    for (QWidget* action : scaffold_->appBar()->actionsHost()->findChildren<QWidget*>()) {
        if (qobject_cast<pkg_dark_mode::ZMDarkModeToggleButton*>(action) != nullptr) {
            chain << action;
        }
    }
    for (CatalogueSection* section : sections()) {
        chain << section->header();
        for (AppWidget* tile : section->tiles()) {
            chain << tile;
        }
    }
    for (const QPointer<QWidget>& widget : footerFocus_) {
        if (widget != nullptr) {
            chain << widget;
        }
    }
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

}  // namespace skarvel
