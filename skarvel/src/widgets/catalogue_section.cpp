#include "catalogue_section.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "widgets/app_widget.h"

namespace skarvel {

namespace {
constexpr qreal kIconSize = 24;
constexpr int kHeaderHeight = 48;
constexpr int kHorizontalPadding = 16;
}  // namespace

// ---- header ----

CatalogueSectionHeader::CatalogueSectionHeader(const QString& title, const QColor& iconColor,
                                               QWidget* parent)
    : QWidget(parent),
      icon_(new pkg_icons::ZMIcon(pkg_icons::ZMIcons::application, kIconSize, iconColor)),
      title_(new QLabel(title)),
      arrow_(new pkg_icons::ZMIcon(pkg_icons::ZMIcons::down, 24)) {
    setObjectName(QStringLiteral("SectionHeader"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kHeaderHeight);
    title_->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    row->setSpacing(16);
    row->addWidget(icon_);
    row->addWidget(title_, 1);
    row->addWidget(arrow_);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("collapsed"));
}

QString CatalogueSectionHeader::title() const {
    return title_->text();
}

void CatalogueSectionHeader::setIconColor(const QColor& color) {
    icon_->setColor(color);
}

void CatalogueSectionHeader::setExpanded(bool expanded) {
    arrow_->setIcon(expanded ? pkg_icons::ZMIcons::up : pkg_icons::ZMIcons::down);
    setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
}

void CatalogueSectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hovered_) {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05f);
        painter.fillRect(rect(), fill);
    }
    if (hasFocus() && showFocusRing_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void CatalogueSectionHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit toggled();
    }
    QWidget::mouseReleaseEvent(event);
}

void CatalogueSectionHeader::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            emit toggled();
            return;
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void CatalogueSectionHeader::focusInEvent(QFocusEvent* event) {
    showFocusRing_ = event->reason() != Qt::MouseFocusReason;
    QWidget::focusInEvent(event);
}

void CatalogueSectionHeader::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void CatalogueSectionHeader::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

// ---- section ----

CatalogueSection::CatalogueSection(const QString& title, const QColor& iconColor, QWidget* parent)
    : QWidget(parent),
      header_(new CatalogueSectionHeader(title, iconColor, this)),
      body_(new QWidget(this)),
      bodyLayout_(new QVBoxLayout(body_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);  // room for the divider
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(body_);
    bodyLayout_->setContentsMargins(kTileIndent, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    body_->hide();
    connect(header_, &CatalogueSectionHeader::toggled, this, &CatalogueSection::toggle);
}

QString CatalogueSection::title() const {
    return header_->title();
}

void CatalogueSection::setEntries(std::vector<AppInfo> entries, const QString& groupTitle,
                                  int scanGeneration, const QColor& iconColor) {
    entries_ = std::move(entries);
    groupTitle_ = groupTitle;
    scanGeneration_ = scanGeneration;
    header_->setIconColor(iconColor);
    if (expanded_) {
        renderTiles();
    }
}

void CatalogueSection::setDividerAbove(bool divider) {
    if (dividerAbove_ != divider) {
        dividerAbove_ = divider;
        update();
    }
}

void CatalogueSection::setExpanded(bool expanded) {
    if (expanded_ == expanded) {
        return;
    }
    expanded_ = expanded;
    header_->setExpanded(expanded);
    if (expanded) {
        renderTiles();
        body_->show();
    } else {
        // A collapsed section keeps no tiles, and with them no pending version checks.
        body_->hide();
        qDeleteAll(tiles_);
        tiles_.clear();
        emit tilesChanged();
    }
}

QList<AppWidget*> CatalogueSection::tiles() const {
    QList<AppWidget*> ordered;
    for (int i = 0; i < bodyLayout_->count(); ++i) {
        if (auto* tile = qobject_cast<AppWidget*>(bodyLayout_->itemAt(i)->widget())) {
            ordered << tile;
        }
    }
    return ordered;
}

void CatalogueSection::renderTiles() {
    QHash<QString, AppWidget*> previous;
    previous.swap(tiles_);
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        delete item;
    }
    for (const AppInfo& app : entries_) {
        const QString key = AppWidget::keyOf(app);
        if (tiles_.contains(key)) {
            continue;  // one tile per key, as the list's keys are unique
        }
        AppWidget* tile = previous.take(key);
        if (tile != nullptr) {
            tile->configure(app, groupTitle_, scanGeneration_);
        } else {
            tile = new AppWidget(app, groupTitle_, scanGeneration_, body_);
            tile->setObjectName(key);
        }
        tiles_.insert(key, tile);
        bodyLayout_->addWidget(tile);
    }
    qDeleteAll(previous);
    emit tilesChanged();
}

void CatalogueSection::paintEvent(QPaintEvent*) {
    if (!dividerAbove_) {
        return;
    }
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.12f);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

}  // namespace skarvel
