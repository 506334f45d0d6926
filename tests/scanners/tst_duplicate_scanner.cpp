#include "scanners/ContentHasher.h"
#include "scanners/DuplicateScanner.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

QByteArray sha256Hex(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// A home folder under a temporary folder, with a scanner looking at it.
struct FixtureHome
{
    QTemporaryDir dir;
    PlatformServices services;

    FixtureHome() { services.locations = Locations::at(QFile::encodeName(dir.path())); }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    void write(const QString &relative, const QByteArray &content) const { writeFile(path(relative), content); }
    QList<DuplicateGroup> scan(QList<double> *progress = nullptr) const
    {
        return DuplicateScanner(services).findDuplicates([progress](double value) {
            if (progress)
                progress->append(value);
        });
    }
};

QStringList relativePaths(const FixtureHome &home, const DuplicateGroup &group)
{
    QStringList paths;
    for (const CleanableItem &item : group.items)
        paths << QDir(home.dir.path()).relativeFilePath(QFile::decodeName(item.path));
    return paths;
}

} // namespace

class DuplicateScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void hashFileDigestsWholeContent_data();
    void hashFileDigestsWholeContent();
    void hashFileRefusesWhatIsNotARegularFile();
    void hashFileLeavesOutFileChangingWhileRead_data();
    void hashFileLeavesOutFileChangingWhileRead();

    void identicalFilesFormExactGroup();
    void sameSizeFilesAreComparedByWholeContent();
    void manyAlikeFilesAreSortedByContent();
    void fileChangingWhileComparedIsLeftOut_data();
    void fileChangingWhileComparedIsLeftOut();
    void nameGroupsTakeOnlyFilesOutsideExactGroups();
    void namesAloneMakeNoGroup_data();
    void namesAloneMakeNoGroup();
    void emptyHiddenAndPackagedFilesAreNeverConsidered();
    void hardLinksAreOneFile();
    void overlappingRootsNeverMakeAFileItsOwnCopy();
    void namesThatAreNotUtf8KeepTheirBytes();
    void groupsComeBiggestWasteFirst();
    void progressFollowsHashedFiles();
    void noDuplicatesGivesEmptyResult();
};

void DuplicateScannerTest::hashFileDigestsWholeContent_data()
{
    QTest::addColumn<qint64>("size");
    const qint64 chunk = 1024 * 1024;
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one chunk") << chunk;
    QTest::newRow("chunk and a byte") << chunk + 1;
    QTest::newRow("several chunks") << 3 * chunk + 17;
}

void DuplicateScannerTest::hashFileDigestsWholeContent()
{
    QFETCH(qint64, size);
    QTemporaryDir dir;
    QByteArray content(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        content[i] = char(i * 7 + i / 4096);
    writeFile(dir.filePath("f"), content);
    QCOMPARE(DuplicateScanner::hashFile(QFile::encodeName(dir.filePath("f"))), sha256Hex(content));
}

void DuplicateScannerTest::hashFileRefusesWhatIsNotARegularFile()
{
    // A FIFO that took a file's place must not block the scan: opening it for
    // reading would wait for a writer forever.
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QCOMPARE(DuplicateScanner::hashFile(fifo), std::nullopt);

    writeFile(dir.filePath("target"), "content");
    QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("link")));
    QCOMPARE(DuplicateScanner::hashFile(QFile::encodeName(dir.filePath("link"))), std::nullopt);
    QCOMPARE(DuplicateScanner::hashFile(QFile::encodeName(dir.path())), std::nullopt);
    QCOMPARE(DuplicateScanner::hashFile(QFile::encodeName(dir.filePath("missing"))), std::nullopt);
}

void DuplicateScannerTest::hashFileLeavesOutFileChangingWhileRead_data()
{
    QTest::addColumn<bool>("grows");
    QTest::newRow("grows") << true;
    QTest::newRow("shrinks") << false;
}

void DuplicateScannerTest::hashFileLeavesOutFileChangingWhileRead()
{
    QFETCH(bool, grows);
    QTemporaryDir dir;
    const QString path = dir.filePath("growing");
    writeFile(path, QByteArray(3 * 1024 * 1024, 'a'));
    int chunks = 0;
    const auto change = [&] {
        if (++chunks != 1)
            return;
        QFile file(path);
        if (grows) {
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
        } else {
            QVERIFY(file.resize(1024 * 1024 + 5));
        }
    };
    QCOMPARE(DuplicateScanner::hashFile(QFile::encodeName(path), change), std::nullopt);
    QVERIFY(chunks >= 1);
}

