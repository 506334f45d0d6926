/*
 * Tests parsePropertyList on XML and binary property lists, and the file readers readPropertyList,
 * readPropertyListDictionary and readJsonObject. Helpers in the anonymous namespace build binary
 * documents byte by byte: binaryArrays lays out arrays, an offset table and a trailer, and
 * binaryChain and binaryStringReferences use that layout to make deep, shared or expanding
 * documents. A rejected input gives an empty optional. The tests check that malformed, truncated,
 * cyclic, too deep or too large input is refused, or at least survived, while documents just
 * inside the limits still parse.
 */
#include "platform/JsonFile.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace nuvrel;

namespace {

// The XML form covers every value type, a string with character and entity references, and a
// comment that holds a tag name.
const QByteArray typedXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
<!-- a comment with <array> inside is not nesting -->
<key>Blob</key><data>AAEC/w==</data>
<key>Count</key><integer>42</integer>
<key>Enabled</key><true/>
<key>Items</key><array><string>a</string><dict><key>k</key><string>v</string></dict></array>
<key>Negative</key><integer>-7</integer>
<key>Off</key><false/>
<key>Ratio</key><real>2.5</real>
<key>Text</key><string>caf&#233; &amp; &lt;tea&gt;</string>
<key>When</key><date>2026-01-02T03:04:05Z</date>
</dict>
</plist>
)";

// The same dictionary as typedXml, written by a binary encoder.
const QByteArray typedBinary = QByteArray::fromHex(
    "62706c6973743030d9010305070d0f111315020406080e1012141654426c6f6244000102ff55436f756e74102a57456e61626c65"
    "6409554974656d73a2090a5161d10b0c516b5176584e6567617469766513fffffffffffffff9534f66660855526174696f224020"
    "000054546578746c00630061006600e9002000260020003c007400650061003e545768656e3341c783b692800000081b20252b2d"
    "35363c3f41444648515a5e5f656a6f888d0000000000000101000000000000001700000000000000000000000000000096");

