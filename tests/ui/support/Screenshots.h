#pragma once

#include <QQuickWindow>
#include <QString>

namespace nuvrel::test {

// Where the tests leave their screenshots (build/screenshots).
QString screenshotFolder();
// Waits for the window to draw, checks that the render is not blank and
// saves it as name.png in screenshotFolder(). Fails the calling test when
// any of that goes wrong.
void saveScreenshot(QQuickWindow *window, const QString &name);

} // namespace nuvrel::test
