/*
 * Builds a help window: a toolbar with close, home, back and forward buttons and a page list,
 * above a HelpBrowser that shows pages from the help resource. Every jump by name goes through
 * OpenPage, which turns a file name into the browser's address. The back and forward buttons
 * follow the browser's own history signals, and each change of page retitles the window from the
 * page's document title. ShowHelp makes a window with no parent that deletes itself when closed,
 * and when it is opened from a modal dialog it ties the window to that dialog so the help stays
 * usable.
 */
#include "ui/viewers/TfrmHelp.h"

#include "ui/common/Buttons.h"
#include "ui/common/FixedSizeWindow.h"
#include "ui/viewers/HelpBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stays at global scope and the
// constructor calls it.
static void InitialiseHelpPages() {
    Q_INIT_RESOURCE(help);
}

namespace zelmox {

namespace {

struct NavigationItem {
    const char* Text;
    const char* Page;
};

// The first entry has an empty page, so choosing it opens nothing; it only serves as the list's
// heading. The entries appear in the list in this order.
constexpr NavigationItem NavigationItems[] = {
    {"-- Navigate --", ""},       {"Index", "index.htm"},  {"Overview", "overview.htm"},
    {"About", "about.htm"},       {"How To", "howto.htm"}, {"Technical", "technical.htm"},
    {"Useless Info", "cool.htm"},
};

// The icon comes from the application style, so it follows the platform's theme.
QToolButton* MakeHelpButton(const char* name, const char* caption, const char* hint,
                            QStyle::StandardPixmap image) {
    return MakeButton({QString::fromLatin1(name), QString::fromLatin1(caption),
                       QString::fromLatin1(hint), QApplication::style()->standardIcon(image),
                       Qt::ToolButtonTextBesideIcon, QSize(), true});
}

} // namespace

TfrmHelp::TfrmHelp(ShellOpener& shell, QWidget* parent)
    : QMainWindow(parent),
      tbBack_(MakeHelpButton("tbBack", "Back", "previous page", QStyle::SP_ArrowBack)),
      tbForward_(MakeHelpButton("tbForward", "Forward", "next page", QStyle::SP_ArrowForward)),
      cbNavigate_(new QComboBox), wbMain_(new HelpBrowser(shell)) {
    // Registering the pages again is harmless: the resource system keeps one copy.
    InitialiseHelpPages();
    setObjectName(QStringLiteral("frmHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    QToolButton* tbClose =
        MakeHelpButton("tbClose", "Close", "close the help window", QStyle::SP_DialogCloseButton);
    QToolButton* tbHome =
        MakeHelpButton("tbHome", "Home", "return to the index page", QStyle::SP_DirHomeIcon);
    cbNavigate_->setObjectName(QStringLiteral("cbNavigate"));
    cbNavigate_->setToolTip(QStringLiteral("jump to any page"));
    cbNavigate_->setAccessibleName(QStringLiteral("jump to any page"));
    for (const NavigationItem& item : NavigationItems) {
        cbNavigate_->addItem(QString::fromLatin1(item.Text), QString::fromLatin1(item.Page));
    }
    // The browser has no history yet; backwardAvailable and forwardAvailable enable these buttons
    // once it has some.
    tbBack_->setEnabled(false);
    tbForward_->setEnabled(false);
    wbMain_->setObjectName(QStringLiteral("wbMain"));

    // A main window, not a plain widget: screen readers then take it for a window rather than
    // for a filler between other controls.
    auto* bar = addToolBar(QStringLiteral("Help"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->addWidget(tbClose);
    bar->addSeparator();
    bar->addWidget(tbHome);
    bar->addSeparator();
    bar->addWidget(tbBack_);
    bar->addWidget(tbForward_);
    bar->addSeparator();
    bar->addWidget(cbNavigate_);
    setCentralWidget(wbMain_);

    connect(tbClose, &QToolButton::clicked, this, &TfrmHelp::tbCloseClick);
    connect(tbHome, &QToolButton::clicked, this, &TfrmHelp::tbHomeClick);
    connect(tbBack_, &QToolButton::clicked, this, &TfrmHelp::tbBackClick);
    connect(tbForward_, &QToolButton::clicked, this, &TfrmHelp::tbForwardClick);
    // activated fires whenever the user chooses an item, even the one already chosen, so choosing
    // a page again reopens it.
    connect(cbNavigate_, &QComboBox::activated, this, &TfrmHelp::cbNavigateChange);
    connect(wbMain_, &QTextBrowser::backwardAvailable, tbBack_, &QWidget::setEnabled);
    connect(wbMain_, &QTextBrowser::forwardAvailable, tbForward_, &QWidget::setEnabled);
    // sourceChanged also fires on back and forward, so the title always matches the page being
    // shown.
    connect(wbMain_, &QTextBrowser::sourceChanged, this, &TfrmHelp::wbMainTitleChange);

    // When no screen is known the window keeps the position the system gives it.
    FixWindowSize(*this, QSize(ClientWidth, ClientHeight));
    if (const QScreen* shown = screen()) {
        move(shown->availableGeometry().center() - rect().center());
    }
}

void TfrmHelp::OpenPage(const QString& pageName) {
    wbMain_->setSource(HelpBrowser::PageUrl(pageName));
}

void TfrmHelp::tbCloseClick() {
    close();
}

void TfrmHelp::tbHomeClick() {
    OpenPage(QString::fromLatin1(IndexPage));
}

void TfrmHelp::tbBackClick() {
    wbMain_->backward();
}

void TfrmHelp::tbForwardClick() {
    wbMain_->forward();
}

// The page is read from the item's data, not its caption, so captions can be reworded freely; the
// heading's empty data opens nothing.
void TfrmHelp::cbNavigateChange(int index) {
    const QString page = cbNavigate_->itemData(index).toString();
    if (!page.isEmpty()) {
        OpenPage(page);
    }
}

void TfrmHelp::wbMainTitleChange() {
    setWindowTitle(wbMain_->documentTitle());
}

TfrmHelp* ShowHelp(const QString& pageName, ShellOpener& shell, QWidget* opener) {
    // No parent: the window outlives the one that opened it.
    auto* help = new TfrmHelp(shell);
    // An empty name falls back to the index page.
    help->OpenPage(pageName.isEmpty() ? QString::fromLatin1(TfrmHelp::IndexPage) : pageName);
    QWidget* asking = opener != nullptr ? opener->window() : nullptr;
    if (asking != nullptr && asking->isModal() && asking->windowHandle() != nullptr) {
        // A window the modal dialog stands for is not blocked by it.
        help->winId();
        help->windowHandle()->setTransientParent(asking->windowHandle());
    }
    help->show();
    return help;
}

} // namespace zelmox
