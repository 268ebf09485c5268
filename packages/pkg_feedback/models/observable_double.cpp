/*
 * Holds a double and emits changed() only when setValue() brings a different value.
 */
#include "pkg_feedback/models/observable_double.h"

namespace pkg_feedback {

void ObservableDouble::setValue(double value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    emit changed(value_);
}

}  // namespace pkg_feedback
