/*
 * Table-driven checks of the status styling helpers used by the Performance screen and the tray
 * panel: colour choice for memory pressure, health status, CPU, battery and disk bars, percent
 * text, disk bar fill and battery icon names. Each _data function lists values on both sides of a
 * threshold, and its test function looks up the row's values and compares them with the helper's
 * result.
 */
#include "HealthStyle.h"
#include "SymbolTable.h"
#include "SystemColors.h"

#include <QtTest>
#include <limits>

using namespace nuvrel;

// The Performance screen's and tray panel's threshold choices, at both sides
// of each boundary.
class HealthStyleTest : public QObject
{
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
    void percentTexts_data();
    void percentTexts();
    void diskBarFill_data();
    void diskBarFill();
    void batteryIcons();
};

// The choice column picks the helper; the value is a QVariant, so one table can hold strings,
// doubles and ints.
void HealthStyleTest::colours_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("pressure Normal") << "pressure" << QVariant("Normal") << systemColor::green;
    QTest::newRow("pressure Medium") << "pressure" << QVariant("Medium") << systemColor::orange;
    QTest::newRow("pressure High") << "pressure" << QVariant("High") << systemColor::red;
    // An empty or unknown pressure name falls back to green.
    QTest::newRow("pressure unknown") << "pressure" << QVariant("") << systemColor::green;
    QTest::newRow("status Good") << "status" << QVariant("Good") << systemColor::green;
    QTest::newRow("status Fair") << "status" << QVariant("Fair") << systemColor::orange;
    QTest::newRow("status Poor") << "status" << QVariant("Poor") << systemColor::red;
    // CPU green runs up to and including 50; 50.1 is already orange, and 80 is still orange while
    // 80.5 is red.
    QTest::newRow("cpu 50") << "cpu" << QVariant(50.0) << systemColor::green;
    QTest::newRow("cpu 50.1") << "cpu" << QVariant(50.1) << systemColor::orange;
    QTest::newRow("cpu 80") << "cpu" << QVariant(80.0) << systemColor::orange;
    QTest::newRow("cpu 80.5") << "cpu" << QVariant(80.5) << systemColor::red;
    // Battery 20 is red and 21 green; -1, no battery reading, is red too.
    QTest::newRow("battery 20") << "battery" << QVariant(20) << systemColor::red;
    QTest::newRow("battery 21") << "battery" << QVariant(21) << systemColor::green;
    QTest::newRow("battery none") << "battery" << QVariant(-1) << systemColor::red;
    // Disk 0.9 is blue, 0.95 red.
    QTest::newRow("disk 0.9") << "disk" << QVariant(0.9) << systemColor::blue;
    QTest::newRow("disk 0.95") << "disk" << QVariant(0.95) << systemColor::red;
}

void HealthStyleTest::colours()
{
    QFETCH(QString, choice);
    QFETCH(QVariant, value);
    QFETCH(QRgb, colour);
    QColor chosen;
    // Any choice not matched above goes to the disk helper.
    if (choice == "pressure")
        chosen = status::pressureColor(value.toString());
    else if (choice == "status")
        chosen = status::healthStatusColor(value.toString());
    else if (choice == "cpu")
        chosen = status::cpuColor(value.toDouble());
    else if (choice == "battery")
        chosen = status::batteryCardColor(value.toInt());
    else
        chosen = status::diskBarColor(value.toDouble());
    // rgba() is compared, so alpha has to match as well.
    QCOMPARE(chosen.rgba(), colour);
}

void HealthStyleTest::percentTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("decimal");
    // The whole form cuts off the fraction and the decimal form rounds to one place: 99.99 gives
    // "99%" and "100.0%".
    QTest::newRow("12.345") << 12.345 << "12%"
                            << "12.3%";
    QTest::newRow("80 and 80.5 read alike") << 80.5 << "80%"
                                            << "80.5%";
    QTest::newRow("99.99 is not rounded up") << 99.99 << "99%"
                                             << "100.0%";
    QTest::newRow("zero") << 0.0 << "0%"
                          << "0.0%";
    // The whole form of -0.4 is "0%", never "-0%", while the decimal form keeps the sign.
    QTest::newRow("no minus zero") << -0.4 << "0%"
                                   << "-0.4%";
    // NaN reads as zero in both forms.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0%"
                                  << "0.0%";
}

void HealthStyleTest::percentTexts()
{
    QFETCH(double, value);
    QFETCH(QString, whole);
    QFETCH(QString, decimal);
    QCOMPARE(status::wholePercent(value), whole);
    QCOMPARE(status::decimalPercent(value), decimal);
}

void HealthStyleTest::diskBarFill_data()
{
    QTest::addColumn<double>("usedShare");
    QTest::addColumn<double>("fill");
    // Fill is the used share clamped to 0..1, and NaN gives 0.
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("over-full stops at the end") << 1.2 << 1.0;
    QTest::newRow("negative stays empty") << -0.1 << 0.0;
    QTest::newRow("not a number stays empty") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void HealthStyleTest::diskBarFill()
{
    QFETCH(double, usedShare);
    QFETCH(double, fill);
    QCOMPARE(status::diskBarFill(usedShare), fill);
}

void HealthStyleTest::batteryIcons()
{
    QCOMPARE(status::batteryCardIcon(true), "battery.100.bolt");
    QCOMPARE(status::batteryCardIcon(false), "battery.75");
    // symbolGlyph must return a true value for both names, so each icon has a glyph in the symbol
    // table.
    QVERIFY(symbolGlyph(status::batteryCardIcon(true)));
    QVERIFY(symbolGlyph(status::batteryCardIcon(false)));
}

QTEST_GUILESS_MAIN(HealthStyleTest)
#include "tst_health_style.moc"
