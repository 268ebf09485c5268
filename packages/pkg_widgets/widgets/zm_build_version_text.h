#pragma once

#include <QWidget>

class QHBoxLayout;

namespace pkg_core {
class ZMBuildVersion;
}

namespace pkg_widgets {

class ZMPubDevVersion;
class ZMText;

// The bottom bar's build line, "Build … • Revision … • Version …", of the nearest provided
// build-version record, followed by the program's own version check.
class ZMBuildVersionText : public QWidget {
    Q_OBJECT

public:
    explicit ZMBuildVersionText(QWidget* parent);

    // The build, revision and version joined by " • ".
    static QString lineOf(const pkg_core::ZMBuildVersion& version);

    ZMText* text() const { return text_; }
    QHBoxLayout* row() const { return row_; }
    // The program's own version check after the text.
    ZMPubDevVersion* versionCheck() const { return versionCheck_; }

private:
    QHBoxLayout* row_;
    ZMText* text_;
    ZMPubDevVersion* versionCheck_;
};

}  // namespace pkg_widgets
