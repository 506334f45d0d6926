#include "StatusStyle.h"
#include "SymbolTable.h"
#include "SystemColors.h"

#include <QtTest>
#include <limits>

using namespace nuvrel;
using Rating = BatteryHealthRating;

// The threshold choices of the status widgets, the Performance screen and
// the tray panel, at both sides of each boundary.
class StatusStyleTest : public QObject
{
    Q_OBJECT
private slots:
    void batteryIcon_data();
    void batteryIcon();
    void colourThresholds_data();
    void colourThresholds();
    void healthRating_data();
    void healthRating();
    void storageBar_data();
    void storageBar();
    void progressText_data();
    void progressText();
    void panelColours_data();
    void panelColours();
    void percentTexts_data();
    void percentTexts();
    void diskBarFill_data();
    void diskBarFill();
    void batteryCardIcon();
};

void StatusStyleTest::batteryIcon_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<QString>("icon");
    QTest::newRow("100") << 100 << false << "battery.100percent";
    QTest::newRow("75") << 75 << false << "battery.100percent";
    QTest::newRow("74") << 74 << false << "battery.75percent";
    QTest::newRow("50") << 50 << false << "battery.75percent";
    QTest::newRow("49") << 49 << false << "battery.50percent";
    QTest::newRow("25") << 25 << false << "battery.50percent";
    QTest::newRow("24") << 24 << false << "battery.25percent";
    QTest::newRow("0") << 0 << false << "battery.25percent";
    QTest::newRow("above 100 is 'anything else'") << 101 << false << "battery.25percent";
    QTest::newRow("charging at 10") << 10 << true << "battery.100percent.bolt";
    QTest::newRow("charging at 100") << 100 << true << "battery.100percent.bolt";
}

void StatusStyleTest::batteryIcon()
{
    QFETCH(int, level);
    QFETCH(bool, charging);
    QFETCH(QString, icon);
    QCOMPARE(status::batteryIcon(level, charging), icon);
}

// Every colour choice with a number threshold, at both sides of each boundary.
void StatusStyleTest::colourThresholds_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<double>("value");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("charge 0") << "charge" << 0.0 << systemColor::red;
    QTest::newRow("charge 20") << "charge" << 20.0 << systemColor::red;
    QTest::newRow("charge 21") << "charge" << 21.0 << systemColor::orange;
    QTest::newRow("charge 40") << "charge" << 40.0 << systemColor::orange;
    QTest::newRow("charge 41") << "charge" << 41.0 << systemColor::green;
    QTest::newRow("health 100") << "healthBar" << 100.0 << systemColor::green;
    QTest::newRow("health 90") << "healthBar" << 90.0 << systemColor::green;
    QTest::newRow("health 89.9") << "healthBar" << 89.9 << systemColor::blue;
    QTest::newRow("health 80") << "healthBar" << 80.0 << systemColor::blue;
    QTest::newRow("health 79.9") << "healthBar" << 79.9 << systemColor::orange;
    QTest::newRow("health 70") << "healthBar" << 70.0 << systemColor::orange;
    QTest::newRow("health 69.9") << "healthBar" << 69.9 << systemColor::red;
    QTest::newRow("ram 0") << "ram" << 0.0 << systemColor::cyan;
    QTest::newRow("ram 65") << "ram" << 65.0 << systemColor::cyan;
    QTest::newRow("ram 65.1") << "ram" << 65.1 << systemColor::orange;
    QTest::newRow("ram 85") << "ram" << 85.0 << systemColor::orange;
    QTest::newRow("ram 85.1") << "ram" << 85.1 << systemColor::red;
}

void StatusStyleTest::colourThresholds()
{
    QFETCH(QString, choice);
    QFETCH(double, value);
    QFETCH(QRgb, colour);
    QColor chosen;
    if (choice == "charge")
        chosen = status::batteryChargeColor(int(value));
    else if (choice == "healthBar")
        chosen = status::healthBarColor(value);
    else
        chosen = status::ramColor(value);
    QCOMPARE(chosen.rgba(), colour);
}

void StatusStyleTest::healthRating_data()
{
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("excellent") << Rating::excellent << "Excellent"
                               << "checkmark.seal.fill" << systemColor::green;
    QTest::newRow("good") << Rating::good << "Good"
                          << "checkmark.circle.fill" << systemColor::blue;
    QTest::newRow("fair") << Rating::fair << "Fair"
                          << "exclamationmark.triangle.fill" << systemColor::orange;
    QTest::newRow("poor") << Rating::poor << "Poor"
                          << "xmark.octagon.fill" << systemColor::red;
}

void StatusStyleTest::healthRating()
{
    QFETCH(Rating, rating);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QRgb, colour);
    QCOMPARE(status::healthRatingText(rating), text);
    QCOMPARE(status::healthIcon(rating), icon);
    QCOMPARE(status::healthColor(rating).rgba(), colour);
}

void StatusStyleTest::storageBar_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("fillWidth"); // of a 200-wide bar 8 high
    QTest::addColumn<QRgb>("start");
    QTest::addColumn<QRgb>("end");
    QTest::newRow("total 0: fill as wide as high")
        << qint64(0) << qint64(0) << 0.0 << 8.0 << systemColor::blue << systemColor::cyan;
    QTest::newRow("used with total 0 still reads 0")
        << qint64(50) << qint64(0) << 0.0 << 8.0 << systemColor::blue << systemColor::cyan;
    QTest::newRow("95 of 100 warns") << qint64(95) << qint64(100) << 0.95 << 190.0 << systemColor::red
                                     << systemColor::orange;
    QTest::newRow("90 of 100 does not") << qint64(90) << qint64(100) << 0.9 << 180.0 << systemColor::blue
                                        << systemColor::cyan;
    QTest::newRow("tiny share keeps the minimum width")
        << qint64(1) << qint64(1000) << 0.001 << 8.0 << systemColor::blue << systemColor::cyan;
    QTest::newRow("over-full is not clamped")
        << qint64(150) << qint64(100) << 1.5 << 300.0 << systemColor::red << systemColor::orange;
    QTest::newRow("negative free space of a real volume")
        << qint64(-10) << qint64(100) << -0.1 << 8.0 << systemColor::blue << systemColor::cyan;
}