// Writes the low width bytes of value, most significant first: value 0x0102 with width 4 gives 00
// 00 01 02.
void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// A binary property list made only of arrays: arrays[i] lists the objects
// that array i refers to; object 0 is the root.
QByteArray binaryArrays(const QList<QList<quint32>> &arrays)
{
    QByteArray out("bplist00");
    QList<quint32> offsets;
    for (const QList<quint32> &references : arrays) {
        // Records where each array starts; these offsets become the offset table, in object order.
        offsets.append(quint32(out.size()));
        // Fewer than 15 references fit in the marker's low four bits; from 15 on, the marker is
        // followed by 0x12 and a 4-byte count.
        if (references.size() < 15) {
            out.append(char(0xA0 | references.size()));
        } else {
            out.append(char(0xAF));
            out.append(char(0x12));
            appendBigEndian(out, quint64(references.size()), 4);
        }
        for (quint32 reference : references)
            appendBigEndian(out, reference, 4);
    }
    const quint32 tableOffset = quint32(out.size());
    for (quint32 offset : offsets)
        appendBigEndian(out, offset, 4);
    // The trailer is six zero bytes and the two widths, then the 8-byte object count, root index
    // and offset-table position.
    out.append(QByteArray(6, '\0'));
    out.append(char(4)); // offset width
    out.append(char(4)); // reference width
    appendBigEndian(out, quint64(arrays.size()), 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

// A binary property list whose root array refers count times to one ASCII
// string of stringBytes letters: small on disk, large once expanded.
QByteArray binaryStringReferences(int count, int stringBytes)
{
    QByteArray out("bplist00");
    // Object 0 is the array and object 1 the string.
    const quint32 arrayOffset = quint32(out.size());
    out.append(char(0xAF));
    out.append(char(0x12));
    appendBigEndian(out, quint64(count), 4);
    // count one-byte references, each naming object 1, the string.
    out.append(QByteArray(count, char(1)));
    const quint32 stringOffset = quint32(out.size());
    // The string marker, followed by a 4-byte length and then the letters.
    out.append(char(0x5F));
    out.append(char(0x12));
    appendBigEndian(out, quint64(stringBytes), 4);
    out.append(QByteArray(stringBytes, 'x'));
    const quint32 tableOffset = quint32(out.size());
    appendBigEndian(out, arrayOffset, 4);
    appendBigEndian(out, stringOffset, 4);
    out.append(QByteArray(6, '\0'));
    out.append(char(4)); // offset width
    // References are one byte here, matching the bytes written for the array.
    out.append(char(1)); // reference width
    // Two objects, with root index 0.
    appendBigEndian(out, 2, 8);
    appendBigEndian(out, 0, 8);
    appendBigEndian(out, tableOffset, 8);
    return out;
}

// Array i refers referencesPerLevel times to array i+1, and the last array is empty. With 2
// references per level, depth d expands to 2^(d-1) copies of the innermost array: depth 12 gives
// 2,048, depth 40 over 500 billion.
QByteArray binaryChain(int depth, int referencesPerLevel)
{
    QList<QList<quint32>> arrays;
    for (int i = 0; i < depth - 1; ++i)
        arrays.append(QList<quint32>(referencesPerLevel, quint32(i + 1)));
    arrays.append(QList<quint32>());
    return binaryArrays(arrays);
}

QByteArray xmlNestedArrays(int depth)
{
    // depth openers, then depth closers: depth 2 gives <array><array></array></array>.
    return "<plist version=\"1.0\">" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth)
        + "</plist>";
}

// Follows the first element down through nested lists and counts the levels, the innermost empty
// list included: [[[]]] gives 3. It stops at a non-list or an empty list.
int arrayDepth(QVariant value)
{
    int depth = 0;
    while (value.typeId() == QMetaType::QVariantList) {
        ++depth;
        const QVariantList list = value.toList();
        if (list.isEmpty())
            break;
        value = list.first();
    }
    return depth;
}

// Creates missing folders; a failed open or short write marks the running test failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class PropertyListTest : public QObject
{
    Q_OBJECT
private slots:
    void everyValueTypeIsConverted_data();
    void everyValueTypeIsConverted();
    void malformedOrHostileDocumentsGiveNothing_data();
    void malformedOrHostileDocumentsGiveNothing();
    void everyTruncationAndCorruptionIsSurvived_data();
    void everyTruncationAndCorruptionIsSurvived();
    void nestingWithinTheLimitIsParsed_data();
    void nestingWithinTheLimitIsParsed();
    void sharedReferencesWithinTheByteCap_data();
    void sharedReferencesWithinTheByteCap();
    void filesAreReadOnlyWhenRegularAndWithinTheCap();
    void jsonObjects_data();
    void jsonObjects();
};

void PropertyListTest::everyValueTypeIsConverted_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("xml") << typedXml;
    QTest::newRow("binary") << typedBinary;
}

void PropertyListTest::everyValueTypeIsConverted()
{
    QFETCH(QByteArray, document);
    // Both formats must give the same map.
    const std::optional<QVariant> root = parsePropertyList(document);
    QVERIFY(root);
    QCOMPARE(root->typeId(), QMetaType::QVariantMap);
    const QVariantMap map = root->toMap();
    // Keys come back sorted, as QVariantMap orders them.
    QCOMPARE(map.keys(),
             (QStringList{"Blob", "Count", "Enabled", "Items", "Negative", "Off", "Ratio", "Text", "When"}));
    QCOMPARE(map["Blob"], QVariant(QByteArray::fromHex("000102ff")));
    // Integers become qint64, negative ones included.
    QCOMPARE(map["Count"], QVariant(qint64(42)));
    QCOMPARE(map["Negative"], QVariant(qint64(-7)));
    QCOMPARE(map["Enabled"], QVariant(true));
    QCOMPARE(map["Off"], QVariant(false));
    QCOMPARE(map["Ratio"], QVariant(2.5));
    QCOMPARE(map["Text"], QVariant(QStringLiteral("caf\u00e9 & <tea>")));
    QCOMPARE(map["When"].toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const QVariantList items = map["Items"].toList();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], QVariant(QStringLiteral("a")));
    QCOMPARE(items[1].toMap(), (QVariantMap{{"k", QStringLiteral("v")}}));
}

