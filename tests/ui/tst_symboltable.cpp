#include "StatusStyle.h"
#include "SymbolTable.h"
#include "ModuleStyle.h"
#include "app/model/CleanableItem.h"

#include <QDirIterator>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

using namespace nuvrel;

// A symbol name missing from the table would show as an empty square, so
// every name the model, the status choices and the QML use must be in it,
// and every glyph must exist in the installed font.
class SymbolTableTest : public QObject
{
    Q_OBJECT
private slots:
    void everyGlyphIsInTheFont();
    void namesInUseAreInTheTable_data();
    void namesInUseAreInTheTable();
};

void SymbolTableTest::everyGlyphIsInTheFont()
{
    QFont font(QString::fromLatin1(symbolFontFamily));
    QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(symbolFontFamily));
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY(raw.isValid());
    for (const QString &name : symbolNames()) {
        const char16_t glyph = *symbolGlyph(name);
        QVERIFY2(raw.supportsCharacter(QChar(glyph)), qPrintable(name));
    }
}

// The quoted names bound to a `symbol:` or `icon:` property anywhere in the
// QML module, as `symbol: dark ? "sun.max.fill" : "moon.fill"` is.
static QStringList qmlSymbolNames()
{
    static const QRegularExpression binding(QStringLiteral("\\b(?:symbol|icon)\\s*:\\s*([^,;}\\n]*)"));
    static const QRegularExpression literal(QStringLiteral("\"([^\"]*)\""));
    QStringList names;
    QDirIterator files(QStringLiteral(":/qt/qml/Nuvrel"), {QStringLiteral("*.qml")}, QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto &match : binding.globalMatch(text)) {
            // An empty name is "no symbol", as a binding's fallback.
            for (const auto &quoted : literal.globalMatch(match.captured(1))) {
                if (!quoted.captured(1).isEmpty())
                    names << quoted.captured(1);
            }
        }
    }
    return names;
}

void SymbolTableTest::namesInUseAreInTheTable_data()
{
    QTest::addColumn<QString>("name");
    QSet<QString> seen;
    auto add = [&](const QString &source, const QString &name) {
        if (!seen.contains(name)) {
            seen.insert(name);
            QTest::addRow("%s %s", qPrintable(source), qPrintable(name)) << name;
        }
    };
    for (AppModule module : allAppModules())
        add("module", icon(module));
    for (Category category : allCategories())
        add("category", icon(category));
    for (int level = -1; level <= 101; ++level) {
        add("battery", status::batteryIcon(level, false));
        add("battery", status::batteryIcon(level, true));
    }
    for (auto rating : {status::HealthRating::excellent, status::HealthRating::good, status::HealthRating::fair,
                        status::HealthRating::poor})
        add("health", status::healthIcon(rating));
    const QStringList fromQml = qmlSymbolNames();
    QVERIFY2(fromQml.contains("gear"), "the QML scan found nothing: is the module linked?");
    for (const QString &name : fromQml)
        add("qml", name);
}

void SymbolTableTest::namesInUseAreInTheTable()
{
    QFETCH(QString, name);
    QVERIFY2(symbolGlyph(name).has_value(), qPrintable(name + " has no glyph"));
}

QTEST_MAIN(SymbolTableTest)
#include "tst_symboltable.moc"
