/*
 * Builds the settings dialog: four pages in a stacked widget, chosen by checkable tool buttons in
 * an exclusive group whose ids match the stack indexes. The constructor only builds the controls,
 * and BuildSettingsDisplay copies the values from settings_ into them. Save runs ValuesAreSound,
 * then CustomFolderMade, and only then copies every control back into settings_ and accepts.
 * Cancel rejects without copying anything; the one exception is clearing the document history,
 * which writes to settings_ at once. Text fields go through Edited, so values the user did not
 * touch keep their stored bytes exactly.
 */
#include "ui/dialogs/TfrmSettings.h"

#include "core/base/FolderPath.h"
#include "core/base/Result.h"
#include "settings/Settings.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FieldLabel.h"
#include "ui/common/Ports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zelmox {

namespace {

constexpr int DialogWidth = 450;
constexpr int DialogHeight = 327;
constexpr int LargestPort = 65535;

// One caption per sound row. Rows below TSettings::kSoundCount map to settings_.Sound in this
// order, and the last row is the scan-finished sound.
const char* const SoundLabels[TfrmSettings::SoundRowCount] = {
    "'all text'", "'text between tags'", "'size comparison'",
    "'keywords'", "'visible text'",      "scan finished"};

// What is wrong with a port text, or empty when it is a whole number from 0 to 65535.
QString PortProblem(const QString& text, const QString& field) {
    // The text is trimmed before parsing, so " 8080 " is accepted. "abc", or a number too large
    // for int, fails as not an integer. "70000" parses but fails the range test with the field's
    // name in the message.
    bool isInteger = false;
    const int port = text.trimmed().toInt(&isInteger, 10);
    if (!isInteger) {
        return QStringLiteral("'%1' is not a valid integer value").arg(text);
    }
    if (port < 0 || port > LargestPort) {
        return QStringLiteral("The %1 must be a number from 0 to %2.").arg(field).arg(LargestPort);
    }
    return {};
}

int PortValue(const QString& text) {
    // Text that is not a number gives 0, so this is called only after PortProblem has found
    // nothing wrong.
    return text.trimmed().toInt(nullptr, 10);
}

// What the field holds, as bytes to store: the stored bytes themselves while the text is as shown,
// so that a value that is not UTF-8 (a file name, say) survives the round trip.
std::string Edited(const QLineEdit* field, const std::string& stored) {
    return field->text() == ShowText(stored) ? stored : StoreText(field->text());
}

// This returns the pointer with its own type, so a new control can be named and stored in one
// expression.
template <typename Control> Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLineEdit* MakeField(const char* name) {
    return Named(new QLineEdit, name);
}

QCheckBox* MakeCheckBox(const char* name, const char* caption) {
    return Named(new QCheckBox(QString::fromLatin1(caption)), name);
}

QToolButton* MakePageButton(const char* name, const char* caption, const char* image) {
    auto* button = MakeImageButton(QString::fromLatin1(name), QString::fromLatin1(image),
                                   QString::fromLatin1(caption));
    button->setText(QString::fromLatin1(caption));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    // Being checkable is what lets the exclusive page group show which page is current.
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setMinimumWidth(76);
    return button;
}

// A count from 0 to most, where 0 means no limit.
QSpinBox* MakeLimitBox(const char* name, int most, const char* unit) {
    auto* box = Named(new QSpinBox, name);
    box->setRange(0, most);
    box->setSuffix(QString::fromLatin1(unit));
    // At the minimum, 0, the box shows "no limit" in place of the number and suffix.
    box->setSpecialValueText(QStringLiteral("no limit"));
    return box;
}

QPushButton* MakeButton(const char* name, const char* caption) {
    auto* button = Named(new QPushButton(QString::fromLatin1(caption)), name);
    // Push buttons in a QDialog default to auto-default. Turning it off keeps Enter in a field
    // from pressing Save, Help or the history-clearing button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TfrmSettings::TfrmSettings(TSettings& settings, std::string defaultDataFolder,
                           FolderMaker makeFolder, UserPrompts& prompts, SoundPlayer& sounds,
                           QWidget* parent)
    : QDialog(parent), settings_(settings), makeFolder_(std::move(makeFolder)),
      defaultDataFolder_(std::move(defaultDataFolder)), prompts_(prompts), sounds_(sounds) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(DialogWidth, DialogHeight);