void PropertyListTest::malformedOrHostileDocumentsGiveNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    const QByteArray &binary = typedBinary;
    QByteArray topOutOfRange = binary;
    // In the trailer layout that binaryArrays writes, the ninth byte from the end is the low byte
    // of the root index; 0x7f there names an object that does not exist.
    topOutOfRange[topOutOfRange.size() - 9] = char(0x7f);
    QByteArray tableOutOfRange = binary;
    // The last byte is the low byte of the offset-table position.
    tableOutOfRange[tableOutOfRange.size() - 1] = char(0xf0);
    QByteArray noise;
    // 512 fixed bytes, the same on every run.
    for (int i = 0; i < 512; ++i)
        noise.append(char((i * 151 + 7) & 0xff));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Label = com.example.agent;");
    QTest::newRow("noise") << noise;
    QTest::newRow("binary header then noise") << QByteArray("bplist00") + noise;
    QTest::newRow("binary cut in half") << binary.left(binary.size() / 2);
    QTest::newRow("binary without its last byte") << binary.chopped(1);
    QTest::newRow("binary root out of range") << topOutOfRange;
    QTest::newRow("binary offset table out of range") << tableOutOfRange;
    // A single array whose only reference names object 5, in a document of one object.
    QTest::newRow("binary reference out of range") << binaryArrays({{5}});
    QByteArray binaryNul = binary;
    // Turns the character after the first "\x51a" pair into NUL; a string holding a NUL must be
    // refused, as must the XML key below.
    binaryNul[binaryNul.indexOf("\x51"
                                "a")
              + 1] = '\0';
    QTest::newRow("binary string holding a NUL") << binaryNul;
    QTest::newRow("xml key holding a NUL")
        << QByteArrayLiteral("<plist><dict><key>k\0ey</key><string>v</string></dict></plist>");
    // Array 0 refers to array 1 and array 1 back to array 0, which would recurse without end.
    QTest::newRow("binary cycle") << binaryArrays({{1}, {0}});
    // Far deeper than any nesting the parser accepts.
    QTest::newRow("binary nested 100000 deep") << binaryChain(100000, 1);
    // Small on disk, but about 2^39 innermost arrays if every reference were expanded.
    QTest::newRow("binary references fanning out") << binaryChain(40, 2);
    QTest::newRow("xml cut in half") << typedXml.left(typedXml.size() / 2);
    QTest::newRow("xml unclosed") << QByteArray("<plist version=\"1.0\"><dict><key>a</key><string>b");
    QTest::newRow("xml nested 100000 deep") << xmlNestedArrays(100000);
    QTest::newRow("xml closing tags before nesting")
        << QByteArray("</array>").repeated(100000) + xmlNestedArrays(100000);
}

void PropertyListTest::malformedOrHostileDocumentsGiveNothing()
{
    QFETCH(QByteArray, document);
    QVERIFY(!parsePropertyList(document));
}

void PropertyListTest::everyTruncationAndCorruptionIsSurvived_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("xml") << typedXml;
    QTest::newRow("binary") << typedBinary;
}

void PropertyListTest::everyTruncationAndCorruptionIsSurvived()
{
    // Whatever comes back, nothing may crash or read out of bounds (run
    // under the sanitizers to see the latter).
    QFETCH(QByteArray, document);
    // Every prefix, from empty up to one byte short of the whole document.
    for (qsizetype length = 0; length < document.size(); ++length)
        parsePropertyList(document.left(length));
    for (qsizetype i = 0; i < document.size(); ++i) {
        // Each byte in turn is replaced by each of five values, one change at a time.
        for (const char replacement : {'\x00', '\x7f', '\xff', '<', '>'}) {
            QByteArray corrupted = document;
            corrupted[i] = replacement;
            parsePropertyList(corrupted);
        }
    }
    // The untouched document still parses, so the loops above ran against a working parser.
    QVERIFY(parsePropertyList(document));
}

void PropertyListTest::nestingWithinTheLimitIsParsed_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<int>("depth");
    QTest::newRow("xml") << xmlNestedArrays(200) << 200;
    QTest::newRow("binary") << binaryChain(200, 1) << 200;
    // 12 levels with 2 references each expand to 2,048 innermost arrays and are still accepted.
    QTest::newRow("binary with shared references") << binaryChain(12, 2) << 12;
}

void PropertyListTest::nestingWithinTheLimitIsParsed()
{
    QFETCH(QByteArray, document);
    QFETCH(int, depth);
    const std::optional<QVariant> root = parsePropertyList(document);
    QVERIFY(root);
    QCOMPARE(arrayDepth(*root), depth);
}

