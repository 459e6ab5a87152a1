/*
 * A frameless About dialog of fixed size, with every control placed at fixed pixel positions. The
 * constructor builds the controls and draws the cube's first frame. Each show centres the box on
 * its owner, fills in the version and system texts and starts the timer. Each tick steps the cube
 * and redraws its picture into image3_, and hiding the box stops the timer, so the cube pauses
 * rather than starting over. paintEvent draws the white ground, the coloured band and its strips,
 * and a one-pixel grey border.
 */
#include "ui/viewers/TfrmAbout.h"

#include "core/base/SystemText.h"
#include "ui/common/Buttons.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/viewers/MakerSite.h"

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace zelmox {

namespace {

const QColor BandColour(218, 254, 251);
const QColor StripColour(236, 255, 254);
const QColor TextColour(2, 79, 73);
const QColor LineColour(3, 107, 100);
const QColor FrameColour(192, 192, 192);

constexpr int TextLeft = 8;
// Right of this the cube turns; longer texts wrap before it.
constexpr int TextWidth = 288;

// Labels get a fixed width but no height; showEvent calls adjustSize once the text is set, so
// wrapped text gets the rows it needs.
QLabel* MakeLabel(QWidget* parent, const QString& name, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TextColour);
    label->setPalette(palette);
    label->move(TextLeft, top);
    label->setFixedWidth(TextWidth);
    return label;
}

QToolButton* MakePlacedButton(QWidget* parent, const QString& name, const QString& caption,
                              const QRect& geometry) {
    // No layout is used, so each button is placed by absolute geometry within the fixed client
    // area.
    QToolButton* button = MakeButton(ButtonLook::Captioned(name, caption), parent);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TfrmAbout::TfrmAbout(const QString& versionText, ShellOpener& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), versionText_(versionText),
      shell_(shell), timer1_(this) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // The size must match the coordinates paintEvent draws at, and the border in particular.
    setFixedSize(ClientWidth, ClientHeight);
    // The box is laid out to the pixel for a small face; a condensed one keeps the texts within
    // their places where Tahoma is missing.
    QFont small;
    small.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")});
    small.setPointSize(8);
    setFont(small);
    BuildControls();
    timer1_.setObjectName(QStringLiteral("Timer1"));
    timer1_.setInterval(TimerIntervalMs);
    connect(&timer1_, &QTimer::timeout, this, &TfrmAbout::Timer1Timer);
    // The cube gets a picture before the first tick, because the timer only starts in showEvent.
    ShowPicture();
}

void TfrmAbout::BuildControls() {
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    // The logo is rendered at exactly the label's size, so it is not scaled a second time.
    logo->setGeometry(60, 8, 307, 98);
    logo->setPixmap(QIcon(QStringLiteral(":/icons/about-logo.svg")).pixmap(307, 98));

    MakeLabel(this, QStringLiteral("lText"), 126)
        ->setText(QStringLiteral("Watches web pages and files for you."));
    lVersion_ = MakeLabel(this, QStringLiteral("lVersion"), 146);
    lSystem_ = MakeLabel(this, QStringLiteral("lSystem"), 162);

    image3_ = new QLabel(this);
    image3_->setObjectName(QStringLiteral("Image3"));
    // At x 302 the cube sits just right of where the texts end (8 + 288 = 296).
    image3_->setGeometry(302, 128, CubePicture::Size, CubePicture::Size);

    const QString email = MakerEmail();
    QToolButton* sbEmail =
        MakePlacedButton(this, QStringLiteral("sbEmail"), email, {8, 264, 185, 22});
    sbEmail->setIcon(QIcon(QStringLiteral(":/icons/email.svg")));
    sbEmail->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QToolButton* sbWebsite =
        MakePlacedButton(this, QStringLiteral("sbWebsite"),
                         QStringLiteral("click here for the Zelmox website"), {8, 288, 185, 22});
    QToolButton* sbClose = MakePlacedButton(this, QStringLiteral("sbClose"),
                                            QStringLiteral("&Close"), {348, 276, 73, 33});

    connect(sbEmail, &QToolButton::clicked, this,
            [this, email] { shell_.RunProgram(QStringLiteral("mailto:") + email); });
    connect(sbWebsite, &QToolButton::clicked, this,
            [this] { shell_.RunProgram(MakerPage(QStringLiteral("/zelmox/index.htm"))); });
    connect(sbClose, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QWidget* owner = parentWidget()) {
        // The box is centred on its owner. An owner centred at (500, 400) and a 428x316 box whose
        // rect centre is (213, 157) give move(287, 243).
        move(owner->frameGeometry().center() - rect().center());
    }
    lVersion_->setText(versionText_);
    // The texts are set again on every show and then resized, so the labels keep up with what they
    // hold.
    lSystem_->setText(ShowText(SystemText(RunningSystem())));
    for (QLabel* label : {lVersion_, lSystem_}) {
        label->adjustSize();
    }
    // The cube resumes from its current state in cube_.
    timer1_.start();
}

void TfrmAbout::hideEvent(QHideEvent* event) {
    // The timer is stopped before the base class hides the box, so no tick redraws a hidden
    // picture.
    timer1_.stop();
    QDialog::hideEvent(event);
}

void TfrmAbout::Timer1Timer() {
    cube_.Step();
    ShowPicture();
}

void TfrmAbout::ShowPicture() {
    // The whole picture is rebuilt each tick: the band colour first, then each set point of the
    // cube in the line colour.
    QImage image(CubePicture::Size, CubePicture::Size, QImage::Format_RGB32);
    image.fill(BandColour);
    const QRgb line = LineColour.rgb();
    for (int y = 0; y < CubePicture::Size; ++y) {
        for (int x = 0; x < CubePicture::Size; ++x) {
            if (cube_.Picture().IsSet(x, y)) {
                image.setPixel(x, y, line);
            }
        }
    }
    image3_->setPixmap(QPixmap::fromImage(image));
}

void TfrmAbout::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The band covers x 2 to 425 and y 112 to 248.
    painter.fillRect(2, 112, 424, 137, BandColour);
    // The strips lie over the band's edges and frame it above and below.
    painter.fillRect(2, 110, 424, 8, StripColour);
    painter.fillRect(2, 250, 424, 8, StripColour);
    painter.setPen(FrameColour);
    // Width minus one and height minus one keep the outline on the last column and row inside the
    // widget, that is x 0 to 427 and y 0 to 315.
    painter.drawRect(0, 0, ClientWidth - 1, ClientHeight - 1);
}

} // namespace zelmox
