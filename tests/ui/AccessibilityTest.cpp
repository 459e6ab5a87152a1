/*
 * Checks that the main window, its menus, dialogs and viewers give screen readers usable
 * information: each menu item has a mnemonic of its own, pop-up menus join the program's windows
 * only while shown, tabs report their selection, and buttons and fields take their names from
 * captions and labels. The fixture turns Qt's accessibility on for each test and off afterwards.
 * Its helpers fetch an object's interface, its name, and its place among the application
 * interface's children. Most tests start the main window with CreateAndStart, while the dialog
 * tests build their dialogs directly with the fixture's prompts.
 */
#include "MainWindowFixture.h"
#include "scan/HttpClient.h"
#include "ui/common/Buttons.h"
#include "ui/dialogs/TfrmAddWatch.h"
#include "ui/dialogs/TfrmCustomInterval.h"
#include "ui/dialogs/TfrmImport.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "ui/viewers/TfrmComparison.h"
#include "ui/viewers/TfrmHelp.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSpinBox>
#include <QTabBar>

namespace zelmox::test {
namespace {

class AccessibilityTest : public MainWindowTest {
protected:
    // Screen readers switch the interfaces on; without them Qt makes none.
    AccessibilityTest() { QAccessible::setActive(true); }
    // All window tests share one application object, so switching accessibility off again keeps it
    // from carrying over into later tests.
    ~AccessibilityTest() override { QAccessible::setActive(false); }

    // NameOf and the tests use the result without a null check, so every object passed in must
    // have an interface.
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    static QString NameOf(QObject* object) { return Of(object)->text(QAccessible::Name); }

