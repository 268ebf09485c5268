#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;

namespace pkg_feedback {

// The key of the submit's extras under which the system details travel to the overlay.
inline const QString kDiagnosticsExtra = QStringLiteral("diagnostics");

// Under the sheet's text field: "Attach system details" (checked at first) and a "Show"
// link to a read-only dialog ("System details", with a "Close" button) with exactly the text
// that will be sent. The texts are the overlay's (FeedbackLocalizations), in the language
// it speaks. Box and link share a row where it is wide enough; in a narrower sheet the link
// goes under the box's text. The text is made once, when it is first shown or sent, and kept
// while the sheet lives: what was shown is what goes.
class DiagnosticsConsent : public QWidget {
    Q_OBJECT

public:
    using Source = std::function<QString()>;

    DiagnosticsConsent(Source source, QWidget* parent = nullptr);

    // Re-reads the texts (the overlay's language).
    void render();

    QCheckBox* checkBox() const { return check_; }
    QPushButton* showLink() const { return show_; }
    // The open dialog, if any.
    QDialog* dialog() const { return dialog_.data(); }

    // The text that is shown and sent.
    const QString& text();
    // The details to send: the text while the box is checked, nothing otherwise.
    std::optional<QString> attached();
    // attached() as the extras of the sheet's submit.
    QVariantMap extras();

    // Opens the read-only dialog with text().
    void showDetails();

    // The source of the overlay above context, or none (no overlay, or it offers none).
    static Source sourceAbove(const QWidget* context);

    // Follows the sheet's description colour.
    void setTextColor(const QColor& color);

    QSize sizeHint() const override;
    // As narrow as the wider of box and (indented) link, one below the other.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static constexpr int kSpacing = 8;

    bool fitsOneRow(int width) const;
    int linkIndent() const;
    void place();

    Source source_;
    std::optional<QString> text_;
    QCheckBox* check_;
    QPushButton* show_;
    QPointer<QDialog> dialog_;
};

}  // namespace pkg_feedback