void DuplicateScannerTest::identicalFilesFormExactGroup()
{
    FixtureHome home;
    const QByteArray content = "0123456789";
    home.write("Downloads/a.bin", content);
    home.write("Desktop/b.dat", content);
    const QList<DuplicateGroup> groups = home.scan();
    QCOMPARE(groups.size(), 1);
    const DuplicateGroup &group = groups.first();
    QCOMPARE(group.id, "hash:" + sha256Hex(content));
    QCOMPARE(group.matchType, DuplicateMatchType::exact);
    QCOMPARE(relativePaths(home, group), (QStringList{"Downloads/a.bin", "Desktop/b.dat"}));
    QCOMPARE(group.wastedSpace(), 10);
    for (const CleanableItem &item : group.items) {
        QCOMPARE(item.size, 10);
        QCOMPARE(item.category, Category::largeFile);
        QCOMPARE(item.safetyLevel, SafetyLevel::safe);
        QVERIFY(!item.isSelected);
        QVERIFY(item.detail.isEmpty());
        QVERIFY(!item.lastAccessed);
    }
    QCOMPARE(group.items[0].name, "a.bin");
}

void DuplicateScannerTest::sameSizeFilesAreComparedByWholeContent()
{
    // Large enough that only their first and last blocks are read first.
    FixtureHome home;
    QByteArray big(3 * 1024 * 1024 + 100, 'z');
    QByteArray middle = big;
    middle[big.size() / 2] = 'y';
    QByteArray last = big;
    last[big.size() - 1] = 'y';
    QByteArray first = big;
    first[0] = 'y';
    // Downloads is walked first: the odd file is the one the others are
    // checked against, and they must still find each other.
    home.write("Downloads/middle", middle);
    home.write("Documents/big1", big);
    home.write("Music/big2", big);
    home.write("Movies/last", last);
    home.write("Movies/first", first);
    // A size that ends exactly at a read boundary.
    const QByteArray even(2 * 1024 * 1024, 'e');
    home.write("Desktop/even1", even);
    home.write("Pictures/even2", even);
    const QList<DuplicateGroup> groups = home.scan();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].id, "hash:" + sha256Hex(big));
    QCOMPARE(relativePaths(home, groups[0]), (QStringList{"Documents/big1", "Music/big2"}));
    QCOMPARE(groups[1].id, "hash:" + sha256Hex(even));
    QCOMPARE(relativePaths(home, groups[1]), (QStringList{"Desktop/even1", "Pictures/even2"}));
}

void DuplicateScannerTest::manyAlikeFilesAreSortedByContent()
{
    // More files of one size and edges than are read side by side at once,
    // the first two differing from the rest in one middle byte only: every
    // file must still end up with the files of its own content.
    FixtureHome home;
    QByteArray common(200 * 1024, '\0');
    for (qsizetype i = 0; i < common.size(); ++i)
        common[i] = char(i % 251);
    QByteArray odd = common;
    odd[common.size() / 2] = '!';
    home.write("Downloads/odd1", odd);
    home.write("Downloads/odd2", odd);
    QStringList commonPaths;
    for (int i = 0; i < 70; ++i) {
        commonPaths << QStringLiteral("Documents/copy%1").arg(i, 2, 10, QChar(u'0'));
        home.write(commonPaths.last(), common);
    }
    const QList<DuplicateGroup> groups = home.scan();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups[0].id, "hash:" + sha256Hex(common));
    QStringList found = relativePaths(home, groups[0]);
    found.sort(); // one folder: file-system order
    QCOMPARE(found, commonPaths);
    QCOMPARE(groups[1].id, "hash:" + sha256Hex(odd));
    QCOMPARE(relativePaths(home, groups[1]), (QStringList{"Downloads/odd1", "Downloads/odd2"}));
}

void DuplicateScannerTest::fileChangingWhileComparedIsLeftOut_data()
{
    QTest::addColumn<bool>("grows");
    QTest::newRow("grows") << true;
    QTest::newRow("shrinks") << false;
}

void DuplicateScannerTest::fileChangingWhileComparedIsLeftOut()
{
    // Three equal files; the first is opened to be hashed, and changes just
    // after: it has no single content and is left out, while the other two,
    // which were being compared with it, still get the digest of theirs.
    QFETCH(bool, grows);
    QTemporaryDir dir;
    const QByteArray content(300 * 1024, 'c');
    QList<QByteArray> paths;
    for (const char *name : {"a", "b", "c"}) {
        writeFile(dir.filePath(name), content);
        paths << QFile::encodeName(dir.filePath(name));
    }
    std::atomic<int> opensOfB = 0;
    bool changed = false;
    const auto pathOf = [&](qsizetype i) {
        if (i == 1 && ++opensOfB == 2) { // the second look at b: a is open for its full read
            QFile a(QFile::decodeName(paths[0]));
            changed = grows ? a.open(QIODevice::Append) && a.write("more") == 4 : a.resize(1000);
        }
        return paths[i];
    };
    const std::vector<ContentHasher::Hashed> hashed = ContentHasher::hash(paths.size(), pathOf, {});
    QVERIFY(changed);
    QCOMPARE(hashed.size(), size_t(2));
    for (qsizetype k = 0; k < 2; ++k) {
        QCOMPARE(hashed[k].index, k + 1);
        QCOMPARE(Sha256::toHex(hashed[k].digest.digest), sha256Hex(content));
        QCOMPARE(hashed[k].digest.size, content.size());
    }
}

