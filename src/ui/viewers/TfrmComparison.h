#pragma once

#include "core/list/Watch.h"
#include "scan/ContentFetch.h"
#include "ui/viewers/DifferenceRequest.h"

#include <QDialog>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <string_view>

class QButtonGroup;
class QComboBox;
class QSplitter;
class QToolButton;
class QVBoxLayout;
class QWebEngineProfile;

namespace zelmox {

class PageView;
class SnapshotSchemeHandler;
class SnapshotStore;
class UserPrompts;
struct TSettings;

// Two versions of one watch side by side. Each half switches between the original, previous and
// current snapshot, any version the history keeps, and the live page, and saves what it shows;
// the right half also opens the word differences of the two.
class TfrmComparison : public QDialog {
    Q_OBJECT

public:
    static constexpr int InitialWidth = 868;
    static constexpr int InitialHeight = 638;
    static constexpr int SplitterWidth = 4;
    static constexpr int NoteMargin = 6;
    static constexpr int RowMargin = 2;
    static constexpr int VersionListCharacters = 12;

    // snapshots holds the watch's versions; settings keeps LastCompareSaveDir; live is where the
    // page comes from as its scans fetch it, for the live version's copy and differences.
    TfrmComparison(const TWatch& watch, SnapshotStore& snapshots, TSettings& settings,
                   ContentSource& live, UserPrompts& prompts, QWidget* parent = nullptr);
    ~TfrmComparison() override;

    // Opens the window for the watch and returns when the user has closed it.
    static void ShowComparison(const TWatch& watch, SnapshotStore& snapshots, TSettings& settings,
                               ContentSource& live, UserPrompts& prompts, QWidget* parent);

    void ShowLeftWindow(const std::string& path);
    void ShowRightWindow(const std::string& path);

    void sbLOriginalClick();
    void sbLBeforeClick();
    void sbLAfterClick();
    void sbLLiveClick();
    void sbROriginalClick();
    void sbRBeforeClick();
    void sbRAfterClick();
    void sbRLiveClick();
    void sbSaveLeftClick();
    void sbSaveRightClick();
    void sbDifferencesClick();
    // Shows kept version `number` (1 the oldest) in a half.
    void ShowLeftVersion(int number);
    void ShowRightVersion(int number);

    const std::string& LeftFile() const { return left_.File; }
    const std::string& RightFile() const { return right_.File; }
    PageView* LeftView() const { return left_.View; }
    PageView* RightView() const { return right_.View; }

signals:
    // A save ended (a live page's is fetched first), with or without a file written.
    void SaveFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Half {
        PageView* View = nullptr;
        QToolButton* Save = nullptr;
        QButtonGroup* Views = nullptr;
        QComboBox* Versions = nullptr;
        std::string File;
        bool Live = false;
    };

    QWidget* BuildHalf(Half& half, QChar side, const QString& saveName, const QString& viewName);
    QComboBox* BuildVersionList(QChar side, QWidget* panel);
    void ShowHistoryProblem(QVBoxLayout* layout);
    std::string SnapshotPath(std::string_view suffix) const;
    // A view button was pressed: the half shows no chosen version any more.
    void ShowSnapshot(Half& half, std::string_view suffix);
    void ShowVersion(Half& half, int number);
    void ShowStep(Half& half, const std::string& path);
    void ShowLive(Half& half);
    void SaveHalf(Half& half);
    void WriteCopy(const QString& target, const std::string& bytes);
    // The version a half shows: its file, the live page fetched, or none for the placeholder.
    void HalfVersion(const Half& half, std::function<void(PageVersion)> done);
    void FormResize();

    TWatch watch_;
    SnapshotStore& versions_;
    // Kept versions are shown and saved from files of their own here.
    QTemporaryDir versionFiles_;
    TSettings& settings_;
    UserPrompts& prompts_;
    ContentSource& live_;
    SnapshotSchemeHandler* snapshots_;
    QWebEngineProfile* profile_;
    QSplitter* splitter_ = nullptr;
    QToolButton* sbDifferences_ = nullptr;
    Half left_;
    Half right_;
};

} // namespace zelmox
