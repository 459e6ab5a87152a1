/*
 * Shows log lines in a read-only pane with an always-visible scroll bar, filling a fixed-size
 * dialog. ShowLog fills it, centres it and runs it modally; SetLines and Text fill and read it
 * without showing it.
 */
#include "ui/viewers/TfrmLogWindow.h"

#include "core/base/LineText.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FixedSizeWindow.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace zelmox {

TfrmLogWindow::TfrmLogWindow(QWidget* parent) : QDialog(parent), mLog_(new QPlainTextEdit) {
    setObjectName(QStringLiteral("frmLogWindow"));
    setWindowTitle(QStringLiteral("Log Window"));
    mLog_->setObjectName(QStringLiteral("mLog"));
    mLog_->setAccessibleName(QStringLiteral("Log"));
    mLog_->setReadOnly(true);
    mLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mLog_);
    FixWindowSize(*this, QSize(ClientWidth, ClientHeight));
}

void TfrmLogWindow::ShowLog(const std::vector<std::string>& lines) {
    SetLines(lines);
    CentreOnScreen(*this);
    exec();
}

void TfrmLogWindow::SetLines(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) {
        // Control characters become spaces, so an entry holding a line break cannot show as
        // several lines.
        shown << ShowText(ControlsToSpaces(line));
    }
    // setPlainText replaces whatever was shown before, so each call shows only the lines given.
    mLog_->setPlainText(shown.join(QLatin1Char('\n')));
}

QString TfrmLogWindow::Text() const {
    return mLog_->toPlainText();
}

} // namespace zelmox
