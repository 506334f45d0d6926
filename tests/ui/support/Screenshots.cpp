/*
 * Saves window renders as PNG files in a folder set by the build. A render is refused when its
 * sampled pixels hold fewer than 40 distinct colours.
 */
#include "support/Screenshots.h"

#include "support/UiFixture.h"

#include <QImage>
#include <QSet>
#include <QtTest>

namespace nuvrel::test {

namespace {

// A render with almost no distinct colours is blank (or a flat background).
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    // Only every second row and column is sampled, a quarter of the pixels. The ARGB32 conversion
    // in saveScreenshot lets each scan line be read as QRgb.
    for (int y = 0; y < image.height(); y += 2) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

} // namespace

QString screenshotFolder()
{
    return QStringLiteral(NUVREL_SCREENSHOT_DIR);
}

void saveScreenshot(QQuickWindow *window, const QString &name)
{
    QVERIFY(waitForFrames(window));
    const QImage image = window->grabWindow().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    QVERIFY2(distinctColours(image) >= 40, qPrintable(name + " looks blank"));
    QVERIFY(image.save(screenshotFolder() + "/" + name + ".png"));
}

} // namespace nuvrel::test
