#pragma once

#include "scan/HttpClient.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelmox {

// "New version check": asks the maker's web server for the latest release and compares it with
// the installed one. The server is asked in the background, so the window paints and can be
// closed while it waits; it has its own HTTP client, which always connects directly.
class TfrmCheckVersion : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 374;
    static constexpr int OpeningHeight = 226;
    static constexpr int FoldedHeight = 224;
    static constexpr int UnfoldedHeight = 455;
    static constexpr const char* VersionFileName = "zelmox.dat";

    // Asks the server at host (a name, with ":port" if need be) about the installed release.
    TfrmCheckVersion(const QString& host, const QString& installedDate,
                     const QString& installedVersion, QWidget* parent = nullptr);

    void bHistoryClick();
    // True while a request to the server is under way.
    bool IsChecking() const { return !pending_.isNull(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using ReplyHandler = void (TfrmCheckVersion::*)(const FetchResult& reply);

    void BuildControls();
    QLabel* AddLabel(const QString& name, const QString& caption, int left, int top);
    void FormShow();
    // Asks for the file at path, read up to maxBytes; a longer reply is a failure.
    void Fetch(const QString& path, qint64 maxBytes, ReplyHandler handler);
    void VersionArrived(const FetchResult& reply);
    void HistoryArrived(const FetchResult& reply);
    void ShowFailure();

    QString host_;
    HttpClient client_;
    QPointer<ContentFetch> pending_;
    bool unfolded_ = false;

    QLabel* lIVDate_ = nullptr;
    QLabel* lIVVersion_ = nullptr;
    QLabel* lLADate_ = nullptr;
    QLabel* lLAVersion_ = nullptr;
    QLabel* lWhat_ = nullptr;
    QPushButton* bHistory_ = nullptr;
    QPlainTextEdit* mHistory_ = nullptr;
};

} // namespace zelmox
