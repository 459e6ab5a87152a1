#include "render/SchemeGuard.h"

#include "TempDir.h"
#include "render/RenderProfile.h"

#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <memory>

namespace zelmox::test {
namespace {

// Only the web's own schemes and those a page makes for itself pass, in whatever case the page
// writes them; near misses of an allowed name are other schemes.
TEST(SchemeGuardTest, AllowsOnlyWebAndPageMadeSchemes) {
    const struct {
        const char* scheme;
        bool allowed;
    } cases[] = {
        {"http", true},         {"https", true},
        {"HTTPS", true},        {"Http", true},
        {"data", true},         {"DATA", true},
        {"blob", true},         {"about", true},
        {"file", false},        {"FILE", false},
        {"File", false},        {"filesystem", false},
        {"chrome", false},      {"chrome-extension", false},
        {"qrc", false},         {"QRC", false},
        {"ftp", false},         {"javascript", false},
        {"view-source", false}, {"ws", false},
        {"wss", false},         {"", false},
        {"htt", false},         {"httpss", false},
        {"https:", false},      {" http", false},
        {"http\n", false},      {"datax", false},
        {"about-blank", false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.scheme);
        EXPECT_EQ(SchemeGuard::Allows(QString::fromLatin1(each.scheme)), each.allowed);
    }
}

// A page of the renderer's profile asked straight for a local file gets nothing of it: the guard,
// not the page's origin, is what stands between the two here.
TEST(SchemeGuardTest, ProfileLoadsNoLocalFile) {
    const TempDir folder;
    const QString secret = QStringLiteral("local secret c41e");
    WriteFile(folder.File("secret.html"), "<p>" + secret.toStdString() + "</p>");

    RenderProfile profile;
    // Declared after the profile, so that it goes first, as the engine wants.
    const auto page = std::make_unique<QWebEnginePage>(&profile);
    bool finished = false;
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) {
        finished = true;
        loaded = ok;
    });
    page->load(QUrl::fromLocalFile(QString::fromStdString(folder.File("secret.html"))));
    ASSERT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 30'000));

    bool read = false;
    QString html;
    page->toHtml([&](const QString& document) {
        html = document;
        read = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&read] { return read; }, 30'000));
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(html.contains(secret)) << html.toStdString();
}

} // namespace
} // namespace zelmox::test