void PropertyListTest::sharedReferencesWithinTheByteCap_data()
{
    QTest::addColumn<QByteArray>("document");
    // A count of -1 marks a row whose document must be refused.
    QTest::addColumn<int>("count"); // -1: refused

    // 100 KB on disk; read element by element (by index it took quadratic
    // time), and small once expanded.
    QTest::newRow("100,000 references to a short string") << binaryStringReferences(100'000, 3) << 100'000;
    // 86 KB on disk, gigabytes once every reference is a copy.
    QTest::newRow("40,000 references to a 46 KB string") << binaryStringReferences(40'000, 46'000) << -1;
    // 200 copies of 46,000 letters, about 9.2 million characters, stay within the cap.
    QTest::newRow("within the cap") << binaryStringReferences(200, 46'000) << 200;
}

void PropertyListTest::sharedReferencesWithinTheByteCap()
{
    QFETCH(QByteArray, document);
    QFETCH(int, count);
    const std::optional<QVariant> root = parsePropertyList(document);
    if (count < 0) {
        QVERIFY(!root);
        return;
    }
    QVERIFY(root);
    const QVariantList list = root->toList();
    QCOMPARE(list.size(), count);
    // Every element is the same shared string, so the first and the last have the same length.
    QCOMPARE(list.last().toString().size(), list.first().toString().size());
}

void PropertyListTest::filesAreReadOnlyWhenRegularAndWithinTheCap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString large = dir.filePath("large.plist");
    // 3 MiB of padding fits within maxPropertyListBytes, since this file is read.
    const QByteArray padding(3 * 1024 * 1024, 'x');
    writeFile(large, "<plist><dict><key>Pad</key><string>" + padding + "</string></dict></plist>");
    const std::optional<QVariantMap> map = readPropertyListDictionary(QFile::encodeName(large));
    QVERIFY(map);
    QCOMPARE(map->value("Pad").toString().size(), padding.size());

    const QString oversized = dir.filePath("oversized.plist");
    // The string alone fills maxPropertyListBytes, so the markup around it puts the file over the
    // cap.
    writeFile(oversized, "<plist><string>" + QByteArray(maxPropertyListBytes, 'x') + "</string></plist>");
    QVERIFY(!readPropertyList(QFile::encodeName(oversized)));

    const QString array = dir.filePath("array.plist");
    writeFile(array, "<plist><array><string>x</string></array></plist>");
    QVERIFY(readPropertyList(QFile::encodeName(array)));
    // A valid array root is a property list but not a dictionary.
    QVERIFY(!readPropertyListDictionary(QFile::encodeName(array)));

    // A FIFO without a writer would block a plain open forever.
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.plist"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(!readPropertyList(fifo));
    // A folder and a missing file both give nothing.
    QVERIFY(!readPropertyList(QFile::encodeName(dir.path())));
    QVERIFY(!readPropertyList(QFile::encodeName(dir.filePath("missing.plist"))));
}

void PropertyListTest::jsonObjects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isObject");
    QTest::newRow("object") << QByteArray(R"({"name": "Tab Saver", "version": "1.2"})") << true;
    // A leading UTF-8 byte order mark is accepted.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"name\": \"x\"}") << true;
    QTest::newRow("array root") << QByteArray(R"([{"name": "x"}])") << false;
    QTest::newRow("string root") << QByteArray(R"("name")") << false;
    QTest::newRow("not json") << QByteArray("name = x") << false;
    QTest::newRow("cut short") << QByteArray(R"({"name": "x")") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // Invalid UTF-8 and overlong UTF-8 inside a string both reject the file.
    QTest::newRow("not utf-8") << QByteArray("{\"name\": \"\xff\xfe\"}") << false;
    QTest::newRow("overlong utf-8") << QByteArray("{\"name\": \"\xc0\xaf\"}") << false;
    // The value alone fills maxJsonFileBytes, so the whole file is over the cap.
    QTest::newRow("over the cap") << "{\"name\": \"" + QByteArray(maxJsonFileBytes, 'x') + "\"}" << false;
}

void PropertyListTest::jsonObjects()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isObject);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("manifest.json");
    writeFile(path, content);
    const std::optional<QJsonObject> object = readJsonObject(QFile::encodeName(path));
    // An object comes back only when the root is a JSON object.
    QCOMPARE(bool(object), isObject);
    if (object)
        QVERIFY(object->value("name").isString());
}

QTEST_GUILESS_MAIN(PropertyListTest)
#include "tst_property_list.moc"
