#include "platform/DirectoryWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

void writeFile(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

QStringList walked(const QString &root, WalkOptions options)
{
    QStringList paths;
    const QByteArray prefix = QFile::encodeName(root) + '/';
    walkDirectory(QFile::encodeName(root), options, [&](const WalkEntry &entry) {
        paths << QString::fromUtf8(entry.path.mid(prefix.size()));
        return WalkAction::proceed;
    });
    paths.sort();
    return paths;
}

} // namespace

class WalkTest : public QObject
{
    Q_OBJECT
private slots:
    void optionsDecideWhatIsReportedAndEntered_data();
    void optionsDecideWhatIsReportedAndEntered();
    void linksAreReportedNotFollowed();
    void prunedFolderIsNotEntered();
    void parallelWalksAgreeWithASingleWalk();
    void veryDeepTreeIsWalkedCompletely();
    void apparentSizeCountsEverythingBelowButNotTheFolderItself();
};

void WalkTest::optionsDecideWhatIsReportedAndEntered_data()
{
    QTest::addColumn<bool>("skipHidden");
    QTest::addColumn<bool>("skipPackages");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{".hidden", ".hidden/a", "Tool.App", "Tool.App/bin", "docs", "docs/b", "docs/c"};
    QTest::newRow("everything") << false << false << all;
    QTest::newRow("no hidden") << true << false << QStringList{"Tool.App", "Tool.App/bin", "docs", "docs/b", "docs/c"};
    QTest::newRow("packages closed") << false << true
                                     << QStringList{".hidden", ".hidden/a", "Tool.App", "docs", "docs/b", "docs/c"};
}

void WalkTest::optionsDecideWhatIsReportedAndEntered()
{
    QFETCH(bool, skipHidden);
    QFETCH(bool, skipPackages);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath(".hidden/a"), 1);
    writeFile(dir.filePath("Tool.App/bin"), 1);
    writeFile(dir.filePath("docs/b"), 1);
    writeFile(dir.filePath("docs/c"), 1);
    QCOMPARE(walked(dir.path(), {skipHidden, skipPackages}), expected);
}

void WalkTest::linksAreReportedNotFollowed()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath("big/file"), 10);
    QDir().mkpath(dir.filePath("root"));
    QVERIFY(QFile::link(elsewhere.filePath("big"), dir.filePath("root/link")));
    QVERIFY(QFile::link(dir.filePath("root"), dir.filePath("root/loop")));
    QCOMPARE(walked(dir.filePath("root"), {}), (QStringList{"link", "loop"}));
}

void WalkTest::prunedFolderIsNotEntered()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("keep/x"), 1);
    writeFile(dir.filePath("prune/y"), 1);
    QStringList paths;
    walkDirectory(QFile::encodeName(dir.path()), {}, [&](const WalkEntry &entry) {
        paths << QString::fromUtf8(entry.name);
        return entry.name == "prune" ? WalkAction::skipDescendants : WalkAction::proceed;
    });
    paths.sort();
    QCOMPARE(paths, (QStringList{"keep", "prune", "x"}));
}

void WalkTest::parallelWalksAgreeWithASingleWalk()
{
    // Bushy enough that idle workers are handed folders all the time.
    QTemporaryDir dir;
    int serial = 0;
    for (const char *top : {"a", "b", ".c", "d.app", "e"}) {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 6; ++j) {
                const QString folder = dir.filePath(QStringLiteral("%1/%2/%3").arg(top).arg(i).arg(j));
                writeFile(folder + "/f", ++serial * 7);
                writeFile(folder + "/.g", serial);
            }
        }
    }
    const QByteArray root = QFile::encodeName(dir.path());
    const FileSearch search{.minimumSize = 500, .skipHidden = true, .skipPackageContents = true};
    qint64 expectedTotal = 0;
    walkDirectory(root, {}, [&](const WalkEntry &entry) {
        expectedTotal += entry.info.size;
        return WalkAction::proceed;
    });
    QList<QByteArray> expectedFiles;
    walkDirectory(root, {true, true}, [&](const WalkEntry &entry) {
        if (entry.info.isRegular() && entry.info.size >= search.minimumSize)
            expectedFiles << entry.path;
        return WalkAction::proceed;
    });
    QCOMPARE(expectedFiles.size(), 25 + 48); // the larger files of b, all of e

    for (int run = 0; run < 20; ++run) {
        QCOMPARE(totalApparentSize(root), expectedTotal);
        QList<QByteArray> files;
        for (const WalkEntry &entry : findFiles({root}, search))
            files << entry.path;
        QCOMPARE(files, expectedFiles);
    }
}

void WalkTest::veryDeepTreeIsWalkedCompletely()
{
    // Deeper than PATH_MAX and than the descriptor limit would allow if every
    // level stayed open.
    QTemporaryDir dir;
    const int levels = 3000;
    // Leave nothing that QTemporaryDir cannot remove by path, even on failure.
    const auto removeTree = qScopeGuard([&dir] { QProcess::execute("rm", {"-rf", dir.path() + "/d"}); });
    QVERIFY(::chdir(QFile::encodeName(dir.path()).constData()) == 0);
    for (int i = 0; i < levels; ++i) {
        QVERIFY(::mkdir("d", 0755) == 0);
        QVERIFY(::chdir("d") == 0);
    }
    QFile leaf("leaf");
    QVERIFY(leaf.open(QIODevice::WriteOnly));
    leaf.write("12345");
    leaf.close();
    QVERIFY(::chdir("/") == 0);

    int deepest = 0;
    qint64 files = 0;
    walkDirectory(QFile::encodeName(dir.path()), {}, [&](const WalkEntry &entry) {
        deepest = std::max(deepest, entry.depth);
        files += entry.info.isRegular() ? 1 : 0;
        return WalkAction::proceed;
    });
    QCOMPARE(deepest, levels + 1);
    QCOMPARE(files, 1);
    const QList<WalkEntry> found = findFiles({QFile::encodeName(dir.path())}, {});
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.front().path.size(), dir.path().size() + 2 * levels + 5);
    QVERIFY(found.front().path.endsWith("/d/d/leaf"));
    struct stat folder = {};
    QVERIFY(::lstat(QFile::encodeName(dir.path()).constData(), &folder) == 0);
    QCOMPARE(totalApparentSize(QFile::encodeName(dir.path())), levels * qint64(folder.st_size) + 5);
}

void WalkTest::apparentSizeCountsEverythingBelowButNotTheFolderItself()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("f/a"), 1000);
    writeFile(dir.filePath("f/sub/b"), 234);
    QVERIFY(QFile::link("/nonexistent-target", dir.filePath("f/dangling")));
    struct stat sub
    {
    }, link{};
    QVERIFY(::lstat(QFile::encodeName(dir.filePath("f/sub")).constData(), &sub) == 0);
    QVERIFY(::lstat(QFile::encodeName(dir.filePath("f/dangling")).constData(), &link) == 0);
    QCOMPARE(totalApparentSize(QFile::encodeName(dir.filePath("f"))), 1234 + sub.st_size + link.st_size);
    QCOMPARE(totalApparentSize(QFile::encodeName(dir.filePath("f/a"))), 1000);
    QCOMPARE(totalApparentSize(QFile::encodeName(dir.filePath("missing"))), 0);
}

QTEST_GUILESS_MAIN(WalkTest)
#include "tst_walk.moc"
