/*
 * Builds a whole app on fixture services whose system root is seeded with memory, CPU and power
 * readings. The constructor writes these readings before makeApp or start builds the app. Helpers
 * find Quick items by object name, wait for frames, click, and switch modules; the finders walk
 * childItems, so they see only items already in the tree.
 */
#include "UiFixture.h"

#include "WindowManager.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace nuvrel::test {
namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first. If the open fails, nothing is written and the caller is not
    // told.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

// A laptop battery at 76 % (4550 of 5000 mAh, 312 cycles).
void writeBattery(const QString &root)
{
    const QString battery = root + "/sys/class/power_supply/BAT0/";
    writeFile(battery + "type", "Battery\n");
    writeFile(battery + "capacity", "76\n");
    writeFile(battery + "status", "Discharging\n");
    writeFile(battery + "cycle_count", "312\n");
    writeFile(battery + "charge_full_design", "5000000\n");
    writeFile(battery + "charge_full", "4550000\n");
}

// A 16 GiB machine with about half its memory in use.
void writeSystemReadings(const QString &root)
{
    writeFile(root + "/sys/class/power_supply/AC/type", "Mains\n");
    // Values are in kB: 16777216 kB is 16 GiB in total, and MemAvailable at 8388608 kB is half of
    // it.
    writeFile(root + "/proc/meminfo",
              "MemTotal:       16777216 kB\n"
              "MemFree:         4194304 kB\n"
              "MemAvailable:    8388608 kB\n"
              "Inactive(file):  3145728 kB\n"
              "SReclaimable:    1048576 kB\n");
    writeFile(root + "/proc/stat", "cpu  4000 100 1500 20000 300 0 100 0 0 0\n");
}

} // namespace

UiFixture::UiFixture(Machine machine)
{
    const QString systemRoot = QFile::decodeName(m_platform.systemRoot());
    writeSystemReadings(systemRoot);
    if (machine == Machine::laptop)
        writeBattery(systemRoot);
}

void UiFixture::writeSystemFile(const QString &absolutePath, const QByteArray &content)
{
    writeFile(QFile::decodeName(m_platform.systemRoot()) + absolutePath, content);
}

NuvrelApp &UiFixture::makeApp()
{
    m_app = std::make_unique<NuvrelApp>(m_platform.services());
    return *m_app;
}

QQuickWindow *UiFixture::start()
{
    // makeApp first replaces any earlier app. A false start, or a window that is never exposed,
    // gives null.
    if (!makeApp().start())
        return nullptr;
    QQuickWindow *window = m_app->windows().mainWindow();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == objectName)
            return child;
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *findItem(QQuickWindow *window, const QString &objectName)
{
    return window ? findItem(window->contentItem(), objectName) : nullptr;
}

QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        // A hidden child is skipped together with its whole subtree, so items under a hidden
        // parent are never returned, even if they are visible themselves.
        if (!child->isVisible())
            continue;
        if (child->objectName() == objectName)
            found.append(child);
        found.append(visibleItems(child, objectName));
    }
    return found;
}

bool waitForFrames(QQuickWindow *window, int frames)
{
    // The spy is connected before update(), so a frame swapped right after the request is still
    // counted. Each wait allows 5 s, and a further update keeps frames coming.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    while (swapped.count() < frames) {
        if (!swapped.wait(5000))
            return false;
        window->update();
    }
    return true;
}

void click(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QQuickItem *showModule(QQuickWindow *main, AppState &state, AppModule module)
{
    state.setSelectedModule(module);
    QQuickItem *screen = findItem(main, "moduleScreen")->property("item").value<QQuickItem *>();
    // The screen is read from moduleScreen's item property after the selection changes. It counts
    // as shown only once its opacity and its scale are both back at 1.
    if (screen && !QTest::qWaitFor([screen] { return screen->opacity() == 1.0 && screen->scale() == 1.0; }))
        return nullptr;
    return screen;
}

} // namespace nuvrel::test
