#include "app/model/CleanableItem.h"
#include "app/model/PlatformWords.h"

#include <QMetaEnum>
#include <QRandomGenerator>
#include <array>

namespace nuvrel {

QUuid newFindingId()
{
    std::array<quint32, 4> bits;
    QRandomGenerator::global()->fillRange(bits.data(), bits.size());
    const auto byte = [&bits](int i) { return uchar(bits[size_t(2 + i / 4)] >> (8 * (i % 4))); };
    // Version 4 (random) and the variant of RFC 4122, as QUuid::createUuid sets them.
    return QUuid(bits[0], ushort(bits[1]), ushort(((bits[1] >> 16) & 0x0fff) | 0x4000), uchar((byte(0) & 0x3f) | 0x80),
                 byte(1), byte(2), byte(3), byte(4), byte(5), byte(6), byte(7));
}
namespace {

struct CategoryInfo
{
    const char *displayName;
    const char *icon;
};

constexpr std::array<CategoryInfo, 24> categoryTable{{
    {"Caches", "archivebox.fill"},
    {"Logs", "doc.text.fill"},
    {"Temporary Files", "clock.fill"},
    {"Large Files", "doc.zipper"},
    {"Applications", "app.fill"},
    {"Developer", "hammer.fill"},
    {"Package Managers", "shippingbox.fill"},
    {"Mail Downloads", "envelope.fill"},
    {"Old Downloads", "arrow.down.circle.fill"},
    {"Saved App State", "square.stack.fill"},
    {"Photos", "photo.fill"},
    {"Launch Agents", "gearshape.2.fill"},
    {"Unsigned Apps", "xmark.app.fill"},
    {"Browser Extensions", "puzzlepiece.extension.fill"},
    {"XProtect Status", "shield.checkered"},
    {"Quarantine Check", "lock.open.fill"},
    {"Scheduled Jobs", "clock.fill"},
    {"Shell Start-up", "doc.text.fill"},
    {"Session Start-up", "arrow.up.forward.app"},
    {"Native Messaging Hosts", "puzzlepiece.extension"},
    {"Dynamic Linker", "memorychip"},
    {"Access", "lock.open.fill"},
    {"System Hooks", "gearshape"},
    {"Developer Tools", "hammer.fill"},
}};

constexpr std::array<const char *, 3> safetyTexts{"Safe to Remove", "Review Recommended", "Use Caution"};

template<typename Enum>
QString enumKey(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

} // namespace

bool operator==(const CleanableItem &a, const CleanableItem &b)
{
    return a.id == b.id && a.isSelected == b.isSelected && a.lastAccessed == b.lastAccessed;
}

const QList<Category> &allCategories()
{
    static const QList<Category> all = [] {
        QList<Category> list;
        for (size_t i = 0; i < categoryTable.size(); ++i)
            list.append(static_cast<Category>(i));
        return list;
    }();
    return all;
}

bool isStartupPlaceCategory(Category category)
{
    return category >= Category::scheduledJob && category <= Category::developerTool;
}

QString rawValue(Category category)
{
    return PlatformWords::text(QString::fromUtf8(categoryTable[static_cast<size_t>(category)].displayName));
}

std::optional<Category> categoryFromRaw(const QString &raw)
{
    for (Category category : allCategories()) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

QString icon(Category category)
{
    return QString::fromUtf8(categoryTable[static_cast<size_t>(category)].icon);
}

QString caseName(Category category)
{
    return enumKey(category);
}

std::optional<Category> categoryFromCaseName(const QString &name)
{
    for (Category category : allCategories()) {
        if (caseName(category) == name)
            return category;
    }
    return std::nullopt;
}

const QList<SafetyLevel> &allSafetyLevels()
{
    static const QList<SafetyLevel> all{SafetyLevel::safe, SafetyLevel::moderate, SafetyLevel::caution};
    return all;
}

QString rawValue(SafetyLevel level)
{
    return QString::fromUtf8(safetyTexts[static_cast<size_t>(level)]);
}

std::optional<SafetyLevel> safetyLevelFromRaw(const QString &raw)
{
    for (SafetyLevel level : allSafetyLevels()) {
        if (rawValue(level) == raw)
            return level;
    }
    return std::nullopt;
}

QString caseName(SafetyLevel level)
{
    return enumKey(level);
}

qint64 totalSize(const QList<CleanableItem> &items)
{
    qint64 sum = 0;
    for (const CleanableItem &item : items)
        sum += item.size;
    return sum;
}

} // namespace nuvrel

#include "moc_CleanableItem.cpp"