void DuplicateScannerTest::nameGroupsTakeOnlyFilesOutsideExactGroups()
{
    FixtureHome home;
    home.write("Documents/Report.pdf", "same");
    home.write("Documents/Report copy.pdf", "same");
    home.write("Documents/Report (1).pdf", "diff");
    home.write("Downloads/notes.txt", "first draft");
    home.write("Downloads/notes - Copy.txt", "second draft, longer");
    home.write("Downloads/Copy of notes.txt", "third");
    const QList<DuplicateGroup> groups = home.scan();
    QCOMPARE(groups.size(), 2);
    // Exact groups first: a similar-name group counts no waste.
    QCOMPARE(groups[0].id, "hash:" + sha256Hex("same"));
    QStringList exactPaths = relativePaths(home, groups[0]); // one folder: file-system order
    exactPaths.sort();
    QCOMPARE(exactPaths, (QStringList{"Documents/Report copy.pdf", "Documents/Report.pdf"}));
    // "Report (1).pdf" differs, but its original is in the exact group.
    const DuplicateGroup &byName = groups[1];
    QCOMPARE(byName.id, "name:" + home.path("Downloads/notes.txt"));
    QCOMPARE(byName.matchType, DuplicateMatchType::similarName);
    QStringList copies = relativePaths(home, byName);
    QCOMPARE(copies.takeFirst(), "Downloads/notes.txt"); // the original leads
    copies.sort();
    QCOMPARE(copies, (QStringList{"Downloads/Copy of notes.txt", "Downloads/notes - Copy.txt"}));
    QCOMPARE(byName.wastedSpace(), 0);
}

// Files that merely share a name, or a name with a number, are different
// files: no group of any kind.
void DuplicateScannerTest::namesAloneMakeNoGroup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("one name in two year folders")
        << QStringList{"Pictures/2024/IMG_0001.jpg", "Pictures/2025/IMG_0001.jpg", "Pictures/2024/IMG_0002.jpg",
                       "Pictures/2025/IMG_0002.jpg"};
    QTest::newRow("numbered files") << QStringList{"Documents/file 1.dat", "Documents/file 2.dat",
                                                   "Documents/file 3.dat", "Documents/file-4.dat"};
    QTest::newRow("generated sources in many folders")
        << QStringList{"Documents/a/f000.js", "Documents/b/f000.js", "Documents/c/f000.js", "Documents/a/f001.js"};
    QTest::newRow("a copy's original in another folder")
        << QStringList{"Documents/Report.pdf", "Downloads/Report (1).pdf"};
    QTest::newRow("copies without their original")
        << QStringList{"Documents/Report (1).pdf", "Documents/Report (2).pdf", "Documents/Report copy.pdf"};
    QTest::newRow("another extension") << QStringList{"Documents/Report.pdf", "Documents/Report (1).odt"};
}

void DuplicateScannerTest::namesAloneMakeNoGroup()
{
    QFETCH(QStringList, files);
    FixtureHome home;
    for (qsizetype i = 0; i < files.size(); ++i)
        home.write(files[i], "content " + QByteArray::number(i));
    QCOMPARE(home.scan(), QList<DuplicateGroup>());
}

void DuplicateScannerTest::emptyHiddenAndPackagedFilesAreNeverConsidered()
{
    FixtureHome home;
    home.write("Documents/empty (1).txt", "");
    home.write("Documents/empty.txt", "");
    home.write("Documents/kept.txt", "payload");
    home.write("Documents/.secret/kept.txt", "payload");
    home.write("Documents/.kept.txt", "payload");
    home.write("Downloads/Tool.app/Contents/kept.txt", "payload");
    home.write("Downloads/Draft.pages/kept.txt", "payload");
    home.write(".config/kept.txt", "payload");
    QCOMPARE(home.scan(), QList<DuplicateGroup>());
}

void DuplicateScannerTest::hardLinksAreOneFile()
{
    // Two names of one file are not copies: removing one frees nothing.
    FixtureHome home;
    home.write("Documents/original.bin", "linked content");
    QDir().mkpath(home.path("Pictures"));
    QCOMPARE(::link(QFile::encodeName(home.path("Documents/original.bin")).constData(),
                    QFile::encodeName(home.path("Pictures/original.bin")).constData()),
             0);
    QCOMPARE(home.scan(), QList<DuplicateGroup>());

    home.write("Music/copy.bin", "linked content");
    const QList<DuplicateGroup> groups = home.scan();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(relativePaths(home, groups[0]), (QStringList{"Documents/original.bin", "Music/copy.bin"}));
}

