// The sign-in window against a stand-in site on 127.0.0.1: a form that sets the session's cookie,
// the site's own pop-ups, and what a page may not ask for.
#include "LocalHttpServer.h"
#include "SignInSite.h"
#include "TempDir.h"
#include "render/PageLoad.h"
#include "render/RenderProfile.h"
#include "settings/SessionFolders.h"
#include "ui/viewers/SignInPage.h"
#include "ui/viewers/TfrmSignIn.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

constexpr int WaitMs = 20'000;

// The pages of a site that signs in through pop-ups of its own, and a page that stands for
// another site: the same server under another host name.
class PopupSite {
public:
    PopupSite() {
        http.Page("/login", [] { return "<title>Sign in</title><p>Sign in</p>"; });
        http.Page("/popup", [] { return "<title>Pop-up sign-in</title><p>pop</p>"; });
        http.Server().Get("/elsewhere", [this](const httplib::Request&, httplib::Response& r) {
            ++elsewhereHits;
            r.set_content("<p>another site</p>", "text/html");
        });
        started = http.Start();
    }

    std::string Url(const std::string& path) const { return http.Url(path); }
    std::string OtherSiteUrl(const std::string& path) const {
        return "http://localhost:" + std::to_string(http.Port()) + path;
    }

    LocalHttpServer http;
    bool started = false;
    std::atomic<int> elsewhereHits{0};
};

QUrl Q(const std::string& address) {
    return QUrl(QString::fromStdString(address));
}

// What a script gives back, once the page has run it.
QVariant RunScript(QWebEnginePage* page, const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result->has_value(); }, WaitMs))
        << script.toStdString();
    return result->value_or(QVariant());
}

bool WaitForPath(TfrmSignIn& window, const QString& path) {
    return QTest::qWaitFor([&] { return window.ShownPage()->url().path() == path; }, WaitMs);
}

bool WaitForText(QWebEnginePage* page, const QString& text) {
    return QTest::qWaitFor(
        [&] {
            return RunScript(page, "document.body ? document.body.innerText : ''")
                .toString()
                .contains(text);
        },
        WaitMs);
}

// The page's document as a watch rendered in the profile sees it.
QString Rendered(QWebEngineProfile& profile, const QUrl& address) {
    std::optional<RenderResult> result;
    PageLoad load(profile, address, RenderLimits{});
    QObject::connect(&load, &PageLoad::Ended,
                     [&result](const RenderResult& ended) { result = ended; });
    EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, WaitMs));
    EXPECT_TRUE(result && result->Ok) << (result ? result->Failure.toStdString() : "no result");
    return result ? QString::fromUtf8(result->Content) : QString();
}

class SignInWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site.started); }

    TfrmSignIn& Open(const std::string& path) {
        window = std::make_unique<TfrmSignIn>(&profile, Q(site.Url(path)));
        window->show();
        EXPECT_TRUE(WaitForPath(*window, QString::fromStdString(path)));
        return *window;
    }

    PopupSite site;
    // Declared first, so that it goes last: the engine wants a profile's pages gone before it.
    RenderProfile profile;
    std::unique_ptr<TfrmSignIn> window;
};

TEST_F(SignInWindowTest, SigningInKeepsTheSiteCookieForRendersInTheSession) {
    SignInSite members;
    ASSERT_TRUE(members.Started());
    TempDir dir;
    const SessionFolders sessions(dir.File("sessions"));
    const QUrl member = Q(members.Url("/member"));
    {
        // Made for the render, the folder starts empty: the site does not know the session.
        RenderProfile session(nullptr, QString::fromStdString(sessions.Open("shop").Folder));
        EXPECT_TRUE(Rendered(session, member).contains(SignInSite::SignedOutText));
    }
    bool signedIn = false;
    QTimer::singleShot(0, [&] {
        QPointer<TfrmSignIn> shown = qobject_cast<TfrmSignIn*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(WaitForText(shown->ShownPage(), SignInSite::SignedOutText));
        RunScript(shown->ShownPage(), "document.forms[0].submit(); true");
        signedIn = WaitForText(shown->ShownPage(), SignInSite::MemberText);
        QTest::mouseClick(shown->findChild<QPushButton*>("bDone"), Qt::LeftButton);
    });
    const zelmox::Result done =
        TfrmSignIn::SignIn(sessions, "shop", member, ConnectionSettings{}, nullptr);
    EXPECT_TRUE(done.Ok) << done.Error;
    ASSERT_TRUE(signedIn);

    // The site's cookie had no expiry: the session keeps it all the same.
    RenderProfile session(nullptr, QString::fromStdString(sessions.Open("shop").Folder));
    EXPECT_TRUE(Rendered(session, member).contains(SignInSite::MemberText));
    // Another session is not signed in.
    RenderProfile other(nullptr, QString::fromStdString(sessions.Open("other").Folder));
    EXPECT_FALSE(Rendered(other, member).contains(SignInSite::MemberText));
}

