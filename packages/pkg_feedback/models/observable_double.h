#pragma once

#include <QObject>

namespace pkg_feedback {

// A double that tells its listeners when it changes (the sheet's expansion, 0.0 to 1.0).
class ObservableDouble : public QObject {
    Q_OBJECT

public:
    explicit ObservableDouble(double value = 0.0, QObject* parent = nullptr)
        : QObject(parent), value_(value) {}

    double value() const { return value_; }
    void setValue(double value);

signals:
    void changed(double value);

private:
    double value_;
};

}  // namespace pkg_feedback
