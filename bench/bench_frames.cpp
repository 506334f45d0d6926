// Frame times of the long lists, offscreen (bench/frame-bench.sh runs every case):
//   bench_frames CASE [COUNT] [--size WIDTHxHEIGHT] [--frames MAX]
// CASE is smart-care, cleanup (COUNT findings in seven categories, default
// 10,000), large-files, photos or duplicates (COUNT files, default 100,000;
// the duplicates in groups of two; the photos real pictures, so that the
// tiles load thumbnails as they pass). The real screen loads the fixture through
// AppState, as a scan would leave it, then the list scrolls from top to end,
// a page per frame (more when the list would need over MAX frames, default
// 5,000). Each frame is timed from the scroll to the rendered image: polish
// (delegates made and released), sync and render, plus the deletion of the
// delegates that left. The figures: frames, median, 95th percentile and
// maximum in ms (wall clock, and the interface thread's own processor time,
// which a busy machine does not inflate), the median of a frame drawn again with no change (the
// renderer's own share), the time to show the loaded list and, for the
// findings, to tick them all, and the peak resident memory (VmHWM) before
// and after.

#include "support/UiFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <time.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(NuvrelPlugin)

using namespace nuvrel;
using namespace nuvrel::test;

namespace {

using Category = CleanableItem::Category;

struct Case
{
    QString name;
    int defaultCount;
    AppModule module;
    int clutterTab; // -1 outside My Clutter
    QString listName;
};

const QList<Case> &cases()
{
    static const QList<Case> all{
        {"smart-care", 10'000, AppModule::smartCare, -1, "findingsList"},
        {"cleanup", 10'000, AppModule::cleanup, -1, "findingsList"},
        {"large-files", 100'000, AppModule::myClutter, 0, "largeFilesList"},
        {"photos", 100'000, AppModule::myClutter, 1, "photoGrid"},
        {"duplicates", 100'000, AppModule::myClutter, 2, "duplicateGroups"},
    };
    return all;
}

CleanableItem item(int i, Category category, const QString &name, const QString &folder)
{
    CleanableItem result;
    result.name = name;
    result.path = (folder + '/' + name).toUtf8();
    // Sizes from 4 KB to about 4 GB, spread without order.
    result.size = 4096 + (qint64(i) * 2'654'435'761LL) % 4'000'000'000LL;
    result.category = category;
    result.isSelected = i % 3 != 0;
    result.safetyLevel = CleanableItem::SafetyLevel(i % 3);
    return result;
}

ScanResults resultsOf(QList<CleanableItem> items)
{
    ScanResults results;
    for (const CleanableItem &each : items)
        results.totalSize += each.size;
    results.itemCount = int(items.size());
    results.items = std::move(items);
    return results;
}

// Findings in seven categories, each item in a folder of its own
// application, half of them not opened for a year.
ScanResults findings(int count, const QDateTime &now)
{
    const QList<Category> categories{Category::cache,          Category::logs,           Category::temp,
                                     Category::developerCache, Category::packageManager, Category::oldDownloads,
                                     Category::savedState};
    QList<CleanableItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        CleanableItem each = item(i, categories.at(i % categories.size()), QStringLiteral("entry-%1.data").arg(i),
                                  QStringLiteral("/home/user/.cache/app-%1").arg(i % 500));
        each.detail = QStringLiteral("App %1").arg(i % 500);
        if (i % 2 == 0)
            each.lastAccessed = now.addDays(-365);
        items.append(each);
    }
    return resultsOf(std::move(items));
}

QList<CleanableItem> files(int count, Category category, const QString &suffix)
{
    static const QStringList sources{"Desktop", "Documents", "Downloads", "Pictures"};
    QList<CleanableItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString source = sources.at(i % sources.size());
        CleanableItem each = item(i, category, QStringLiteral("file-%1.%2").arg(i).arg(suffix),
                                  QStringLiteral("/home/user/%1/folder-%2").arg(source).arg(i % 1000));
        each.detail = source;
        items.append(each);
    }
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
    return items;
}

QList<DuplicateGroup> duplicateGroups(int fileCount)
{
    QList<DuplicateGroup> groups;
    const QList<CleanableItem> all = files(fileCount, Category::largeFile, QStringLiteral("pdf"));
    for (qsizetype i = 0; i + 1 < all.size(); i += 2) {
        DuplicateGroup group{QStringLiteral("hash:%1").arg(i), {all[i], all[i + 1]}, DuplicateMatchType::exact};
        group.items[1].size = group.items[0].size;
        selectByRules(group, KeepRules::keepLargest(), {});
        groups.append(group);
    }
    return groups;
}

// The photos as files of the fixture home, so that every tile loads a real
// thumbnail: hard links to a few dozen pictures of camera-like sizes, one
// path per photo (thumbnails are made and kept per path).
QList<CleanableItem> photosOnDisk(int count, const QByteArray &home)
{
    QList<QByteArray> originals;
    for (int i = 0; i < 48; ++i) {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, picture.width(), picture.height());
        gradient.setColorAt(0, QColor::fromHsv(i * 7 % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 7 + 150) % 360, 160, 120));
        painter.fillRect(picture.rect(), gradient);
        painter.end();
        originals.append(home + "/.originals/" + QByteArray::number(i) + ".jpg");
        if (!QDir().mkpath(QFile::decodeName(home + "/.originals"))
            || !picture.save(QFile::decodeName(originals.last())))
            return {};
    }
    QList<CleanableItem> photos = files(count, Category::photo, "jpg");
    for (qsizetype i = 0; i < photos.size(); ++i) {
        CleanableItem &photo = photos[i];
        photo.path.replace("/home/user", home);
        const QByteArray folder = photo.path.left(photo.path.lastIndexOf('/'));
        if (!QDir().mkpath(QFile::decodeName(folder))
            || ::link(originals.at(i % originals.size()).constData(), photo.path.constData()) != 0)
            return {};
    }
    return photos;
}

void load(AppState &state, const Case &which, int count, const QList<CleanableItem> &photos)
{
    const QDateTime now = state.services().clock->now();
    if (which.name == "smart-care")
        state.smartCare()->setScanState(ScanState::results(findings(count, now)));
    else if (which.name == "cleanup")
        state.cleanup()->setScanState(ScanState::results(findings(count, now)));
    else if (which.name == "large-files")
        state.clutter()->largeFiles()->setScanState(
            ScanState::results(resultsOf(files(count, Category::largeFile, "mkv"))));
    else if (which.name == "photos")
        state.clutter()->photos()->setScanState(ScanState::results(resultsOf(photos)));
    else
        state.clutter()->duplicates()->setScanState(DuplicateScanState::results(duplicateGroups(count)));
}

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct FrameTime
{
    double wall = -1; // ms, as the user waits
    double cpu = -1; // ms the interface thread worked: what other processes on the machine do not change
};

// One frame: whatever changed is polished, synchronised and rendered, and
// the delegates released on the way are deleted. The software renderer
// draws on the interface thread, so its time counts in cpu.
FrameTime timedFrame(QQuickWindow *window, const std::function<void()> &change)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    change();
    const QImage frame = window->grabWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (frame.isNull())
        return {};
    return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

QQuickItem *findVisible(QQuickItem *root, const QString &objectName)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == objectName && child->isVisible())
            return child;
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

double percentile(const QList<double> &sorted, double share)
{
    const auto rank = qsizetype(std::ceil(share * double(sorted.size())));
    return sorted.at(std::clamp<qsizetype>(rank - 1, 0, sorted.size() - 1));
}

// Messages are counted, not printed, so that the terminal is not timed.
int g_messages = 0;
void countMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
    ++g_messages;
}

int usage()
{
    std::fputs("usage: bench_frames smart-care|cleanup|large-files|photos|duplicates [COUNT] "
               "[--size WIDTHxHEIGHT] [--frames MAX]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(countMessage);
    QStringList args = app.arguments().mid(1);
    QSize size(1000, 650);
    int maxFrames = 5000;
    for (qsizetype i = 0; i + 1 < args.size();) {
        if (args[i] == "--size") {
            const QStringList parts = args[i + 1].split('x');
            size = parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
        } else if (args[i] == "--frames") {
            maxFrames = args[i + 1].toInt();
        } else {
            ++i;
            continue;
        }
        args.remove(i, 2);
    }
    const auto which = std::find_if(cases().cbegin(), cases().cend(),
                                    [&](const Case &c) { return !args.isEmpty() && c.name == args.first(); });
    if (which == cases().cend() || !size.isValid() || maxFrames < 1)
        return usage();
    const int count = args.size() > 1 ? args[1].toInt() : which->defaultCount;

    UiFixture fixture;
    QQuickWindow *window = fixture.start();
    if (!window) {
        std::fputs("the interface did not load\n", stderr);
        return 1;
    }
    window->resize(size);
    AppState &state = fixture.app().state();
    state.setSelectedModuleIndex(int(which->module));
    waitForFrames(window);
    QQuickItem *screen = findItem(window, "moduleScreen")->property("item").value<QQuickItem *>();
    if (which->clutterTab >= 0)
        screen->setProperty("selectedTab", which->clutterTab);
    // Let the screen's entrance finish.
    QTest::qWait(400);
    const qint64 peakBefore = peakResidentKiB();

    const QList<CleanableItem> photos = which->name == "photos" ? photosOnDisk(count, fixture.home())
                                                                : QList<CleanableItem>{};
    if (which->name == "photos" && photos.isEmpty()) {
        std::fputs("could not write the photos\n", stderr);
        return 1;
    }
    const double loadMs = timedFrame(window, [&] { load(state, *which, count, photos); }).wall;
    QQuickItem *list = findVisible(window->contentItem(), which->listName);
    if (!list) {
        std::fprintf(stderr, "no visible %s\n", qPrintable(which->listName));
        return 1;
    }
    double tickAllMs = -1;
    if (which->listName == "findingsList") {
        FindingList *list = which->module == AppModule::smartCare ? state.smartCare()->findings()
                                                                  : state.cleanup()->findings();
        tickAllMs = timedFrame(window, [&] { list->setAllSelected(true); }).wall;
    }

    // The same frame drawn again without a change: what the renderer alone
    // costs, against which the scrolling frames read.
    QList<double> still;
    for (int i = 0; i < 30; ++i)
        still.append(timedFrame(window, [] {}).wall);
    std::sort(still.begin(), still.end());

    QList<double> frames;
    QList<double> cpuFrames;
    const double page = list->height();
    double y = list->property("originY").toDouble() - list->property("topMargin").toDouble();
    while (!list->property("atYEnd").toBool() && frames.size() < 4 * maxFrames) {
        const double estimated = list->property("contentHeight").toDouble();
        y += std::max(page, estimated / maxFrames);
        const FrameTime frame = timedFrame(window, [&] { list->setProperty("contentY", y); });
        frames.append(frame.wall);
        cpuFrames.append(frame.cpu);
        // Thumbnails finished in the background arrive between frames.
        QCoreApplication::processEvents();
    }
    if (frames.isEmpty() || frames.contains(-1)) {
        std::fputs("no frames rendered\n", stderr);
        return 1;
    }
    std::sort(frames.begin(), frames.end());
    std::sort(cpuFrames.begin(), cpuFrames.end());
    const auto api = window->rendererInterface()->graphicsApi();
    std::printf("case %s  items %d  window %dx%d  renderer %s\n", qPrintable(which->name), count, size.width(),
                size.height(), api == QSGRendererInterface::Software ? "software" : "rhi");
    std::printf("frames %lld  median %.2f ms  p95 %.2f ms  max %.2f ms\n", static_cast<long long>(frames.size()),
                percentile(frames, 0.5), percentile(frames, 0.95), frames.last());
    std::printf("interface thread cpu per frame: median %.2f ms  p95 %.2f ms  max %.2f ms\n",
                percentile(cpuFrames, 0.5), percentile(cpuFrames, 0.95), cpuFrames.last());
    std::printf("unchanged frame: median %.2f ms\n", percentile(still, 0.5));
    std::printf("load %.1f ms", loadMs);
    if (tickAllMs >= 0)
        std::printf("  tick all %.1f ms", tickAllMs);
    std::printf("  messages %d", g_messages);
    std::printf("\npeak memory %.1f MiB before the fixture, %.1f MiB after\n", double(peakBefore) / 1024,
                double(peakResidentKiB()) / 1024);
    return 0;
}