    // Where the program's interface lists the window, or -1.
    static int ProgramIndexOf(QWidget* window) {
        // The application's interface lists the top-level windows as its children; each child's
        // object is compared with the window, and a window that is not listed gives -1.
        QAccessibleInterface* program = Of(qApp);
        for (int i = 0; i < program->childCount(); ++i) {
            if (program->child(i)->object() == window) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(AccessibilityTest, EveryItemOfTheMenuBarThePopUpAndTheTrayMenuHasAMnemonicOfItsOwn) {
    CreateAndStart();
    // The menu bar itself, the document pop-up and the tray menu come first; the loop below adds
    // the drop-down of each menu bar entry.
    std::vector<QWidget*> menus = {window->menuBar(), window->Views().OpenDocMenu(),
                                   window->Tray().Menu()};
    for (const QAction* top : window->menuBar()->actions()) {
        menus.push_back(top->menu());
    }
    for (QWidget* menu : menus) {
        // Letters are collected per menu, so the same mnemonic in two different menus passes; only
        // a repeat within one menu fails.
        QSet<QString> letters;
        for (const QAction* item : menu->actions()) {
            // The titles of the pop-up menus are labels that cannot be chosen.
            if (item->isSeparator() || (!item->isEnabled() && item->objectName().isEmpty())) {
                continue;
            }
            // QKeySequence::mnemonic takes the letter after a single '&' (for "&Log" it gives
            // Alt+L) and gives an empty sequence when there is none, which the first check
            // reports.
            const QString mnemonic = QKeySequence::mnemonic(item->text()).toString();
            EXPECT_FALSE(mnemonic.isEmpty())
                << menu->objectName().toStdString() << ": " << item->text().toStdString();
            EXPECT_FALSE(letters.contains(mnemonic))
                << menu->objectName().toStdString() << ": " << item->text().toStdString();
            letters << mnemonic;
        }
    }

    // Alt+T opened Tools: L chooses the log window.
    auto* tools = Find<QMenu>("Tools1");
    // The pop-up must be shown and its events processed before the key press can reach it.
    tools->popup(window->mapToGlobal(QPoint(10, 10)));
    ProcessQueuedEvents();
    QSignalSpy chosen(Find<QAction>("LogWindow1"), &QAction::triggered);
    // If the choice opens a modal window, its event loop would keep keyClick from returning; this
    // zero-time timer fires inside that loop and closes the window.
    QTimer::singleShot(0, [] {
        if (QWidget* log = QApplication::activeModalWidget()) {
            log->close();
        }
    });
    // L is typed into the open menu itself, so the menu's own mnemonic handling chooses the item,
    // not an application shortcut.
    QTest::keyClick(tools, Qt::Key_L);
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(AccessibilityTest, APopUpMenuIsAmongTheProgramsWindowsWhileItIsShown) {
    CreateAndStart();
    PutWatches(0, {StoredWatch("/tmp/a")});
    Select(0, 1);
    // Each pop-up is checked the same way: not listed before it pops up, listed while shown, and
    // gone again once hidden.
    for (QMenu* menu : {window->Views().OpenDocMenu(), window->Tray().Menu()}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        EXPECT_EQ(ProgramIndexOf(menu), -1);
        menu->popup(window->mapToGlobal(QPoint(100, 100)));
        ProcessQueuedEvents();
        const int index = ProgramIndexOf(menu);
        ASSERT_GE(index, 0);
        EXPECT_EQ(Of(menu)->role(), QAccessible::PopupMenu);
        // The search by object and indexOfChild must agree, so a screen reader finds the same
        // position from either side.
        EXPECT_EQ(Of(qApp)->indexOfChild(Of(menu)), index);
        // While a pop-up is listed, the main window keeps the first place.
        EXPECT_EQ(ProgramIndexOf(window.get()), 0);
        menu->hide();
        EXPECT_EQ(ProgramIndexOf(menu), -1);
        EXPECT_EQ(Of(qApp)->indexOfChild(Of(menu)), -1);
    }
}

TEST_F(AccessibilityTest, TheTabOfTheShownSectionIsTheSelectedOneAndKeepsItsAmpersand) {
    UseDefaultFile({{"Default", {}}, {"News & Weather", {}}});
    CreateAndStart();
    QTabBar* bar = Tabs()->tabBar();
    // The tab bar shows "&&" so that the ampersand is not taken as a mnemonic, while TabTexts and
    // the accessible name give the section name as stored.
    EXPECT_EQ(bar->tabText(1), "News && Weather");
    EXPECT_EQ(TabTexts(), (QStringList{"Default", "News & Weather"}));
    QAccessibleInterface* list = Of(bar);
    ASSERT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), "Sections");
    ASSERT_GE(list->childCount(), 2);
    // The lambda asks the list again on each call, so the checks after setCurrentIndex read the
    // tabs' current state.
    const auto tab = [list](int index) { return list->child(index); };
    EXPECT_EQ(tab(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(tab(1)->text(QAccessible::Name), "News & Weather");
    EXPECT_EQ(list->indexOfChild(tab(1)), 1);
    EXPECT_TRUE(tab(0)->state().selectable);

    // Showing tab 1 and then tab 0 proves that the selected flag moves in both directions.
    for (const int shown : {1, 0}) {
        SCOPED_TRACE(shown);
        Tabs()->setCurrentIndex(shown);
        EXPECT_TRUE(tab(shown)->state().selected);
        EXPECT_FALSE(tab(1 - shown)->state().selected);
    }
    // A screen reader's "press" shows the section.
    tab(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Tabs()->currentIndex(), 1);
}

// The web views draw through windows that are never shown: a screen reader lists only the
// windows a user sees, never an empty frame per half of the comparison window.
TEST_F(AccessibilityTest, TheComparisonWindowAddsOnlyItselfToTheProgramsWindows) {
    CreateAndStart();
    // The comparison window takes the client by reference; declaring the client first means it is
    // destroyed after the window.
    HttpClient client;
    TfrmComparison comparison(StoredWatch("/tmp/a").Watch, workspace->Snapshots(),
                              workspace->Settings(), client, prompts, window.get());
    comparison.show();
    // Each half's drawing widget is made once its page is under way.
    const auto drawings = [&comparison] {
        int count = 0;
        for (const QWidget* part : comparison.findChildren<QWidget*>()) {
            count += part->inherits("QQuickWidget") && part->isVisible() ? 1 : 0;
        }
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&drawings] { return drawings() == 2; }, 20000));
    ProcessQueuedEvents();
    QAccessibleInterface* program = Of(qApp);
    QStringList windows;
    for (int i = 0; i < program->childCount(); ++i) {
        windows << program->child(i)->text(QAccessible::Name);
    }
    // Only the main window and the comparison window may be listed; the joined names show any
    // extra window in the failure message.
    EXPECT_EQ(windows.size(), 2) << windows.join('|').toStdString();
    EXPECT_GE(ProgramIndexOf(&comparison), 0);
    EXPECT_FALSE(windows.contains(QStringLiteral("Offscreen"))) << windows.join('|').toStdString();
}

TEST_F(AccessibilityTest, TheHelpViewerIsAWindowWhoseButtonsAreNamedByTheirCaptions) {
    // The help viewer is opened with an empty topic; the test only looks at its role and buttons.
    TfrmHelp* help = ShowHelp(QString(), shell);
    EXPECT_EQ(Of(help)->role(), QAccessible::Window);
    const std::pair<const char*, const char*> buttons[] = {
        {"tbClose", "Close"}, {"tbHome", "Home"}, {"tbBack", "Back"}, {"tbForward", "Forward"}};
    for (const auto& [name, caption] : buttons) {
        auto* button = help->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(Of(button)->role(), QAccessible::Button) << name;
        EXPECT_EQ(NameOf(button), caption);
    }
    help->close();
}

TEST_F(AccessibilityTest, DialogFieldsAreNamedByTheirLabels) {
    const TSettings settings = DefaultSettings(paths);
    HttpClient client;
    TfrmAddWatch addWatch(settings, ContentSources{&client}, prompts);
    TfrmCustomInterval interval(prompts);
    // Each label must match exactly, including the parenthesis; a field that cannot be found fails
    // with its label in the message.
    const std::pair<QWidget*, const char*> fields[] = {
        {addWatch.findChild<QLineEdit*>(QStringLiteral("eDescription")), "Description"},
        {addWatch.findChild<QLineEdit*>(QStringLiteral("ePageAddress")),
         "Address (either http:// or file system)"},
        {addWatch.findChild<QLineEdit*>(QStringLiteral("eMustContain")), "Must contain"},
        {interval.findChild<QSpinBox*>(QStringLiteral("seInterval")), "Custom Autoscan Interval"},
    };
    for (const auto& [field, label] : fields) {
        ASSERT_NE(field, nullptr) << label;
        EXPECT_EQ(NameOf(field), label);
    }
}

TEST_F(AccessibilityTest, TheImportListsNameBoxLooksAsReadOnlyAsItIs) {
    TfrmImport import(prompts);
    auto* box = import.findChild<QLineEdit*>(QStringLiteral("eFilename"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(Of(box)->state().readOnly);
    // The read-only box is painted with the window colour instead of the base colour; the next
    // check shows that a plain line edit differs, so this one is not true by default.
    EXPECT_EQ(box->palette().color(QPalette::Base), import.palette().color(QPalette::Window));
    EXPECT_NE(QLineEdit().palette().color(QPalette::Base),
              import.palette().color(QPalette::Window));
}

TEST_F(AccessibilityTest, TheCountPanelsSayWhatTheyCountAndShowTheirWholeFrame) {
    CreateAndStart();
    QWidget* last = Find("StatusPanel3");
    // The last panel's right edge, mapped into window coordinates, must lie left of the window's
    // width, so its frame's right border is drawn.
    EXPECT_LT(last->mapTo(window.get(), QPoint(last->width(), 0)).x(), window->width())
        << "the right border is inside the window";
    const std::pair<const char*, const char*> panels[] = {
        {"StatusPanel1", "Watches in this section"},
        {"StatusPanel2", "Watches in all sections"},
        {"StatusPanel3", "Changed watches"},
    };
    for (const auto& [name, hint] : panels) {
        EXPECT_EQ(Find(name)->toolTip(), hint);
        // The tooltip and the accessible description carry the same text.
        EXPECT_EQ(Of(Find(name))->text(QAccessible::Description), hint);
    }
}

TEST_F(AccessibilityTest, ReturnAndEnterPressAFocusedToolButtonAsSpaceDoes) {
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Presses;
    };
    // Only plain Return, keypad Enter (which Qt reports with KeypadModifier) and Space press the
    // button; with Ctrl or Alt held, the key is left for other uses.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, true},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier, false},
        {"Alt+Enter", Qt::Key_Enter, Qt::AltModifier, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        // A new button for each case keeps a press from one case out of the next case's count.
        std::unique_ptr<QToolButton> button(
            MakeButton(ButtonLook::Captioned(QStringLiteral("tbTry"), QStringLiteral("Try"))));
        QSignalSpy clicked(button.get(), &QToolButton::clicked);
        QTest::keyClick(button.get(), test.Key, test.Modifiers);
        // A pressing key clicks only after showing the press, hence the wait; for the other keys,
        // isDown being false shows that no press was even shown.
        if (test.Presses) {
            // The click is shown as a press before it is made.
            EXPECT_TRUE(QTest::qWaitFor([&clicked] { return clicked.count() > 0; }, 2000));
        } else {
            EXPECT_FALSE(button->isDown());
        }
        // Exactly one click is expected, so a key that is handled twice also fails.
        EXPECT_EQ(clicked.count(), test.Presses ? 1 : 0);
    }
}

} // namespace
} // namespace zelmox::test
