/*
 * Checks the maker's host for a newer release and compares it with the installed one. Each show
 * that does not come from the window system calls FormShow, which fetches the version file unless
 * IsChecking reports a check under way. Fetch remembers the request in pending_ and routes its
 * Finished signal to a member handler. VersionArrived takes the latest date and version from the
 * first two lines; if they differ from the installed ones, it enables History and fetches the
 * history file, whose text HistoryArrived puts in the box. A reply that cannot be used shows
 * Error, hiding the dialog aborts a pending fetch, and bHistory folds the history box in and out.
 */
#include "ui/viewers/TfrmCheckVersion.h"

#include "ui/common/DisplayText.h"
#include "ui/common/FixedSizeWindow.h"

#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

namespace zelmox {

namespace {

const QString NoNewVersion = QStringLiteral("No new version is available!");
const QString NewVersion = QStringLiteral("A new version is available!");
const QString Error = QStringLiteral("Error");

// These are the x positions of the two value columns; with ValueWidth 120 they span 124 to 243 and
// 248 to 367.
constexpr int InstalledColumn = 124;
constexpr int LatestColumn = 248;
constexpr int ValueWidth = 120;
constexpr int DateRow = 36;
constexpr int VersionRow = 56;
constexpr int ButtonTop = 186;
constexpr int HistoryTop = 226;

// The version file holds two short lines and the history a page of notes: a reply far longer is
// not one of them, and would only hold the window up.
constexpr qint64 MaxVersionBytes = 64 * 1024;
// Each fetch sets its own limit on the client through Fetch, because one client fetches both
// files.
constexpr qint64 MaxHistoryBytes = 1024 * 1024;

// Text holds no NUL and no control character other than CR, LF and tab.
bool IsText(const QByteArray& content) {
    // Tab (0x09) passes; ESC (0x1B) and DEL (0x7f) fail the test. Bytes from 0x80 up pass, so
    // UTF-8 and other 8-bit text both count as text.
    return std::none_of(content.begin(), content.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\t') || byte == 0x7f;
    });
}

// A reply the window can show: a whole text file.
bool Usable(const FetchResult& reply) {
    // A failed fetch and a binary body both count as unusable, and both lead to ShowFailure.
    return reply.Ok && IsText(reply.Content);
}

// The first lines of a reply, at most count of them: a line ends at CR LF, a lone CR or a lone
// LF; a last line without an ending counts too.
QStringList FirstLines(const QByteArray& content, int count) {
    // For "a\r\nb\nc" with count 2: "a" ends at the CR of a CR LF pair, so the next line starts 2
    // bytes on; "b" ends at a lone LF, 1 byte on; the count is then reached. Empty input gives an
    // empty list, and a final line ending adds no empty line.
    QStringList lines;
    qsizetype start = 0;
    while (start < content.size() && lines.size() < count) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') {
            ++end;
        }
        lines << ShowText(content.mid(start, end - start).toStdString());
        const bool crLf =
            end + 1 < content.size() && content[end] == '\r' && content[end + 1] == '\n';
        // With no line ending, end equals the size, so start goes past the size and the loop
        // stops.
        start = end + (crLf ? 2 : 1);
    }
    return lines;
}

} // namespace

TfrmCheckVersion::TfrmCheckVersion(const QString& host, const QString& installedDate,
                                   const QString& installedVersion, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), host_(host), client_(this) {
    setObjectName(QStringLiteral("frmCheckVersion"));
    setWindowTitle(QStringLiteral("New version check"));
    // The window opens at OpeningHeight; bHistoryClick later switches between FoldedHeight and
    // UnfoldedHeight.
    FixWindowSize(*this, QSize(ClientWidth, OpeningHeight));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Without autofill, the white palette would not paint the window's background.
    setAutoFillBackground(true);
    BuildControls();
    lIVDate_->setText(installedDate);
    lIVVersion_->setText(installedVersion);
}

QLabel* TfrmCheckVersion::AddLabel(const QString& name, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, this);
    label->setObjectName(name);
    // Texts from the server are shown as they are, never as mark-up.
    label->setTextFormat(Qt::PlainText);
    // The height comes from the caption's size hint, one line of the current font.
    label->setGeometry(left, top, ValueWidth, label->sizeHint().height());
    return label;
}

