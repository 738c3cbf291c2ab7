// Draws the program's pictures: the window header and the icons. Run by
// scripts/draw-artwork.sh; its output under app/ is committed, so a build
// never needs it.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cstdio>

namespace {

const QColor Night(0x16, 0x2a, 0x45);
const QColor Sea(0x1f, 0x6f, 0x8b);
const QColor Ember(0xf2, 0x8c, 0x28);
const QColor Frost(0xe8, 0xf1, 0xf5);

// A 200 x 100 scene: a dusk sky over a stepped landscape of level blocks.
// Only the top 46 rows show in the window, under white captions on the left,
// so that part stays dark and calm there.
QImage header()
{
    QImage image(200, 100, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 200, 100);
    sky.setColorAt(0.0, Night);
    sky.setColorAt(0.55, Sea);
    sky.setColorAt(1.0, Night.darker(130));
    p.fillRect(image.rect(), sky);

    QRadialGradient glow(QPointF(142, 16), 36);
    glow.setColorAt(0.0, QColor(255, 190, 110, 170));
    glow.setColorAt(1.0, QColor(255, 190, 110, 0));
    p.fillRect(image.rect(), glow);
    p.setPen(Qt::NoPen);
    p.setBrush(Ember);
    p.drawEllipse(QPointF(142, 16), 7, 7);

    // Steps of blocks rising to the right, like the levels of a list.
    for (int column = 0; column < 10; ++column) {
        const int x = 112 + column * 9;
        const int height = 6 + column * 3 + (column % 3) * 2;
        for (int y = 46 - height; y < 100; y += 6) {
            const int shade = 60 + (column * 13 + y) % 50;
            p.setBrush(QColor(20 + shade / 3, 70 + shade / 2, 100 + shade));
            p.drawRect(QRectF(x, y, 8, 5));
        }
    }

    // A dotted route across the lower half.
    QPainterPath route(QPointF(0, 88));
    route.cubicTo(QPointF(60, 60), QPointF(110, 98), QPointF(200, 64));
    QPen dots(Frost, 2, Qt::DotLine, Qt::RoundCap);
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    p.drawPath(route);
    return image;
}

// The icon: a list of three rows with an arrow moving a level into it.
QImage icon(int size)
{
    QImage image(size, size, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal u = size / 16.0;

    QLinearGradient background(0, 0, 0, size);
    background.setColorAt(0.0, Sea);
    background.setColorAt(1.0, Night);
    p.fillRect(image.rect(), background);

    p.setPen(Qt::NoPen);
    p.setBrush(Frost);
    for (int row = 0; row < 3; ++row)
        p.drawRect(QRectF(7 * u, (3 + row * 4) * u, 7 * u, 2 * u));

    QPainterPath arrow;
    arrow.moveTo(1.5 * u, 4 * u);
    arrow.lineTo(5.5 * u, 8 * u);
    arrow.lineTo(1.5 * u, 12 * u);
    p.setPen(QPen(Ember, std::max<qreal>(1.5, 2 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <source directory>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = save(header(), out.filePath(QStringLiteral("window/form/images/header.png")));
    for (int size : {16, 32, 48, 64, 128, 256})
        ok = save(icon(size), out.filePath(QStringLiteral("app/icons/vantorel-%1.png").arg(size))) && ok;
    return ok ? 0 : 1;
}
