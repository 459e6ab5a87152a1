// Paths and names of any length in message boxes: cut in the middle to what a box can show.
#include "ui/common/DisplayText.h"
#include "ui/main/QtPorts.h"

#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

const QString Ellipsis(QChar(0x2026));

TEST(MessageTextTest, NamesOverTheLongestAreCutInTheMiddleBetweenCharacters) {
    const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");
    const struct {
        QString name;
        QString shortened; // empty: as it is
    } cases[] = {
        {"", ""},
        {QString(500, 'a'), ""},
        {QString(250, 'a') + QString(251, 'b'), QString(249, 'a') + Ellipsis + QString(250, 'b')},
        // A half of a surrogate pair would stand at either cut: each stays whole, or goes.
        {emoji.repeated(600) + "z", emoji.repeated(124) + Ellipsis + emoji.repeated(124) + "z"},
    };
    for (const auto& c : cases) {
        const QString expected = c.shortened.isEmpty() ? c.name : c.shortened;
        const QString shortened = ShortenedName(c.name);
        EXPECT_EQ(shortened, expected) << c.name.size();
        EXPECT_LE(shortened.size(), LongestShownName);
    }
}

TEST(MessageTextTest, EveryLineOfAMessageBoxIsCutToWhatABoxShows) {
    const QString path = "/srv/" + QString(100'000, 'x') + "/list.zelmox";
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });

    QtUserPrompts(nullptr).Error("Could not save \"" + path + "\".\r\rDisk full.");

    const QStringList lines = shown.split('\n');
    ASSERT_EQ(lines.size(), 3) << shown.size();
    EXPECT_EQ(lines[0].size(), LongestShownName);
    EXPECT_TRUE(lines[0].startsWith("Could not save \"/srv/xxx"));
    EXPECT_TRUE(lines[0].endsWith("xxx/list.zelmox\"."));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Disk full.");
}

} // namespace
} // namespace zelmox::test
