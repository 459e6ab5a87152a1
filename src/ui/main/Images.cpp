/*
 * Turns SVG files in the compiled-in resource bundle into pixmaps and icons. Render paints one
 * file onto a transparent pixmap of a given size, and the status, splash and radar images use it.
 * The radar frames paint a rotated beam and sweep line over the radar picture. InitialiseImages
 * must run before any of these can find their files.
 */
#include "ui/main/Images.h"

#include <QConicalGradient>
#include <QPainter>
#include <QSvgRenderer>

// Q_INIT_RESOURCE must be used outside any namespace, so this wrapper sits at file scope and
// InitialiseImages calls it.
static void InitialiseResources() {
    Q_INIT_RESOURCE(resources);
}

namespace zelmox {

namespace {

constexpr int StatusImageSize = 16;

// The fill comes before painting so the SVG's empty areas stay transparent; a file that fails to
// load leaves the pixmap fully transparent.
QPixmap Render(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// Indexes 7 and 8 have named files; any other index uses its number, so 3 gives "status-3".
QString StatusImageName(int index) {
    switch (index) {
    case ImageFailed:
        return QStringLiteral("status-failed");
    case ImageManual:
        return QStringLiteral("status-manual");
    default:
        return QStringLiteral("status-%1").arg(index);
    }
}

} // namespace

void InitialiseImages() {
    InitialiseResources();
}

QPixmap StatusImage(int index) {
    return Render(":/icons/" + StatusImageName(index) + ".svg",
                  QSize(StatusImageSize, StatusImageSize));
}

QIcon TabChangedImage() {
    return QIcon(QStringLiteral(":/icons/tab-changed.svg"));
}

// Every value other than the two named ones, Idle included, falls back to the idle image.
QIcon TrayImage(TrayIcon::Image image) {
    switch (image) {
    case TrayIcon::AutoScan:
        return QIcon(QStringLiteral(":/icons/tray-auto.svg"));
    case TrayIcon::ChangeDetected:
        return QIcon(QStringLiteral(":/icons/tray-changed.svg"));
    default:
        return QIcon(QStringLiteral(":/icons/tray-idle.svg"));
    }
}

QIcon RadarImage(int frame) {
    constexpr int Size = 64;
    // The screen's centre and radius in the picture's 22-unit drawing.
    constexpr double Scale = Size / 22.0;
    constexpr double CentreX = 13.5;
    constexpr double CentreY = 14.5;
    constexpr double Radius = 6.3;
    constexpr int BeamDegrees = 60;
    QPixmap pixmap = Render(QStringLiteral(":/icons/tray-radar.svg"), QSize(Size, Size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scale maps the 22-unit drawing onto 64 pixels, about 2.9 pixels a unit; the translate then
    // puts the origin at the screen's centre.
    painter.scale(Scale, Scale);
    painter.translate(CentreX, CentreY);
    // Each frame turns the beam by 360/8 = 45 degrees, so frame 2 is rotated 90 degrees clockwise.
    painter.rotate(360.0 * frame / RadarFrameCount);
    const QRectF screen(-Radius, -Radius, 2 * Radius, 2 * Radius);
    // The beam fades behind the sweeping line, which points up in the first frame.
    QConicalGradient beam(QPointF(0, 0), 90);
    beam.setColorAt(0, QColor(0x8c, 0xf0, 0xa0, 200));
    // Over the first 60/360 of the circle the colour fades from alpha 200 to fully transparent.
    beam.setColorAt(BeamDegrees / 360.0, QColor(0x8c, 0xf0, 0xa0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(beam);
    // Angles are in sixteenths of a degree: the pie starts straight up and spans 60 degrees
    // counter-clockwise, trailing behind the clockwise sweep.
    painter.drawPie(screen, 90 * 16, BeamDegrees * 16);
    painter.setPen(QPen(QColor(0xd8, 0xff, 0xe0), 0.9, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, 0), QPointF(0, -Radius));
    // The painter must finish before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QIcon ButtonImage(const QString& name) {
    return QIcon(":/icons/" + name + ".svg");
}

QIcon ProgramImage() {
    return QIcon(QStringLiteral(":/icons/app.svg"));
}

QPixmap SplashPicture() {
    return Render(QStringLiteral(":/icons/splash.svg"), QSize(400, 240));
}

} // namespace zelmox
