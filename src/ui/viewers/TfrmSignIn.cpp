#include "ui/viewers/TfrmSignIn.h"

#include "core/base/LineText.h"
#include "render/EngineProxy.h"
#include "render/RenderProfile.h"
#include "scan/FetchReasons.h"
#include "settings/SessionFolders.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FieldLabel.h"
#include "ui/common/FixedSizeWindow.h"
#include "ui/viewers/SignInPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace zelmox {

namespace {

constexpr int InitialWidth = 1000;
constexpr int InitialHeight = 740;
// Enough for any address a person reads; a longer one is cut, never shown in full.
constexpr std::size_t ShownAddressCharacters = 2000;
constexpr std::size_t ShownTitleCharacters = 40;

// A page's text for a one-line field: cut, control characters as spaces, nothing that turns the
// line around.
QString OneLine(const QString& text, std::size_t characters) {
    const std::string bytes = text.toStdString();
    return ShowText(ControlsToSpaces(FirstCharacters(bytes, characters)));
}

// The address as the engine reaches it: a look-alike host shows in its encoded form, and a
// password in the address does not show at all.
QString AddressText(const QUrl& address) {
    return OneLine(address.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded),
                   ShownAddressCharacters);
}

} // namespace

QTabBar::ButtonPosition CloseButtonSide(const QTabBar& tabs) {
    return static_cast<QTabBar::ButtonPosition>(
        tabs.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &tabs));
}

TfrmSignIn::TfrmSignIn(QWebEngineProfile* profile, const QUrl& address, QWidget* parent)
    : QDialog(parent), profile_(profile), eAddress_(new QLineEdit), pcPages_(new QTabWidget),
      bDone_(MakePushButton(QStringLiteral("bDone"), QStringLiteral("&Done"))) {
    setObjectName(QStringLiteral("TfrmSignIn"));
    setWindowTitle(QStringLiteral("Sign In"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    eAddress_->setObjectName(QStringLiteral("eAddress"));
    eAddress_->setReadOnly(true);
    pcPages_->setObjectName(QStringLiteral("pcPages"));
    pcPages_->setTabBarAutoHide(true);
    pcPages_->setDocumentMode(true);
    // A pop-up that does not close itself is closed by the user; the sign-in page is not.
    pcPages_->setTabsClosable(true);
    bDone_->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(LabelFor(QStringLiteral("&Address"), eAddress_));
    addressRow->addWidget(eAddress_, 1);
    layout->addLayout(addressRow);
    layout->addWidget(pcPages_, 1);
    auto* buttons = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral(
        "Sign in as on any site, then press Done: the session keeps what the site set."));
    hint->setObjectName(QStringLiteral("lHint"));
    hint->setWordWrap(true);
    buttons->addWidget(hint, 1);
    buttons->addWidget(bDone_);
    layout->addLayout(buttons);

    connect(bDone_, &QPushButton::clicked, this, &QDialog::accept);
    // The page takes the keys while it has the focus, Esc among them: a shortcut comes first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::accept);
    connect(pcPages_, &QTabWidget::currentChanged, this, &TfrmSignIn::ShowAddress);
    connect(pcPages_, &QTabWidget::tabCloseRequested, this, [this](int index) {
        ClosePage(static_cast<QWebEngineView*>(pcPages_->widget(index))->page());
    });

    auto* page = new SignInPage(profile_, QString(), this);
    AddPage(page, QStringLiteral("Sign in"));
    pcPages_->tabBar()->setTabButton(0, CloseButtonSide(*pcPages_->tabBar()), nullptr);
    page->load(address);
    ShowAddress();
    // The user starts by typing into the site's form.
    pcPages_->currentWidget()->setFocus();

    resize(InitialWidth, InitialHeight);
    CentreOnScreen(*this);
}

Result TfrmSignIn::SignIn(const SessionFolders& sessions, const std::string& session,
                          const QUrl& address, const ConnectionSettings& connection,
                          QWidget* parent) {
    const SessionFolders::Opened opened = sessions.Open(session);
    if (!opened.Outcome.Ok) {
        return opened.Outcome;
    }
    const std::optional<QNetworkProxy> proxy = EngineProxyOf(connection);
    if (!proxy) {
        return Result::Failure(ProxyRefusedReason);
    }
    UseEngineProxy(*proxy);
    // Made first, so that it goes last: the engine wants a profile's pages gone before it.
    RenderProfile profile(nullptr, QString::fromStdString(opened.Folder));
    TfrmSignIn window(&profile, address, parent);
    window.setWindowTitle(QStringLiteral("Sign In [%1]")
                              .arg(OneLine(QString::fromStdString(session), LongestSessionName)));
    window.exec();
    return Result::Success();
}

void TfrmSignIn::AddPage(SignInPage* page, const QString& caption) {
    auto* view = new QWebEngineView;
    view->setObjectName(QStringLiteral("wbPage%1").arg(pcPages_->count()));
    page->setParent(view);
    view->setPage(page);
    connect(page, &SignInPage::PopupOpened, this,
            [this](SignInPage* popup) { AddPage(popup, QStringLiteral("Pop-up")); });
    connect(page, &QWebEnginePage::urlChanged, this, [this, view] {
        if (view == ShownView()) {
            ShowAddress();
        }
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, view](const QString& title) {
        const int index = pcPages_->indexOf(view);
        if (index >= 0 && !title.isEmpty()) {
            pcPages_->setTabText(index, LiteralCaption(OneLine(title, ShownTitleCharacters)));
        }
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this, page] { ClosePage(page); });
    connect(page, &SignInPage::PopupLeftItsHost, this, [this, page] { ClosePage(page); });
    pcPages_->setCurrentIndex(pcPages_->addTab(view, caption));
}

void TfrmSignIn::ClosePage(QWebEnginePage* page) {
    // The sign-in page stays until the user is done: a site closing it would empty the window.
    for (int index = 1; index < pcPages_->count(); ++index) {
        auto* view = static_cast<QWebEngineView*>(pcPages_->widget(index));
        if (view->page() == page) {
            pcPages_->removeTab(index);
            view->deleteLater();
            return;
        }
    }
}

QWebEngineView* TfrmSignIn::ShownView() const {
    return static_cast<QWebEngineView*>(pcPages_->currentWidget());
}

SignInPage* TfrmSignIn::ShownPage() const {
    return static_cast<SignInPage*>(ShownView()->page());
}

int TfrmSignIn::PageCount() const {
    return pcPages_->count();
}

void TfrmSignIn::ShowAddress() {
    const QUrl address = pcPages_->count() > 0 ? ShownView()->page()->url() : QUrl();
    // A navigation refused on its way blanks the page's address for a moment: the page is still
    // where the line says.
    if (!address.isEmpty()) {
        eAddress_->setText(AddressText(address));
        eAddress_->setCursorPosition(0);
    }
}

} // namespace zelmox
