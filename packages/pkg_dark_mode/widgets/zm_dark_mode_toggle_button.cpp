/*
 * Builds a button out of an icon child and ties it to the provided dark mode model. A click flips
 * the model, and the consumer's callback then picks the icon for the new mode, so the click
 * handler never touches the icon itself.
 */
#include "pkg_dark_mode/widgets/zm_dark_mode_toggle_button.h"

#include <QHBoxLayout>
#include <QtMath>

#include "pkg_dark_mode/models/zm_dark_mode_model.h"
#include "pkg_icons/widgets/zm_icon.h"
#include "pkg_state_management/common/zm_consumer.h"
#include "pkg_state_management/common/zm_provider.h"

namespace pkg_dark_mode {

using pkg_icons::ZMIcons;
using pkg_state_management::ZMConsumer;
using pkg_state_management::ZMProvider;

ZMDarkModeToggleButton::ZMDarkModeToggleButton(qreal size, QMargins padding, QWidget* parent)
    : QAbstractButton(parent), size_(size), padding_(padding) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding_);
    icon_ = new pkg_icons::ZMIcon(ZMIcons::darkMode, size_, std::nullopt, this);
    // The icon lets mouse events through, so a press on it lands on the button and counts as its
    // click.
    icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(icon_);

    new ZMConsumer<ZMDarkModeModel>(this, [this](ZMDarkModeModel& model) {
        icon_->setIcon(model.themeMode() == ZMThemeMode::light ? ZMIcons::darkMode
                                                               : ZMIcons::lightMode);
    });
    connect(this, &QAbstractButton::clicked, this,
            [this] { ZMProvider<ZMDarkModeModel>::of(this).toggleMode(); });
}

QSize ZMDarkModeToggleButton::sizeHint() const {
    // Rounds up so that a fractional icon size is not cut: size 19.5 with margins of 4 gives 20 +
    // 4 + 4 = 28 each way.
    const int side = qCeil(size_);
    return QSize(side, side).grownBy(padding_);
}

// QAbstractButton leaves paintEvent pure virtual, so this override must exist even though it is
// empty.
void ZMDarkModeToggleButton::paintEvent(QPaintEvent*) {
    // The icon child draws everything; the button itself only takes the clicks.
}

}  // namespace pkg_dark_mode
