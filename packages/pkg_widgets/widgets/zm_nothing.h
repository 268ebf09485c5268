#pragma once

#include <QWidget>

namespace pkg_widgets {

// Stands in where a widget is required and nothing is to be shown: empty and of zero size.
class ZMNothing : public QWidget {
public:
    explicit ZMNothing(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(0, 0); }
};

}  // namespace pkg_widgets