void TfrmCheckVersion::BuildControls() {
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(8, 8, 48, 48);
    image->setPixmap(QIcon(QStringLiteral(":/icons/update-check.svg")).pixmap(48, 48));

    QFont bold = font();
    bold.setBold(true);
    AddLabel(QStringLiteral("lInstalled"), QStringLiteral("Installed Version"), InstalledColumn, 12)
        ->setFont(bold);
    AddLabel(QStringLiteral("lLatest"), QStringLiteral("Latest Available"), LatestColumn, 12)
        ->setFont(bold);
    AddLabel(QStringLiteral("lDateHeading"), QStringLiteral("Date"), 68, DateRow);
    AddLabel(QStringLiteral("lVersionHeading"), QStringLiteral("Version"), 68, VersionRow);
    // The dots stand until the reply fills the latest values; the installed values are set by the
    // constructor right after.
    const QString unknown = QStringLiteral("......");
    lIVDate_ = AddLabel(QStringLiteral("lIVDate"), unknown, InstalledColumn, DateRow);
    lIVVersion_ = AddLabel(QStringLiteral("lIVVersion"), unknown, InstalledColumn, VersionRow);
    lLADate_ = AddLabel(QStringLiteral("lLADate"), unknown, LatestColumn, DateRow);
    lLAVersion_ = AddLabel(QStringLiteral("lLAVersion"), unknown, LatestColumn, VersionRow);
    lWhat_ = AddLabel(QStringLiteral("lWhat"), QStringLiteral("...."), 68, 96);
    lWhat_->setFont(bold);
    // lWhat runs from x 68 to 8 pixels short of the right edge, so a long host name in the failure
    // text fits.
    lWhat_->setFixedWidth(ClientWidth - 68 - 8);

    bHistory_ = new QPushButton(QStringLiteral("&History >>"), this);
    bHistory_->setObjectName(QStringLiteral("bHistory"));
    bHistory_->setGeometry(8, ButtonTop, 100, 28);
    // History stays disabled until a newer version is found.
    bHistory_->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("bClose"));
    close->setGeometry(ClientWidth - 8 - 100, ButtonTop, 100, 28);
    close->setDefault(true);

    mHistory_ = new QPlainTextEdit(this);
    mHistory_->setObjectName(QStringLiteral("mHistory"));
    mHistory_->setAccessibleName(QStringLiteral("History"));
    mHistory_->setReadOnly(true);
    mHistory_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mHistory_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box is sized for the unfolded height, from HistoryTop to 8 pixels above the bottom, and
    // stays hidden while folded.
    mHistory_->setGeometry(8, HistoryTop, ClientWidth - 16, UnfoldedHeight - HistoryTop - 8);
    mHistory_->hide();

    connect(bHistory_, &QPushButton::clicked, this, &TfrmCheckVersion::bHistoryClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCheckVersion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window system shows it again after a minimise: that is no new check.
    if (event->spontaneous()) {
        return;
    }
    if (const QScreen* shown = screen()) {
        // The window is centred on the available area of its screen, so it clears the task bar.
        move(shown->availableGeometry().center() - rect().center());
    }
    FormShow();
}

void TfrmCheckVersion::hideEvent(QHideEvent* event) {
    // Closed while waiting: the answer, should it still come, is not wanted.
    if (!event->spontaneous() && pending_ != nullptr) {
        pending_->Abort();
        pending_ = nullptr;
    }
    QDialog::hideEvent(event);
}

void TfrmCheckVersion::FormShow() {
    // A second show while a check is running starts no second fetch.
    if (!IsChecking()) {
        Fetch(QStringLiteral("/versions/") + VersionFileName, MaxVersionBytes,
              &TfrmCheckVersion::VersionArrived);
    }
}

void TfrmCheckVersion::Fetch(const QString& path, qint64 maxBytes, ReplyHandler handler) {
    // The limit is set before each request, since the same client serves the version file and the
    // history, which have different limits.
    client_.SetMaxBodyBytes(maxBytes);
    ContentFetch* fetch = client_.FetchContent((QStringLiteral("http://") + host_ + path).toUtf8());
    // The request is kept so that hideEvent can abort it.
    pending_ = fetch;
    connect(fetch, &ContentFetch::Finished, this, [this, handler](const FetchResult& reply) {
        // pending_ is cleared before the handler runs, because VersionArrived starts the history
        // fetch, which sets pending_ again; clearing it afterwards would lose that request.
        pending_ = nullptr;
        (this->*handler)(reply);
    });
}

void TfrmCheckVersion::VersionArrived(const FetchResult& reply) {
    // A failed reply, an empty body, or a single line all give fewer than two lines and end in
    // failure.
    const QStringList lines = Usable(reply) ? FirstLines(reply.Content, 2) : QStringList();
    if (lines.size() < 2) {
        ShowFailure();
        return;
    }
    lLADate_->setText(lines[0]);
    lLAVersion_->setText(lines[1]);
    // The texts are compared exactly as the labels hold them. Any difference in date or version
    // counts as a new version, whichever is later.
    if (lLADate_->text() == lIVDate_->text() && lLAVersion_->text() == lIVVersion_->text()) {
        lWhat_->setText(NoNewVersion);
        return;
    }
    lWhat_->setText(NewVersion);
    // History is enabled before the history arrives, so the box may be empty when it is first
    // unfolded.
    bHistory_->setEnabled(true);
    Fetch(QStringLiteral("/versions/history") + VersionFileName, MaxHistoryBytes,
          &TfrmCheckVersion::HistoryArrived);
}

void TfrmCheckVersion::HistoryArrived(const FetchResult& reply) {
    // A failed history fetch overwrites the latest date and version already shown with Error.
    if (!Usable(reply)) {
        ShowFailure();
        return;
    }
    mHistory_->setPlainText(ShowText(reply.Content.toStdString()));
}

void TfrmCheckVersion::ShowFailure() {
    lLADate_->setText(Error);
    lLAVersion_->setText(Error);
    // The host is named so the user can see which server could not be reached.
    lWhat_->setText(QStringLiteral("Unable to connect to ") + host_ + QStringLiteral("!"));
}

void TfrmCheckVersion::bHistoryClick() {
    // Each click flips between folded and unfolded: it sets the button's arrows, shows or hides
    // the box, and resizes the window to the matching height.
    unfolded_ = !unfolded_;
    bHistory_->setText(unfolded_ ? QStringLiteral("History <<") : QStringLiteral("History >>"));
    mHistory_->setVisible(unfolded_);
    setFixedSize(ClientWidth, unfolded_ ? UnfoldedHeight : FoldedHeight);
}

} // namespace zelmox