void StatusStyleTest::storageBar()
{
    QFETCH(qint64, used);
    QFETCH(qint64, total);
    QFETCH(double, ratio);
    QFETCH(double, fillWidth);
    QFETCH(QRgb, start);
    QFETCH(QRgb, end);
    QCOMPARE(status::storageRatio(used, total), ratio);
    QCOMPARE(status::storageFillWidth(200, status::storageRatio(used, total), 8), fillWidth);
    QCOMPARE(status::storageGradientStart(used, total).rgba(), start);
    QCOMPARE(status::storageGradientEnd(used, total).rgba(), end);
}

void StatusStyleTest::progressText_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << "0%";
    QTest::newRow("0.42") << 0.42 << "42%";
    QTest::newRow("0.999 truncates") << 0.999 << "99%";
    QTest::newRow("0.29 is not 28") << 0.29 << "29%";
    QTest::newRow("0.57 is not 56") << 0.57 << "57%";
    QTest::newRow("1") << 1.0 << "100%";
    QTest::newRow("1.25 beyond full") << 1.25 << "125%";
    QTest::newRow("small negative") << -0.001 << "0%";
    QTest::newRow("NaN") << qQNaN() << "0%";
    QTest::newRow("infinity") << qInf() << "0%";
}

void StatusStyleTest::progressText()
{
    QFETCH(double, progress);
    QFETCH(QString, text);
    QCOMPARE(status::progressText(progress), text);
}

void StatusStyleTest::panelColours_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("pressure Normal") << "pressure" << QVariant("Normal") << systemColor::green;
    QTest::newRow("pressure Medium") << "pressure" << QVariant("Medium") << systemColor::orange;
    QTest::newRow("pressure High") << "pressure" << QVariant("High") << systemColor::red;
    QTest::newRow("pressure unknown") << "pressure" << QVariant("") << systemColor::green;
    QTest::newRow("status Good") << "status" << QVariant("Good") << systemColor::green;
    QTest::newRow("status Fair") << "status" << QVariant("Fair") << systemColor::orange;
    QTest::newRow("status Poor") << "status" << QVariant("Poor") << systemColor::red;
    QTest::newRow("cpu 50") << "cpu" << QVariant(50.0) << systemColor::green;
    QTest::newRow("cpu 50.1") << "cpu" << QVariant(50.1) << systemColor::orange;
    QTest::newRow("cpu 80") << "cpu" << QVariant(80.0) << systemColor::orange;
    QTest::newRow("cpu 80.5") << "cpu" << QVariant(80.5) << systemColor::red;
    QTest::newRow("battery 20") << "battery" << QVariant(20) << systemColor::red;
    QTest::newRow("battery 21") << "battery" << QVariant(21) << systemColor::green;
    QTest::newRow("battery none") << "battery" << QVariant(-1) << systemColor::red;
    QTest::newRow("disk 0.9") << "disk" << QVariant(0.9) << systemColor::blue;
    QTest::newRow("disk 0.95") << "disk" << QVariant(0.95) << systemColor::red;
}

void StatusStyleTest::panelColours()
{
    QFETCH(QString, choice);
    QFETCH(QVariant, value);
    QFETCH(QRgb, colour);
    QColor chosen;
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
    QCOMPARE(chosen.rgba(), colour);
}

void StatusStyleTest::percentTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("12.345") << 12.345 << "12%"
                            << "12.3%";
    QTest::newRow("80 and 80.5 read alike") << 80.5 << "80%"
                                            << "80.5%";
    QTest::newRow("99.99 is not rounded up") << 99.99 << "99%"
                                             << "100.0%";
    QTest::newRow("zero") << 0.0 << "0%"
                          << "0.0%";
    QTest::newRow("no minus zero") << -0.4 << "0%"
                                   << "-0.4%";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0%"
                                  << "0.0%";
}

void StatusStyleTest::percentTexts()
{
    QFETCH(double, value);
    QFETCH(QString, whole);
    QFETCH(QString, decimal);
    QCOMPARE(status::wholePercent(value), whole);
    QCOMPARE(status::decimalPercent(value), decimal);
}

void StatusStyleTest::diskBarFill_data()
{
    QTest::addColumn<double>("usedShare");
    QTest::addColumn<double>("fill");
    QTest::newRow("empty") << 0.0 << 0.0;
    QTest::newRow("half") << 0.5 << 0.5;
    QTest::newRow("over-full stops at the end") << 1.2 << 1.0;
    QTest::newRow("negative stays empty") << -0.1 << 0.0;
    QTest::newRow("not a number stays empty") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void StatusStyleTest::diskBarFill()
{
    QFETCH(double, usedShare);
    QFETCH(double, fill);
    QCOMPARE(status::diskBarFill(usedShare), fill);
}

void StatusStyleTest::batteryCardIcon()
{
    QCOMPARE(status::batteryCardIcon(true), "battery.100.bolt");
    QCOMPARE(status::batteryCardIcon(false), "battery.75");
    QVERIFY(symbolGlyph(status::batteryCardIcon(true)));
    QVERIFY(symbolGlyph(status::batteryCardIcon(false)));
}

QTEST_GUILESS_MAIN(StatusStyleTest)
#include "tst_statusstyle.moc"