    auto* pageButtons = new QVBoxLayout;
    pages_ = new QButtonGroup(this);
    // Rows are indexed by page number, so their order must match PageGeneral through PageHistory
    // and the order in which the pages are added to the stack below. ShowPage uses one number for
    // both the button and the stack index.
    const char* const pageNames[][3] = {{"sbGeneral", "general", "settings-general"},
                                        {"sbConnection", "connection", "settings-connection"},
                                        {"sbAudio", "audio", "settings-audio"},
                                        {"sbHistory", "history", "settings-history"}};
    for (int page = PageGeneral; page <= PageHistory; ++page) {
        QToolButton* button =
            MakePageButton(pageNames[page][0], pageNames[page][1], pageNames[page][2]);
        pages_->addButton(button, page);
        pageButtons->addWidget(button);
    }
    pageButtons->addStretch();
    pageStack_ = new QStackedWidget;
    pageStack_->addWidget(BuildGeneralPage());
    pageStack_->addWidget(BuildConnectionPage());
    pageStack_->addWidget(BuildAudioPage());
    pageStack_->addWidget(BuildHistoryPage());

    auto* body = new QHBoxLayout;
    body->addLayout(pageButtons);
    body->addWidget(pageStack_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(BuildButtonRow());

    // A click on a page button passes its id, which is also the stack index, to ShowPage.
    connect(pages_, &QButtonGroup::idClicked, this, &TfrmSettings::ShowPage);
    connect(cbCUseProxy_, &QCheckBox::toggled, this, &TfrmSettings::cbCUseProxyClick);
    connect(cbUseCCF_, &QCheckBox::toggled, this, &TfrmSettings::cbUseCCFClick);
    connect(cbPlaySounds_, &QCheckBox::toggled, this, &TfrmSettings::cbPlaySoundsClick);
    connect(sbCCFolder_, &QToolButton::clicked, this, &TfrmSettings::sbCCFolderClick);
    for (int row = 0; row < SoundRowCount; ++row) {
        const SoundRow& sound = soundRows_[static_cast<std::size_t>(row)];
        // Each lambda captures its own row number, so every Play and Choose button acts on the
        // sound field beside it.
        connect(sound.Play, &QToolButton::clicked, this, [this, row] { eSoundPlayClick(row); });
        connect(sound.Choose, &QToolButton::clicked, this, [this, row] { eSoundChooseClick(row); });
    }
    // The dialog always opens on the General page, with its button checked.
    ShowPage(PageGeneral);
}

QWidget* TfrmSettings::BuildGeneralPage() {
    auto* page = Named(new QWidget, "pGeneral");
    cbGAutoscan_ = MakeCheckBox("cbGAutoscan", "Automatically scan after loading");
    cbGAutoSave_ = MakeCheckBox("cbGAutoSave", "Autosave when closing");
    cbAutoDescription_ =
        MakeCheckBox("cbAutoDescription", "Automatically create 'Description' if left blank");
    cbADTitle_ = Named(new QRadioButton(QStringLiteral("Use <title> tag")), "cbADTitle");
    cbADMeta_ = Named(new QRadioButton(QStringLiteral("Use Meta Description")), "cbADMeta");
    descriptionTypes_ = new QButtonGroup(this);
    descriptionTypes_->addButton(cbADTitle_, 1);
    descriptionTypes_->addButton(cbADMeta_, 2);
    cbUseCCF_ = MakeCheckBox("cbUseCCF", "Use a custom cache folder");
    eCCFolder_ = MakeField("eCCFolder");
    eCCFolder_->setAccessibleName(QStringLiteral("custom cache folder"));
    sbCCFolder_ = MakeImageButton(QStringLiteral("sbCCFolder"), QStringLiteral("folder"),
                                  QStringLiteral("choose the cache folder"));
    seFailedScans_ = Named(new QSpinBox, "seFailedScans");
    seFailedScans_->setRange(0, TSettings::MostFailedScansToTell);
    // A value of 0 here means the user is never told about failed scans.
    seFailedScans_->setToolTip(QStringLiteral("0: never"));
    auto* clearHistory = MakeButton("SpeedButton1", "clear opened document history");
    connect(clearHistory, &QPushButton::clicked, this, &TfrmSettings::SpeedButton1Click);
    auto* failedScans = new QHBoxLayout;
    failedScans->addWidget(
        LabelFor(QStringLiteral("Tell me when a page has &failed"), seFailedScans_));
    failedScans->addWidget(seFailedScans_);
    failedScans->addWidget(new QLabel(QStringLiteral("scans in a row")));
    failedScans->addStretch();

    auto* layout = new QGridLayout(page);
    // The narrow first column indents the sub-options under the box that controls them.
    layout->setColumnMinimumWidth(0, 16);
    layout->addWidget(cbGAutoscan_, 0, 0, 1, 3);
    layout->addWidget(cbGAutoSave_, 1, 0, 1, 3);
    layout->addWidget(cbAutoDescription_, 2, 0, 1, 3);
    layout->addWidget(cbADTitle_, 3, 1, 1, 2);
    layout->addWidget(cbADMeta_, 4, 1, 1, 2);
    layout->addWidget(cbUseCCF_, 5, 0, 1, 3);
    layout->addWidget(eCCFolder_, 6, 1);
    layout->addWidget(sbCCFolder_, 6, 2);
    layout->addLayout(failedScans, 7, 0, 1, 3);
    layout->setRowStretch(8, 1);
    layout->addWidget(clearHistory, 9, 0, 1, 3);
    return page;
}

QWidget* TfrmSettings::BuildConnectionPage() {
    auto* page = Named(new QWidget, "pConnection");
    eCHTTPPort_ = MakeField("eCHTTPPort");
    cbCUseProxy_ = MakeCheckBox("cbCUseProxy", "Connect through a proxy");
    cbCBasicAuthentification_ = MakeCheckBox("cbCBasicAuthentification", "Basic Authentification");
    eCUsername_ = MakeField("eCUsername");
    eCPassword_ = MakeField("eCPassword");
    eCServer_ = MakeField("eCServer");
    eCProxyPort_ = MakeField("eCProxyPort");
    seHostPause_ = Named(new QDoubleSpinBox, "seHostPause");
    seHostPause_->setDecimals(1);
    seHostPause_->setSingleStep(0.5);
    // The cap is held in milliseconds but shown in seconds with one decimal: 2500 ms appears as
    // 2.5 s.
    seHostPause_->setRange(0, TSettings::MostHostPauseMs / 1000.0);
    seHostPause_->setSuffix(QStringLiteral(" s"));
    // At 0, the box reads "none".
    seHostPause_->setSpecialValueText(QStringLiteral("none"));

    auto* layout = new QGridLayout(page);
    layout->setColumnMinimumWidth(0, 16);
    layout->addWidget(LabelFor("HTTP Port", eCHTTPPort_), 0, 0, 1, 2);
    layout->addWidget(eCHTTPPort_, 0, 2);
    layout->addWidget(cbCUseProxy_, 1, 0, 1, 3);
    layout->addWidget(cbCBasicAuthentification_, 2, 1, 1, 2);
    int row = 3;
    for (const auto& [caption, field] : {std::pair{"Username", eCUsername_},
                                         {"Password", eCPassword_},
                                         {"Server", eCServer_},
                                         {"Port", eCProxyPort_}}) {
        layout->addWidget(LabelFor(caption, field), row, 1);
        // The post-increment places each proxy field on its own row, 3 to 6, leaving row at 7 for
        // the pause.
        layout->addWidget(field, row++, 2);
    }
    layout->addWidget(
        LabelFor(QStringLiteral("P&ause between requests to one server"), seHostPause_), row, 0, 1,
        2);
    layout->addWidget(seHostPause_, row++, 2);
    layout->setRowStretch(row, 1);
    return page;
}

QWidget* TfrmSettings::BuildAudioPage() {
    auto* page = Named(new QWidget, "pAudio");
    cbPlaySounds_ = MakeCheckBox("cbPlaySounds", "Play sounds to notify of changes");
    auto* layout = new QGridLayout(page);
    layout->addWidget(cbPlaySounds_, 0, 0, 1, 4);
    for (int row = 0; row < SoundRowCount; ++row) {
        const bool finished = row == SoundRowCount - 1;
        const QString number = QString::number(row + 1);
        SoundRow& sound = soundRows_[static_cast<std::size_t>(row)];
        sound.Name = new QLineEdit;
        // The last row is named for the finished sound; the others are numbered from 1.
        sound.Name->setObjectName(finished ? QStringLiteral("eSoundFinished")
                                           : QStringLiteral("eSoundName") + number);
        sound.Play = MakeImageButton(finished ? QStringLiteral("sbSoundFinished")
                                              : QStringLiteral("eSoundPlay") + number,
                                     QStringLiteral("play"), QStringLiteral("play the sound"));
        sound.Choose =
            MakeImageButton(finished ? QStringLiteral("sbChooseSoundFinished")
                                     : QStringLiteral("eSoundChoose") + number,
                            QStringLiteral("folder"), QStringLiteral("choose a sound file"));
        // Each sound uses two grid rows below the checkbox: row 0's label goes on grid row 1 and
        // its controls on row 2; row 1's on rows 3 and 4.
        layout->addWidget(LabelFor(SoundLabels[row], sound.Name), 2 * row + 1, 0, 1, 4);
        layout->addWidget(sound.Name, 2 * row + 2, 0);
        layout->addWidget(sound.Play, 2 * row + 2, 1);
        layout->addWidget(sound.Choose, 2 * row + 2, 2);
    }
    // 2 * SoundRowCount + 1 is the first grid row after the last sound's controls, so the stretch
    // pushes the rows to the top.
    layout->setRowStretch(2 * SoundRowCount + 1, 1);
    return page;
}

QWidget* TfrmSettings::BuildHistoryPage() {
    auto* page = Named(new QWidget, "pHistory");
    seHistoryVersions_ =
        MakeLimitBox("seHistoryVersions", TSettings::MostHistoryVersions, " versions");
    seHistoryDays_ = MakeLimitBox("seHistoryDays", TSettings::MostHistoryDays, " days");
    seHistoryMegabytes_ =
        MakeLimitBox("seHistoryMegabytes", TSettings::MostHistoryMegabytes, " MB");
    auto* layout = new QGridLayout(page);
    int row = 0;
    for (const auto& [caption, box] : {std::pair{"Keep of each page at &most", seHistoryVersions_},
                                       {"Forget versions &older than", seHistoryDays_},
                                       {"Keep in all at mos&t", seHistoryMegabytes_}}) {
        layout->addWidget(LabelFor(QString::fromLatin1(caption), box), row, 0);
        layout->addWidget(box, row++, 1);
    }
    auto* note = new QLabel(
        QStringLiteral("The oldest versions go first. A page's first and latest versions are "
                       "always kept."));
    note->setWordWrap(true);
    layout->addWidget(note, row++, 0, 1, 2);
    layout->setRowStretch(row, 1);
    return page;
}

QLayout* TfrmSettings::BuildButtonRow() {
    auto* help = MakeButton("BitBtn1", "&Help");
    auto* save = MakeButton("bSave", "&Save");
    auto* cancel = MakeButton("bCancel", "&Cancel");
    connect(help, &QPushButton::clicked, this, &TfrmSettings::BitBtn1Click);
    connect(save, &QPushButton::clicked, this, &TfrmSettings::bSaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(help);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    return row;
}

void TfrmSettings::ShowPage(int page) {
    pages_->button(page)->setChecked(true);
    pageStack_->setCurrentIndex(page);
}

std::string TfrmSettings::SoundText(int row) const {
    // Rows below kSoundCount compare against their slot in settings_.Sound and any other row
    // against SoundFinished, so Edited can keep unedited bytes.
    const std::string& stored = row < TSettings::kSoundCount
                                    ? settings_.Sound[static_cast<std::size_t>(row)]
                                    : settings_.SoundFinished;
    return Edited(soundRows_[static_cast<std::size_t>(row)].Name, stored);
}

void TfrmSettings::SetSoundText(int row, const std::string& bytes) {
    soundRows_[static_cast<std::size_t>(row)].Name->setText(ShowText(bytes));
}

void TfrmSettings::BuildSettingsDisplay() {
    eCHTTPPort_->setText(QString::number(settings_.HTTPPort));
    cbCUseProxy_->setChecked(settings_.UseProxySettings);
    cbCBasicAuthentification_->setChecked(settings_.BasicAuthentication);
    eCPassword_->setText(ShowText(settings_.ProxyPassword));
    eCUsername_->setText(ShowText(settings_.ProxyUsername));
    eCServer_->setText(ShowText(settings_.ProxyServer));
    eCProxyPort_->setText(QString::number(settings_.ProxyPort));
    seHostPause_->setValue(settings_.HostPauseMs / 1000.0);
    seHistoryVersions_->setValue(settings_.HistoryMaxVersions);
    seHistoryDays_->setValue(settings_.HistoryMaxDays);
    seHistoryMegabytes_->setValue(settings_.HistoryMaxMegabytes);
    cbGAutoscan_->setChecked(settings_.AutoScanAfterLoad);
    cbGAutoSave_->setChecked(settings_.AutoSave);
    cbAutoDescription_->setChecked(settings_.AutoDescription);
    seFailedScans_->setValue(settings_.FailedScansToTell);
    // Any type but the two known ones checks neither.
    descriptionTypes_->setExclusive(false);
    cbADTitle_->setChecked(settings_.AutoDescriptionType == 1);
    cbADMeta_->setChecked(settings_.AutoDescriptionType == 2);
    descriptionTypes_->setExclusive(true);
    cbPlaySounds_->setChecked(settings_.PlayNotifySounds);
    for (int row = 0; row < TSettings::kSoundCount; ++row) {
        SetSoundText(row, settings_.Sound[static_cast<std::size_t>(row)]);
    }
    cbUseCCF_->setChecked(settings_.UseCCF);
    eCCFolder_->setText(ShowText(settings_.CCF));
    // The finished sound sits in the last row, after the kSoundCount rows filled above.
    SetSoundText(SoundRowCount - 1, settings_.SoundFinished);
    // setChecked emits toggled only on a change, so the handlers are called directly to make the
    // enabled state match even when a box was already in that state.
    cbCUseProxyClick();
    cbUseCCFClick();
    cbPlaySoundsClick();
}

void TfrmSettings::cbCUseProxyClick() {
    const bool use = cbCUseProxy_->isChecked();
    cbCBasicAuthentification_->setEnabled(use);
    for (QLineEdit* field : {eCPassword_, eCUsername_, eCServer_, eCProxyPort_}) {
        field->setEnabled(use);
        // White while in use, the grey of a button face while not; greyed text stays the system's.
        QPalette colours = palette();
        if (use) {
            colours.setColor(QPalette::Base, Qt::white);
            colours.setColor(QPalette::Text, Qt::black);
        } else {
            colours.setColor(QPalette::Base, palette().color(QPalette::Button));
        }
        field->setPalette(colours);
    }
}

void TfrmSettings::cbUseCCFClick() {
    eCCFolder_->setEnabled(cbUseCCF_->isChecked());
    sbCCFolder_->setEnabled(cbUseCCF_->isChecked());
}

void TfrmSettings::cbPlaySoundsClick() {
    for (const SoundRow& sound : soundRows_) {
        for (QWidget* control :
             {static_cast<QWidget*>(sound.Name), static_cast<QWidget*>(sound.Play),
              static_cast<QWidget*>(sound.Choose)}) {
            control->setEnabled(cbPlaySounds_->isChecked());
        }
    }
}

void TfrmSettings::sbCCFolderClick() {
    // The chooser starts at the folder in the box; an empty answer means it was cancelled, and the
    // box keeps its text.
    const QString folder = prompts_.ChooseFolder(eCCFolder_->text());
    if (!folder.isEmpty()) {
        eCCFolder_->setText(folder);
    }
}

void TfrmSettings::eSoundChooseClick(int row) {
    // soundFolder_ remembers the folder of the last chosen sound, so the next chooser opens there.
    const QString file = prompts_.ChooseOpenFile(QStringLiteral("Open"), soundFolder_,
                                                 QStringLiteral("Sound files (*.wav)"));
    if (!file.isEmpty()) {
        soundRows_[static_cast<std::size_t>(row)].Name->setText(file);
        soundFolder_ = QFileInfo(file).absolutePath();
    }
}

void TfrmSettings::eSoundPlayClick(int row) {
    // The field's current text is played, so a sound can be tried before it is saved.
    sounds_.Play(soundRows_[static_cast<std::size_t>(row)].Name->text());
}

void TfrmSettings::SpeedButton1Click() {
    // At once, and for good: Cancel does not bring the history back.
    if (prompts_.AskYesNo(QStringLiteral("Are you sure?"))) {
        settings_.RecentlyCount = 0;
    }
}

void TfrmSettings::BitBtn1Click() {
    // Only the help topic's name is emitted; whoever connects to HelpRequested opens it.
    emit HelpRequested(QStringLiteral("settings.htm"));
}

bool TfrmSettings::ValuesAreSound() {
    struct Check {
        QString Problem;
        int Page;
        QLineEdit* Field;
    };
    const QString noFolder =
        QStringLiteral("Please enter the custom cache folder, or untick \"Use a custom cache "
                       "folder\".");
    // Checks run in this order and stop at the first problem. The proxy port counts only with the
    // proxy on, and an empty folder only with the custom folder ticked: "abc" as the HTTP port
    // shows the Connection page, the message and the port field selected.
    const Check checks[] = {
        {PortProblem(eCHTTPPort_->text(), QStringLiteral("HTTP Port")), PageConnection,
         eCHTTPPort_},
        {cbCUseProxy_->isChecked() ? PortProblem(eCProxyPort_->text(), QStringLiteral("proxy Port"))
                                   : QString(),
         PageConnection, eCProxyPort_},
        {cbUseCCF_->isChecked() && eCCFolder_->text().trimmed().isEmpty() ? noFolder : QString(),
         PageGeneral, eCCFolder_},
    };
    for (const Check& check : checks) {
        if (!check.Problem.isEmpty()) {
            ShowPage(check.Page);
            prompts_.Error(check.Problem);
            check.Field->setFocus();
            check.Field->selectAll();
            return false;
        }
    }
    return true;
}

void TfrmSettings::bSaveClick() {
    // Nothing is copied until every value can be: a half-saved dialog would leave the settings
    // half old and half new.
    if (!ValuesAreSound() || !CustomFolderMade()) {
        return;
    }
    settings_.HTTPPort = PortValue(eCHTTPPort_->text());
    settings_.UseProxySettings = cbCUseProxy_->isChecked();
    settings_.BasicAuthentication = cbCBasicAuthentification_->isChecked();
    settings_.ProxyPassword = Edited(eCPassword_, settings_.ProxyPassword);
    settings_.ProxyUsername = Edited(eCUsername_, settings_.ProxyUsername);
    settings_.ProxyServer = Edited(eCServer_, settings_.ProxyServer);
    // Without a proxy its port is not checked; one that is no port keeps the stored value.
    if (PortProblem(eCProxyPort_->text(), {}).isEmpty()) {
        settings_.ProxyPort = PortValue(eCProxyPort_->text());
    }
    // The seconds go back to whole milliseconds, rounded: 2.5 s is stored as 2500.
    settings_.HostPauseMs = static_cast<std::int32_t>(std::lround(seHostPause_->value() * 1000));
    settings_.HistoryMaxVersions = seHistoryVersions_->value();
    settings_.HistoryMaxDays = seHistoryDays_->value();
    settings_.HistoryMaxMegabytes = seHistoryMegabytes_->value();
    settings_.AutoScanAfterLoad = cbGAutoscan_->isChecked();
    settings_.AutoSave = cbGAutoSave_->isChecked();
    settings_.AutoDescription = cbAutoDescription_->isChecked();
    // Any state but the title choice stores 2, including neither button checked.
    settings_.AutoDescriptionType = cbADTitle_->isChecked() ? 1 : 2;
    // Every control is read here, including ones that are disabled, so their values are saved
    // whether or not the boxes that control them are ticked.
    settings_.FailedScansToTell = seFailedScans_->value();
    settings_.PlayNotifySounds = cbPlaySounds_->isChecked();
    for (int row = 0; row < TSettings::kSoundCount; ++row) {
        settings_.Sound[static_cast<std::size_t>(row)] = SoundText(row);
    }
    settings_.SoundFinished = SoundText(SoundRowCount - 1);
    settings_.UseCCF = cbUseCCF_->isChecked();
    if (settings_.UseCCF) {
        settings_.CCF = EditedCustomFolder();
        // The box is refilled with the folder as stored after AsFolder, so it shows what was
        // saved.
        eCCFolder_->setText(ShowText(settings_.CCF));
    } else {
        // When the custom folder is off, CCF holds the default data folder.
        settings_.CCF = defaultDataFolder_;
    }
    accept();
}

std::string TfrmSettings::EditedCustomFolder() const {
    return AsFolder(Edited(eCCFolder_, settings_.CCF));
}

// A folder that does not exist would lose the versions of every change found: it is made now, or
// refused while the user is there to choose another.
bool TfrmSettings::CustomFolderMade() {
    // Save calls this only after ValuesAreSound, so a ticked box never reaches makeFolder_ with an
    // empty folder.
    if (!cbUseCCF_->isChecked()) {
        return true;
    }
    // makeFolder_ is the function passed to the constructor. Its Result carries Ok, and its Error
    // text is stored bytes, decoded for the message.
    const Result made = makeFolder_(EditedCustomFolder());
    if (!made.Ok) {
        ShowPage(PageGeneral);
        prompts_.Error(ShowText(made.Error));
        eCCFolder_->setFocus();
        eCCFolder_->selectAll();
    }
    return made.Ok;
}

} // namespace zelmox
