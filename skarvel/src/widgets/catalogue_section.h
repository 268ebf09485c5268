#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QWidget>

#include <vector>

#include "vo/app_info.h"
#include "widgets/list_row.h"

class QVBoxLayout;

namespace skarvel {

class AppWidget;

// The focusable header of a section: icon, title and an arrow that shows whether the
// section is open. Click, Enter or Space toggles it. Painted in one widget: a catalogue has
// many sections and they are all made at once.
class CatalogueSectionHeader : public ListRow {
    Q_OBJECT

public:
    CatalogueSectionHeader(const QString& title, const QColor& iconColor, QWidget* parent);

    const QString& title() const { return title_; }
    const QColor& iconColor() const { return iconColor_; }
    void setIconColor(const QColor& color);
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }

    QSize sizeHint() const override;

signals:
    void toggled();

protected:
    void paintContent(QPainter& painter) override;

private:
    QString title_;
    QColor iconColor_;
    bool expanded_ = false;
};

// A collapsible section of the catalogue: collapsed at first; its tiles exist only while it
// is expanded. Entries keep their tiles across a rebuild when their key stays the same.
class CatalogueSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTileIndent = 24;

    CatalogueSection(const QString& title, const QColor& iconColor, QWidget* parent = nullptr);

    const QString& title() const;
    bool isExpanded() const { return expanded_; }
    CatalogueSectionHeader* header() const { return header_; }

    // The applications the section shows, each with the group title its tile gets.
    void setEntries(std::vector<AppInfo> entries, const QString& groupTitle, int scanGeneration,
                    const QColor& iconColor);
    const std::vector<AppInfo>& entries() const { return entries_; }

    // Draws the thin divider above the header.
    void setDividerAbove(bool divider);

    void setExpanded(bool expanded);
    void toggle() { setExpanded(!expanded_); }

    // The tiles in display order; empty while collapsed.
    QList<AppWidget*> tiles() const;

signals:
    // The tiles were made, dropped or reordered.
    void tilesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renderTiles();
    // The tiles' container, made on the first expansion.
    void makeBody();

    CatalogueSectionHeader* header_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    std::vector<AppInfo> entries_;
    QString groupTitle_;
    int scanGeneration_ = 0;
    bool expanded_ = false;
    bool dividerAbove_ = false;
    QHash<QString, AppWidget*> tiles_;
};

}  // namespace skarvel
