/*
 * Checks formatByteCount against a table of byte counts in the file and memory styles. Each row
 * gives the input, the style and the exact text expected.
 */
#include "app/model/ByteCount.h"
#include "app/model/ScanState.h"

#include <QtTest>

using namespace nuvrel;

class ModelTest : public QObject
{
    Q_OBJECT
private slots:
    void formatByteCount_data();
    void formatByteCount();
};

void ModelTest::formatByteCount_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("memory");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << false << "Zero KB";
    QTest::newRow("one") << qint64(1) << false << "1 byte";
    QTest::newRow("999") << qint64(999) << false << "999 bytes";
    QTest::newRow("1000") << qint64(1000) << false << "1 KB";
    QTest::newRow("2MB") << qint64(2'000'000) << false << "2 MB";
    QTest::newRow("1.5MB") << qint64(1'500'000) << false << "1.5 MB";
    QTest::newRow("1.07GB") << qint64(1'070'000'000) << false << "1.07 GB";
    // 999,500 bytes is 999.5 KB, which the file style shows as 1 MB rather than 1000 KB, so
    // rounding carries the value up a unit.
    QTest::newRow("kb rounds up to MB") << qint64(999'500) << false << "1 MB";
    // The memory style steps by 1024. 1023 stays in bytes with a thousands separator, 1024 is 1
    // KB, and 17,179,869,184 is 16 × 1024³, shown as 16 GB.
    QTest::newRow("mem 1023") << qint64(1023) << true << "1,023 bytes";
    QTest::newRow("mem 1024") << qint64(1024) << true << "1 KB";
    QTest::newRow("mem 16GiB") << qint64(17'179'869'184) << true << "16 GB";
}

void ModelTest::formatByteCount()
{
    QFETCH(qint64, bytes);
    QFETCH(bool, memory);
    QFETCH(QString, expected);
    QCOMPARE(nuvrel::formatByteCount(bytes, memory ? ByteCountStyle::memory : ByteCountStyle::file), expected);
}

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
