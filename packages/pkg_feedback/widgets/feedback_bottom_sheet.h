#pragma once

#include <QPointer>
#include <QWidget>

#include "pkg_feedback/common/back_button_interceptor.h"
#include "pkg_feedback/vo/feedback_media_data.h"
#include "pkg_feedback/widgets/string_feedback.h"

namespace pkg_feedback {

class DraggableSheetController;
class ObservableDouble;

// The sheet rising from the bottom of the open overlay. It covers the area the overlay gives
// it (the screen less the bottom inset) but is solid only where it shows: the strip over the
// top padding, drawn as the sheet expands, and the panel at the bottom, sized by the sheet
// controller between a quarter of the screen height and the full height. Dragging the panel
// resizes it; released, it settles at its minimum or maximum. The rest lets the pointer
// through to the overlay below.
class FeedbackBottomSheet : public QWidget {
    Q_OBJECT

public:
    FeedbackBottomSheet(OnSubmit onSubmit, ObservableDouble* sheetProgress,
                        DraggableSheetController* sheetController, QWidget* parent = nullptr);
    ~FeedbackBottomSheet() override;

    // The collapsed panel's share of the height it is given, so that it is a quarter of the
    // screen height: 0.25 * Sh / (Sh - T - B).
    static double minExtent(const FeedbackMediaData& media, double sheetFraction = 0.25);

    void setMedia(const FeedbackMediaData& media);

    QWidget* panel() const { return panel_; }
    StringFeedback* content() const { return content_; }
    // The panel's rounded top corners: (1 - sheetProgress) * 20.
    double cornerRadius() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The back-request handler (priority 0): collapses an expanded sheet, else takes the
    // focus from the text field that holds it.
    bool onBackButton();
    void relayout();

    QPointer<ObservableDouble> sheetProgress_;
    QPointer<DraggableSheetController> sheetController_;
    FeedbackMediaData media_;
    QWidget* panel_;
    StringFeedback* content_;
    BackButtonInterceptor::HandlerId backHandler_;
    bool dragging_ = false;
    double dragStartY_ = 0.0;
    double dragStartSize_ = 0.0;
};

}  // namespace pkg_feedback