// Done, Esc (with the page holding the keys) and closing the window all end the sign-in, and
// what the site set stays.
TEST_F(SignInWindowTest, EveryWayOutIsDone) {
    TempDir dir;
    const SessionFolders sessions(dir.File("sessions"));
    const std::vector<std::pair<const char*, std::function<void(TfrmSignIn&)>>> ways = {
        {"Done",
         [](TfrmSignIn& shown) {
             QTest::mouseClick(shown.findChild<QPushButton*>("bDone"), Qt::LeftButton);
         }},
        {"Esc", [](TfrmSignIn& shown) { QTest::keyClick(shown.focusWidget(), Qt::Key_Escape); }},
        {"close", [](TfrmSignIn& shown) { shown.close(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        bool left = false;
        QTimer::singleShot(0, [&, leave = leave] {
            QPointer<TfrmSignIn> shown =
                qobject_cast<TfrmSignIn*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(WaitForPath(*shown, "/login"));
            EXPECT_EQ(shown->windowTitle(), "Sign In [shop]");
            leave(*shown);
            left = QTest::qWaitFor([&shown] { return shown == nullptr || !shown->isVisible(); },
                                   WaitMs);
            if (!left && shown != nullptr) {
                shown->reject();
            }
        });
        EXPECT_TRUE(TfrmSignIn::SignIn(sessions, "shop", Q(site.Url("/login")),
                                       ConnectionSettings{}, nullptr)
                        .Ok);
        EXPECT_TRUE(left);
    }
}

TEST_F(SignInWindowTest, RefusedSessionOpensNoWindow) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("sessions"));
    std::filesystem::create_symlink(dir.File("elsewhere"), dir.File("sessions/shop"));
    // Should the window open after all, the test fails instead of waiting for a person.
    QTimer::singleShot(3000, [] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a window opened";
            shown->close();
        }
    });
    const zelmox::Result refused =
        TfrmSignIn::SignIn(SessionFolders(dir.File("sessions")), "shop", Q(site.Url("/login")),
                           ConnectionSettings{}, nullptr);
    EXPECT_FALSE(refused.Ok);
    EXPECT_NE(refused.Error.find("shop"), std::string::npos) << refused.Error;
}

TEST_F(SignInWindowTest, OnlyTheSitesOwnPopupsOpen) {
    Open("/login");
    SignInPage* signIn = window->ShownPage();

    RunScript(
        signIn,
        QString("window.open('%1'); true").arg(Q(site.OtherSiteUrl("/elsewhere")).toString()));
    QTest::qWait(500);
    EXPECT_EQ(window->PageCount(), 1) << "another host";
    EXPECT_EQ(site.elsewhereHits, 0);

    RunScript(signIn, "window.open('/popup'); true");
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->PageCount() == 2; }, WaitMs));
    ASSERT_TRUE(WaitForPath(*window, "/popup"));
    auto* address = window->findChild<QLineEdit*>("eAddress");
    EXPECT_EQ(address->text().toStdString(), site.Url("/popup")) << "the shown page's address";

    // The pop-up closing itself (its sign-in done) leaves the sign-in page.
    RunScript(window->ShownPage(), "window.close(); true");
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->PageCount() == 1; }, WaitMs));
    EXPECT_EQ(window->ShownPage(), signIn);
    EXPECT_EQ(address->text().toStdString(), site.Url("/login"));

    // A pop-up that sets out for another host goes without reaching it.
    RunScript(signIn, "window.open('/popup'); true");
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->PageCount() == 2; }, WaitMs));
    ASSERT_TRUE(WaitForPath(*window, "/popup"));
    RunScript(
        window->ShownPage(),
        QString("location.href = '%1'; true").arg(Q(site.OtherSiteUrl("/elsewhere")).toString()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->PageCount() == 1; }, WaitMs));
    EXPECT_EQ(site.elsewhereHits, 0);

    // The user closes a pop-up that stays; the sign-in page has no close button.
    RunScript(signIn, "window.open('/popup'); true");
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->PageCount() == 2; }, WaitMs));
    QTabBar* tabs = window->findChild<QTabWidget*>("pcPages")->tabBar();
    EXPECT_EQ(tabs->tabButton(0, CloseButtonSide(*tabs)), nullptr);
    ASSERT_NE(tabs->tabButton(1, CloseButtonSide(*tabs)), nullptr);
    QTest::mouseClick(tabs->tabButton(1, CloseButtonSide(*tabs)), Qt::LeftButton);
    EXPECT_EQ(window->PageCount(), 1);

    // The window's own page is never closed by the site.
    RunScript(signIn, "window.close(); true");
    QTest::qWait(300);
    EXPECT_EQ(window->PageCount(), 1);
}

TEST_F(SignInWindowTest, FeatureRequestsAreDenied) {
    Open("/login");
    QWebEnginePage* page = window->ShownPage();
    // Unanswered, a request would stay pending and the script would never hear back.
    RunScript(page, "window.answers = [];"
                    "Notification.requestPermission().then(a => answers.push('notice ' + a));"
                    "navigator.geolocation.getCurrentPosition("
                    "  () => answers.push('location granted'),"
                    "  e => answers.push('location ' + e.code)); true");
    ASSERT_TRUE(
        QTest::qWaitFor([page] { return RunScript(page, "answers.length").toInt() == 2; }, WaitMs));
    const QStringList answers = RunScript(page, "answers").toStringList();
    EXPECT_TRUE(answers.contains("notice denied")) << answers.join(", ").toStdString();
    EXPECT_TRUE(answers.contains("location 1")) << answers.join(", ").toStdString();
}

TEST(SignInPageRule, PopupsStayOnTheOpenersHost) {
    const struct {
        const char* Opener;
        const char* Address;
        bool Opens;
    } cases[] = {
        {"shop.example", "https://shop.example/sign-in", true},
        {"shop.example", "http://SHOP.example:8080/x", true},
        {"shop.example", "https://evil.example/", false},
        {"shop.example", "https://shop.example.evil.example/", false},
        {"shop.example", "about:blank", false},
        {"shop.example", "file:///etc/passwd", false},
        {"shop.example", "javascript:alert(1)", false},
        {"", "https://shop.example/", false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(SignInPage::OpensPopup(each.Opener, QUrl(each.Address)), each.Opens)
            << each.Opener << " " << each.Address;
    }
}

} // namespace
} // namespace zelmox::test
