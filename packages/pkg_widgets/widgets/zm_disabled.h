#pragma once

#include <QWidget>

namespace pkg_widgets {

// Holds one child and lets pointer input through to it, or not while disabled. Nothing
// changes in the child's look.
class ZMDisabled : public QWidget {
    Q_OBJECT

public:
    explicit ZMDisabled(bool disabled, QWidget* child, QWidget* parent = nullptr);

    bool disabled() const { return disabled_; }
    void setInputDisabled(bool disabled);
    QWidget* child() const { return child_; }

private:
    bool disabled_;
    QWidget* child_;
};

}  // namespace pkg_widgets
