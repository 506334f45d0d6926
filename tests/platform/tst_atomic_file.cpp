/*
 * Tests writeFileAtomically. On success the target holds exactly the new bytes and keeps its
 * permission bits; on failure nothing new appears in the folder. Each test gets a fresh temporary
 * folder from init, and cleanup removes it with removeTree. Listing the folder with namesIn
 * afterwards shows that no temporary file is left behind either way.
 */
#include "platform/AtomicFile.h"
#include "support/FileFixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;

class AtomicFileTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replacesAndKeepsPermissions();
    void newFileWithNameThatIsNotUtf8();
    void failureLeavesNothingBehind_data();
    void failureLeavesNothingBehind();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_folder;
};

void AtomicFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = QFile::encodeName(m_dir->path());
}

void AtomicFileTest::cleanup()
{
    testing::removeTree(m_folder);
}

void AtomicFileTest::replacesAndKeepsPermissions()
{
    const QByteArray path = m_folder + "/report.txt";
    // The old content is longer than the new, so any leftover tail of the old bytes would show up
    // in the read-back.
    QVERIFY(testing::writeFile(path, "a much longer old content"));
    // Mode 0640 differs from the mode a new file usually gets, so the mode check at the end shows
    // that the mode was carried over to the replaced file.
    QCOMPARE(::chmod(path.constData(), 0640), 0);

    QVERIFY(writeFileAtomically(path, "new"));

    QCOMPARE(testing::readFile(path), "new");
    struct stat st = {};
    QCOMPARE(::stat(path.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0640u);
    QCOMPARE(testing::namesIn(m_folder), QList<QByteArray>{"report.txt"});
}

void AtomicFileTest::newFileWithNameThatIsNotUtf8()
{
    // The name holds lone 0xE9 bytes, which are not valid UTF-8, while the content is UTF-8. Both
    // must pass through as raw bytes.
    const QByteArray path = m_folder + "/r\xe9sum\xe9.txt";
    QVERIFY(writeFileAtomically(path, "caf\xc3\xa9\n"));
    QCOMPARE(testing::readFile(path), "caf\xc3\xa9\n");
    QCOMPARE(testing::namesIn(m_folder), QList<QByteArray>{"r\xe9sum\xe9.txt"});
}

void AtomicFileTest::failureLeavesNothingBehind_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("a folder is there") << QByteArray("/sub");
    QTest::newRow("missing folder") << QByteArray("/missing/report.txt");
    QTest::newRow("names a folder") << QByteArray("/sub/");
    QTest::newRow("empty") << QByteArray();
}

void AtomicFileTest::failureLeavesNothingBehind()
{
    QFETCH(QByteArray, target);
    // sub/kept.txt exists in every row, so the checks below can see that a failed write neither
    // adds an entry beside it nor changes it.
    QVERIFY(testing::writeFile(m_folder + "/sub/kept.txt", "kept"));
    // An empty target stays an empty path instead of becoming the temporary folder itself.
    const QByteArray path = target.isEmpty() ? QByteArray() : m_folder + target;

    QVERIFY(!writeFileAtomically(path, "new"));

    QCOMPARE(testing::namesIn(m_folder), QList<QByteArray>{"sub"});
    QCOMPARE(testing::namesIn(m_folder + "/sub"), QList<QByteArray>{"kept.txt"});
    QCOMPARE(testing::readFile(m_folder + "/sub/kept.txt"), "kept");
}

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "tst_atomic_file.moc"
