#include "platform/PropertyList.h"

#include "platform/BoundedFileRead.h"
#include "platform/PropertyListLimits.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace nuvrel {
namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPointer = std::unique_ptr<void, PlistDeleter>;

struct MallocDeleter
{
    void operator()(void *memory) const { std::free(memory); }
};
template<typename T>
using MallocPointer = std::unique_ptr<T, MallocDeleter>;

QString stringValue(plist_t node)
{
    // By pointer and length: the copying accessor asserts on a NUL inside.
    uint64_t length = 0;
    const char *text = plist_get_string_ptr(node, &length);
    if (!text || length > uint64_t(std::numeric_limits<qsizetype>::max()))
        return QString();
    return QString::fromUtf8(text, qsizetype(length));
}

QVariant convert(plist_t node, int depth);

QVariant convertDictionary(plist_t node, int depth)
{
    QVariantMap map;
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(node, &rawIterator);
    const MallocPointer<void> iterator(rawIterator);
    if (!iterator)
        return map;
    for (;;) {
        char *rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator.get(), &rawKey, &value);
        const MallocPointer<char> key(rawKey);
        if (!key || !value)
            break;
        map.insert(QString::fromUtf8(key.get()), convert(value, depth + 1));
    }
    return map;
}

QVariant convertArray(plist_t node, int depth)
{
    // By iterator: fetching an element by index walks the list from its
    // start, which made large arrays take quadratic time.
    QVariantList list;
    list.reserve(plist_array_get_size(node));
    plist_array_iter rawIterator = nullptr;
    plist_array_new_iter(node, &rawIterator);
    const MallocPointer<void> iterator(rawIterator);
    if (!iterator)
        return list;
    for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator.get(), &item);
        if (!item)
            break;
        list.append(convert(item, depth + 1));
    }
    return list;
}

QVariant convert(plist_t node, int depth)
{
    // The nesting was checked before parsing; this keeps the recursion
    // bounded even if the parser were to build something deeper.
    if (!node || depth > PropertyListLimits().maxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return convertDictionary(node, depth);
    case PLIST_ARRAY:
        return convertArray(node, depth);
    case PLIST_STRING:
        return stringValue(node);
    case PLIST_UINT: {
        // This parser keeps every integer in 64 bits; a negative one comes
        // back as its two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant::fromValue(static_cast<qint64>(value));
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return referenceDate.addMSecs(qint64(seconds) * 1000 + microseconds / 1000);
    }
    case PLIST_DATA: {
        char *raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        const MallocPointer<char> data(raw);
        if (!data || length > uint64_t(std::numeric_limits<qsizetype>::max()))
            return QByteArray();
        return QByteArray(data.get(), qsizetype(length));
    }
    default:
        return {};
    }
}

} // namespace

std::optional<QVariant> parsePropertyList(const QByteArray &document)
{
    if (document.isEmpty() || document.size() > maxPropertyListBytes)
        return std::nullopt;
    const PropertyListLimits limits;
    // XML may not hold a NUL character; the parser would cut a key short
    // at one.
    const bool isBinary = document.startsWith("bplist00");
    if (!isBinary && document.contains('\0'))
        return std::nullopt;
    const bool safe = isBinary ? binaryStructureWithinLimits(document, limits)
                               : xmlNestingWithinLimits(document, limits);
    if (!safe)
        return std::nullopt;

    plist_t raw = nullptr;
    if (isBinary)
        plist_from_bin(document.constData(), uint32_t(document.size()), &raw);
    else
        plist_from_xml(document.constData(), uint32_t(document.size()), &raw);
    const PlistPointer root(raw);
    if (!root)
        return std::nullopt;
    return convert(root.get(), 0);
}

std::optional<QVariant> readPropertyList(const QByteArray &path)
{
    const std::optional<QByteArray> content = readRegularFile(path, maxPropertyListBytes);
    if (!content)
        return std::nullopt;
    return parsePropertyList(*content);
}

std::optional<QVariantMap> readPropertyListDictionary(const QByteArray &path)
{
    const std::optional<QVariant> root = readPropertyList(path);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

} // namespace nuvrel
