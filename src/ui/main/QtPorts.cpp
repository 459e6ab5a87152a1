/*
 * Qt implementations of the ports. Message boxes and file dialogs serve the prompts. The sound
 * player blocks in a local event loop until a wave file stops or a time limit passes. The shell
 * opener goes through QDesktopServices. The tray icon switches between a still image and an
 * animated radar. Every prompt's text passes through Shown.
 */
#include "ui/main/QtPorts.h"

#include "core/base/WaveLength.h"
#include "ui/common/AddressUrl.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FixedSizeWindow.h"
#include "ui/dialogs/TfChooseDir.h"
#include "ui/main/Images.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <climits>
#include <optional>

namespace zelmox {

namespace {

const QString MessageCaption = QStringLiteral("Zelmox");

// Message texts break their lines with carriage returns. A line may carry a path or a name from
// a hand-edited file, of any length: a box lays out every character of it, so each line is cut to
// what a message shows.
QString Shown(const QString& text) {
    // Carriage returns become newlines first, so both break lines; "a\rb" becomes two lines, each
    // cut on its own.
    QStringList lines = QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')).split('\n');
    for (QString& line : lines) {
        line = ShortenedName(line);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void QtUserPrompts::Error(const QString& text) {
    QMessageBox::critical(parent_, MessageCaption, Shown(text));
}

void QtUserPrompts::Warning(const QString& text) {
    QMessageBox::warning(parent_, MessageCaption, Shown(text));
}

void QtUserPrompts::Information(const QString& text) {
    QMessageBox::information(parent_, MessageCaption, Shown(text));
}

bool QtUserPrompts::AskYesNo(const QString& text) {
    // No is the default button, so Enter declines.
    return QMessageBox::warning(parent_, MessageCaption, Shown(text),
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

UserPrompts::Answer QtUserPrompts::AskYesNoCancel(const QString& text) {
    // Yes is the default. Any result other than Yes or No, such as closing the box, counts as
    // Cancel.
    switch (QMessageBox::warning(parent_, MessageCaption, Shown(text),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                 QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtUserPrompts::AskText(const QString& caption, const QString& prompt,
                               const QString& initial) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    // The width is at least the size hint and wide enough for the caption.
    dialog.resize(std::max(dialog.sizeHint().width(), WidthShowingCaption(dialog, caption)),
                  dialog.sizeHint().height());
    // Cancel gives an empty string, just as an emptied field does.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtUserPrompts::ChooseOpenFile(const QString& title, const QString& folder,
                                      const QString& filter) {
    QFileDialog dialog(parent_, title, folder, filter);
    dialog.setObjectName(QStringLiteral("odMain"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // An empty result means the user cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString QtUserPrompts::ChooseSaveFile(const QString& title, const QString& folder,
                                      const QString& filter, const QString& defaultSuffix) {
    // Both save choosers share SaveChooser and differ only in whether Qt asks before replacing an
    // existing file.
    return SaveChooser(title, folder, filter, defaultSuffix, false);
}

QString QtUserPrompts::ChooseSaveFileAskingToReplace(const QString& title, const QString& folder,
                                                     const QString& filter,
                                                     const QString& defaultSuffix) {
    return SaveChooser(title, folder, filter, defaultSuffix, true);
}

QString QtUserPrompts::ChooseFolder(const QString& folder) {
    return TfChooseDir::Execute(folder, parent_);
}

QString QtUserPrompts::SaveChooser(const QString& title, const QString& folder,
                                   const QString& filter, const QString& defaultSuffix,
                                   bool askToReplace) {
    QFileDialog dialog(parent_, title, folder, filter);
    dialog.setObjectName(QStringLiteral("sdMain"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added when the typed name has none.
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !askToReplace);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void QtSoundPlayer::Play(const QString& file) {
    // A length is needed for the time limit. An empty name, or a file whose length cannot be read,
    // plays the alert instead.
    const std::optional<std::int64_t> length =
        file.isEmpty() ? std::nullopt : WaveLengthMs(QFile::encodeName(file).toStdString());
    if (!length) {
        alert_();
        return;
    }
    // Everything here is local: the loop keeps the call blocked until the sound ends, fails or
    // times out.
    QSoundEffect effect;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The wait ends when playing goes from on to off.
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&effect, &loop] {
        if (!effect.isPlaying()) {
            loop.quit();
        }
    });
    // The sound plays only once its status is Ready, and an error plays the alert instead. The
    // handlers are connected before setSource so no status change is missed.
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [this, &effect, &loop] {
        if (effect.status() == QSoundEffect::Error) {
            alert_();
            loop.quit();
        } else if (effect.status() == QSoundEffect::Ready) {
            effect.play();
        }
    });
    effect.setSource(QUrl::fromLocalFile(file));
    // QTimer takes an int, so the wave length plus the margin is capped at INT_MAX. A 1500 ms wave
    // with a 500 ms margin stops waiting after 2000 ms.
    limit.start(static_cast<int>(std::min<std::int64_t>(*length + marginMs_, INT_MAX)));
    // User input waits until the sound ends, while timers and other events keep running.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void QtShellOpener::RunProgram(const QString& target) {
    // AddressUrl turns the target text into the URL that is opened.
    QDesktopServices::openUrl(AddressUrl(target));
}

QtTrayIcon::QtTrayIcon(QMenu* menu, std::function<void()> activated, QObject* parent)
    : QObject(parent), icon_(new QSystemTrayIcon(this)), radarTimer_(new QTimer(this)) {
    // All radar frames are rendered once here, not on every tick.
    for (int frame = 0; frame < RadarFrameCount; ++frame) {
        radarFrames_ << RadarImage(frame);
    }
    radarTimer_->setInterval(RadarFrameMs);
    connect(radarTimer_, &QTimer::timeout, this, [this] {
        // The frame number wraps after the last frame, so the animation loops.
        radarFrame_ = (radarFrame_ + 1) % RadarFrameCount;
        icon_->setIcon(radarFrames_[radarFrame_]);
    });
    icon_->setContextMenu(menu);
    icon_->setIcon(TrayImage(Idle));
    connect(icon_, &QSystemTrayIcon::activated, this,
            [activated = std::move(activated)](QSystemTrayIcon::ActivationReason reason) {
                // Only a double-click calls back; the context menu is left to Qt.
                if (reason == QSystemTrayIcon::DoubleClick) {
                    activated();
                }
            });
    // Without a system tray the icon is never shown.
    if (IsAvailable()) {
        icon_->show();
    }
}

bool QtTrayIcon::IsAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::SetImage(Image image) {
    // The image is kept even while the radar runs, so stopping the radar shows the latest one.
    image_ = image;
    if (!radarTimer_->isActive()) {
        icon_->setIcon(TrayImage(image));
    }
}

void QtTrayIcon::SetRadar(bool running) {
    // A call that asks for the current state does nothing, so a running animation is not reset to
    // frame 0.
    if (running == radarTimer_->isActive()) {
        return;
    }
    if (running) {
        radarFrame_ = 0;
        icon_->setIcon(radarFrames_[0]);
        radarTimer_->start();
    } else {
        radarTimer_->stop();
        icon_->setIcon(TrayImage(image_));
    }
}

void QtTrayIcon::SetHint(const QString& hint) {
    icon_->setToolTip(hint);
}

void QtTrayIcon::ShowBalloon(const QString& title, const QString& text, int milliseconds) {
    // Without a system tray the balloon is dropped.
    if (IsAvailable()) {
        icon_->showMessage(title, text, QSystemTrayIcon::Information, milliseconds);
    }
}

} // namespace zelmox
