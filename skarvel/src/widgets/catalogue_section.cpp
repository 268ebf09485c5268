/*
 * Shows a group of application tiles that opens and closes under a painted header. Activating the
 * header only emits a signal; the section flips its own state and passes it back to the header,
 * which then redraws its arrow. Entries are stored whether the section is open or not, and become
 * tiles in renderTiles(), which needs the container from makeBody(). The hash finds a tile by its
 * key, while the body's layout holds the display order.
 */
#include "catalogue_section.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "pkg_core_ui/accessibility/zm_accessibility.h"
#include "pkg_icons/enums/zm_icons.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "widgets/app_widget.h"

namespace skarvel {

namespace {
constexpr int kHeaderHeight = 48;
constexpr int kGap = 16;
}  // namespace

// ---- header ----

CatalogueSectionHeader::CatalogueSectionHeader(const QString& title, const QColor& iconColor,
                                               QWidget* parent)
    : ListRow(parent), title_(title), iconColor_(iconColor) {
    setObjectName(QStringLiteral("SectionHeader"));
    connect(this, &ListRow::activated, this, &CatalogueSectionHeader::toggled);
    setFixedHeight(kHeaderHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    setAccessibleDescription(QStringLiteral("collapsed"));
    pkg_core_ui::ZMAccessibility::setExpanded(this, false);
}

QSize CatalogueSectionHeader::sizeHint() const {
    // Adds up the parts that paintContent() lays out: padding at both ends, two icons, and a gap
    // on each side of the title. The two must change together, or the title is cut short at its
    // preferred width.
    return QSize(2 * kHorizontalPadding + 2 * int(kIconSize) + 2 * kGap +
                     fontMetrics().horizontalAdvance(title_),
                 kHeaderHeight);
}

void CatalogueSectionHeader::setIconColor(const QColor& color) {
    // An invalid colour is ignored, so the icon keeps its last usable one.
    if (color.isValid() && color != iconColor_) {
        iconColor_ = color;
        update();
    }
}

void CatalogueSectionHeader::setExpanded(bool expanded) {
    expanded_ = expanded;
    setAccessibleDescription(expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    pkg_core_ui::ZMAccessibility::setExpanded(this, expanded);
    update();
}

void CatalogueSectionHeader::paintContent(QPainter& painter) {
    const QColor ink = palette().color(QPalette::WindowText);
    // The pixmaps are requested at the screen's ratio, so that the icons stay sharp on
    // high-density displays.
    const qreal ratio = devicePixelRatioF();
    const int iconTop = (height() - int(kIconSize)) / 2;
    painter.drawPixmap(
        QPointF(kHorizontalPadding, iconTop),
        pkg_icons::ZMIcon::pixmap(pkg_icons::ZMIcons::application, kIconSize, iconColor_, ratio));
    const QColor arrowColor = palette().color(QPalette::Highlight);
    const int arrowLeft = width() - kHorizontalPadding - int(kIconSize);
    painter.drawPixmap(
        QPointF(arrowLeft, iconTop),
        pkg_icons::ZMIcon::pixmap(expanded_ ? pkg_icons::ZMIcons::up : pkg_icons::ZMIcons::down,
                                  kIconSize, arrowColor, ratio));
    const int textLeft = kHorizontalPadding + int(kIconSize) + kGap;
    // The title gets what is left between the icons, less a gap on each side; a longer one is
    // shortened with an ellipsis instead of running under the arrow.
    const QRect textRect(textLeft, 0, arrowLeft - kGap - textLeft, height());
    painter.setPen(ink);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading,
                     fontMetrics().elidedText(title_, Qt::ElideRight, textRect.width()));
}

// ---- section ----

CatalogueSection::CatalogueSection(const QString& title, const QColor& iconColor, QWidget* parent)
    : QWidget(parent), header_(new CatalogueSectionHeader(title, iconColor, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);  // room for the divider
    column->setSpacing(0);
    column->addWidget(header_);
    connect(header_, &CatalogueSectionHeader::toggled, this, &CatalogueSection::toggle);
}

void CatalogueSection::makeBody() {
    // A later expansion reuses the container; collapsing only hides it.
    if (body_ != nullptr) {
        return;
    }
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(kTileIndent, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);
}

const QString& CatalogueSection::title() const {
    return header_->title();
}

void CatalogueSection::setEntries(std::vector<AppInfo> entries, const QString& groupTitle,
                                  int scanGeneration, const QColor& iconColor) {
    entries_ = std::move(entries);
    groupTitle_ = groupTitle;
    scanGeneration_ = scanGeneration;
    header_->setIconColor(iconColor);
    // While collapsed the entries are only stored; the next expansion renders the newest ones.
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
        // The container comes first, because renderTiles() works on its layout, and it is shown
        // last, once its tiles are in place.
        makeBody();
        renderTiles();
        body_->show();
    } else {
        // A collapsed section keeps no tiles, and with them no pending version checks.
        body_->hide();
        // Deleting a tile also takes it out of the body's layout, so tiles() is empty afterwards.
        // The versions found go with the tiles' controllers, and the next expansion starts new
        // checks.
        qDeleteAll(tiles_);
        tiles_.clear();
        emit tilesChanged();
    }
}

QList<AppWidget*> CatalogueSection::tiles() const {
    // Read from the layout, because the hash has no order.
    QList<AppWidget*> ordered;
    if (bodyLayout_ == nullptr) {
        return ordered;
    }
    for (int i = 0; i < bodyLayout_->count(); ++i) {
        if (auto* tile = qobject_cast<AppWidget*>(bodyLayout_->itemAt(i)->widget())) {
            ordered << tile;
        }
    }
    return ordered;
}

void CatalogueSection::renderTiles() {
    QHash<QString, AppWidget*> previous;
    // From here previous holds the old tiles and tiles_ fills up anew. With A, B, C on show and
    // the entries C, A, D, the tiles C and A are moved over, D is made, and B stays behind to be
    // deleted.
    previous.swap(tiles_);
    // Only the layout items are deleted; the tiles remain children of the body and are added again
    // below in the new order.
    while (QLayoutItem* item = bodyLayout_->takeAt(0)) {
        delete item;
    }
    for (const AppInfo& app : entries_) {
        const QString key = AppWidget::keyOf(app);
        if (tiles_.contains(key)) {
            continue;  // one tile per key, as the list's keys are unique
        }
        // take() gives null for an unknown key and removes a known one, so a reused tile escapes
        // the deletion after the loop.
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
    // Fills the one-pixel top margin of the column. The margin is there without a divider too, so
    // switching the line on or off moves nothing.
    painter.fillRect(QRect(0, 0, width(), 1), line);
}

}  // namespace skarvel
