#pragma once

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

#include "services/application_scan.h"
#include "vo/app_info.h"

template <typename T>
class QPromise;

class QVBoxLayout;

namespace pkg_application_scaffold {
class ZMScaffold;
}

namespace pkg_widgets {
class ZMRepositoryReach;
}

namespace skarvel {

class CatalogueSection;
class DownloadRegister;
class FrequentlyUsedModel;
class ListFilter;
class PageFeedback;
class PageUpdates;
class RefreshArea;
class ScanMessage;

// The program's only page: lays out the app bar with the filter and the dark-mode toggle,
// the catalogue of installed applications as collapsible sections ("Frequently used" first,
// the sections as groupCatalogue makes them), and the footer with the about box, the
// repository link, the feedback controls (PageFeedback) and the build line; and runs the
// scans. Pulling the list down (or F5, Ctrl+R) scans the folder again, on a worker thread; a
// folder that cannot be read is said at the top of the list, with a Retry.
class MyPage : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFrequentlyUsedTitle = "Frequently used";
    static constexpr const char* kTopTenTitle = "Top 10";
    static constexpr QRgb kFrequentlyUsedColor = 0xFF198754;

    // Must be created below the providers of the program's models. Scans root at once.
    MyPage(QWidget* parent, QString applicationsRoot);

    pkg_application_scaffold::ZMScaffold* scaffold() const { return scaffold_; }
    ListFilter* listFilter() const { return listFilter_; }
    RefreshArea* refreshArea() const { return refreshArea_; }
    QWidget* footer() const { return footer_; }
    // The footer's feedback button and waiting mails, and the mailer behind them.
    PageFeedback* feedback() const { return feedback_; }
    // The page's downloads, which outlive the tiles that show them.
    DownloadRegister& downloads() const { return *downloads_; }
    // Every listed application checked in the background, the number of updates and
    // Download all.
    PageUpdates* updates() const { return updates_; }

    const std::vector<AppInfo>& applications() const { return applications_; }
    int scanGeneration() const { return scanGeneration_; }
    const QString& filterText() const { return filterText_; }

    // The sections in display order (only those shown).
    QList<CatalogueSection*> sections() const;
    CatalogueSection* frequentlyUsedSection() const { return frequentlyUsed_; }
    CatalogueSection* section(const QString& groupTitle) const;

    // One whole scan of the folder on this thread, then a rebuild (the first frame shows
    // the list).
    void init();
    // A new scan's result: the next generation, shown at once.
    void setApplications(std::vector<AppInfo> applications);
    void ON_ListFilter(const QString& text);
    bool CB_Filter(const AppInfo& app) const;
    // Scans on a worker thread; the result replaces the list in one step here. A refresh
    // asked for while one runs joins it. The future finishes once the result is shown.
    QFuture<void> ON_Refresh();
    bool isScanning() const { return refreshPromise_ != nullptr; }

    // Why the last scan could not read the folder (its list stays); empty after a good one.
    const QString& scanError() const { return scanError_; }
    ScanMessage* scanMessage() const { return scanMessage_; }
    // The one line saying the package repository cannot be reached, with Retry (checks
    // again); the tiles then show no failure icon of their own for it.
    ScanMessage* repositoryMessage() const { return repositoryMessage_; }
    pkg_widgets::ZMRepositoryReach& repositoryReach() const { return *reach_; }

signals:
    // The catalogue was laid out anew (after a scan, a filter or a register change).
    void rebuilt();

private:
    QWidget* buildFooter();
    void renderCatalogue(const QStringList& used);
    void updateTabOrder();
    void applyScan(ScanOutcome outcome);
    void onRepositoryReachChanged();
    void onRepositoryRetry();

    QString applicationsRoot_;
    std::vector<AppInfo> applications_;
    int scanGeneration_ = 0;
    QString filterText_;
    QStringList used_;
    QString scanError_;
    std::shared_ptr<QPromise<void>> refreshPromise_;

    pkg_application_scaffold::ZMScaffold* scaffold_;
    ListFilter* listFilter_ = nullptr;
    RefreshArea* refreshArea_ = nullptr;
    ScanMessage* scanMessage_ = nullptr;
    ScanMessage* repositoryMessage_ = nullptr;
    pkg_widgets::ZMRepositoryReach* reach_ = nullptr;
    PageUpdates* updates_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QWidget* footer_ = nullptr;
    FrequentlyUsedModel* frequentlyUsedModel_ = nullptr;
    PageFeedback* feedback_ = nullptr;
    DownloadRegister* downloads_ = nullptr;
    CatalogueSection* frequentlyUsed_ = nullptr;
    QHash<QString, CatalogueSection*> groups_;
    QList<QPointer<QWidget>> footerFocus_;
};

}  // namespace skarvel