void DuplicateScannerTest::overlappingRootsNeverMakeAFileItsOwnCopy()
{
    // Pictures is the same folder as Documents/Shared, mounted a second time.
    FixturePlatform platform;
    QVERIFY(platform.isValid());
    const QByteArray home = platform.home();
    QVERIFY(testing::writeFile(home + "/Documents/Shared/photo.jpg", "the only copy"));
    QVERIFY(testing::makeFolder(home + "/Pictures"));
    const testing::ScopedMount mount = testing::ScopedMount::bind(home + "/Documents/Shared", home + "/Pictures");
    if (!mount.isMounted())
        QSKIP("mounting needs privileges this run does not have");
    const DuplicateScanner scanner(platform.services());
    QCOMPARE(scanner.findDuplicates(), QList<DuplicateGroup>());

    QVERIFY(testing::writeFile(home + "/Music/photo.jpg", "the only copy"));
    const QList<DuplicateGroup> groups = scanner.findDuplicates();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups[0].items.size(), 2);
    QCOMPARE(groups[0].items[0].path, home + "/Documents/Shared/photo.jpg");
    QCOMPARE(groups[0].items[1].path, home + "/Music/photo.jpg");
}

void DuplicateScannerTest::namesThatAreNotUtf8KeepTheirBytes()
{
    FixturePlatform platform; // removes names QTemporaryDir cannot
    QVERIFY(platform.isValid());
    const QByteArray folder = platform.home() + "/Documents/";
    QVERIFY(testing::writeFile(folder + "caf\xe9.txt", "one"));
    QVERIFY(testing::writeFile(folder + "caf\xe9 (1).txt", "two"));
    QVERIFY(testing::writeFile(folder + "\xff\xfe.bin", "same"));
    QVERIFY(testing::writeFile(folder + "\xfe\xff.bin", "same"));
    QList<QByteArray> exact;
    QList<QByteArray> similar;
    for (const DuplicateGroup &group : DuplicateScanner(platform.services()).findDuplicates()) {
        for (const CleanableItem &item : group.items)
            (group.matchType == DuplicateMatchType::exact ? exact : similar) << item.path.mid(folder.size());
    }
    std::sort(exact.begin(), exact.end());
    std::sort(similar.begin(), similar.end());
    QCOMPARE(exact, (QList<QByteArray>{"\xfe\xff.bin", "\xff\xfe.bin"}));
    QCOMPARE(similar, (QList<QByteArray>{"caf\xe9 (1).txt", "caf\xe9.txt"}));
}

void DuplicateScannerTest::groupsComeBiggestWasteFirst()
{
    FixtureHome home;
    home.write("Documents/small1", QByteArray(5, 's'));
    home.write("Documents/small2", QByteArray(5, 's'));
    home.write("Documents/large1", QByteArray(50, 'l'));
    home.write("Documents/large2", QByteArray(50, 'l'));
    home.write("Documents/large3", QByteArray(50, 'l'));
    home.write("Documents/photo.jpg", QByteArray(20, 'a'));
    home.write("Documents/photo (1).jpg", QByteArray(30, 'b'));
    QList<qint64> waste;
    for (const DuplicateGroup &group : home.scan())
        waste << group.wastedSpace();
    QCOMPARE(waste, (QList<qint64>{100, 5, 0}));
}

void DuplicateScannerTest::progressFollowsHashedFiles()
{
    // 120 files of one size, all different: every one is hashed, none grouped
    // by content, and their names share no key.
    FixtureHome home;
    for (int i = 0; i < 120; ++i)
        home.write(QStringLiteral("Documents/f%1x.txt").arg(i), QByteArray::number(1000 + i));
    QList<double> progress;
    QCOMPARE(home.scan(&progress), QList<DuplicateGroup>());
    const QList<double> expected{0.05, 0.2, 0.2 + 0.5 * 50 / 120, 0.2 + 0.5 * 100 / 120, 0.75, 1.0};
    QCOMPARE(progress.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(progress[i], expected[i]);
}

void DuplicateScannerTest::noDuplicatesGivesEmptyResult()
{
    FixtureHome home; // none of the six folders exists
    QList<double> progress;
    QCOMPARE(home.scan(&progress), QList<DuplicateGroup>());
    QCOMPARE(progress, (QList<double>{0.05, 0.2, 0.75, 1.0}));
}

QTEST_GUILESS_MAIN(DuplicateScannerTest)
#include "tst_duplicate_scanner.moc"
