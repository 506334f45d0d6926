#include "platform/PropertyListLimits.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace nuvrel {
namespace {

constexpr qsizetype binaryHeaderSize = 8;
constexpr qsizetype binaryTrailerSize = 32;

// Where the parser ends a construct that the tag count must step over.
qsizetype endOfSkippedConstruct(const QByteArray &document, qsizetype open)
{
    const QByteArrayView rest = QByteArrayView(document).sliced(open);
    if (rest.startsWith("<!--"))
        return document.indexOf("-->", open + 4);
    if (rest.startsWith("<![CDATA["))
        return document.indexOf("]]>", open + 9);
    return document.indexOf('>', open);
}

class BinaryPropertyList
{
public:
    explicit BinaryPropertyList(const QByteArray &document) : m_bytes(document) {}

    bool readTrailer()
    {
        const qsizetype size = m_bytes.size();
        if (size < binaryHeaderSize + binaryTrailerSize || !m_bytes.startsWith("bplist00"))
            return false;
        const qsizetype trailer = size - binaryTrailerSize;
        m_offsetSize = byteAt(trailer + 6);
        m_referenceSize = byteAt(trailer + 7);
        const quint64 objectCount = bigEndian(trailer + 8, 8);
        const quint64 topObject = bigEndian(trailer + 16, 8);
        const quint64 tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return false;
        if (objectCount == 0 || topObject >= objectCount)
            return false;
        if (tableOffset < quint64(binaryHeaderSize) || tableOffset > quint64(trailer))
            return false;
        if (objectCount > (quint64(trailer) - tableOffset) / quint64(m_offsetSize))
            return false;
        m_objectCount = qsizetype(objectCount);
        m_topObject = qsizetype(topObject);
        m_tableOffset = qsizetype(tableOffset);
        return true;
    }

    qsizetype objectCount() const { return m_objectCount; }
    qsizetype topObject() const { return m_topObject; }

    struct Object
    {
        std::vector<qsizetype> children; // keys and values for a dictionary
        quint64 payloadBytes = 0; // the bytes of a string or data
    };

    // What a container refers to, or the size of a string or data; nothing
    // when the object is out of bounds, or is a string holding a NUL
    // character, which the parser's accessors cannot return (they assert).
    std::optional<Object> object(qsizetype object) const
    {
        const quint64 offset = bigEndian(m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (offset < quint64(binaryHeaderSize) || offset >= quint64(m_tableOffset))
            return std::nullopt;
        qsizetype position = qsizetype(offset);
        const int marker = byteAt(position++);
        const int type = marker >> 4;
        const bool isArrayOrSet = type == 0xA || type == 0xC;
        const bool isDictionary = type == 0xD;
        const bool isString = type == 0x5 || type == 0x6;
        const bool isData = type == 0x4;
        if (!isArrayOrSet && !isDictionary && !isString && !isData)
            return Object();

        const std::optional<quint64> count = readCount(marker, position);
        if (!count)
            return std::nullopt;
        if (isData)
            return *count <= quint64(m_tableOffset - position) ? std::optional(Object{{}, *count}) : std::nullopt;
        if (isString) {
            const int unitSize = type == 0x6 ? 2 : 1;
            return stringHasNoNul(position, *count, unitSize) ? std::optional(Object{{}, *count * quint64(unitSize)})
                                                              : std::nullopt;
        }

        const quint64 available = quint64(m_tableOffset - position) / quint64(m_referenceSize);
        const quint64 references = isDictionary ? *count * 2 : *count;
        if (*count > available || references > available)
            return std::nullopt;
        Object result;
        result.children.reserve(size_t(references));
        for (quint64 i = 0; i < references; ++i, position += m_referenceSize) {
            const quint64 reference = bigEndian(position, m_referenceSize);
            if (reference >= quint64(m_objectCount))
                return std::nullopt;
            result.children.push_back(qsizetype(reference));
        }
        return result;
    }

private:
    // The element count of a container or string: the marker's low nibble,
    // or an integer object following it when that nibble is 0xF.
    std::optional<quint64> readCount(int marker, qsizetype &position) const
    {
        if ((marker & 0xF) != 0xF)
            return quint64(marker & 0xF);
        if (position >= m_tableOffset)
            return std::nullopt;
        const int countMarker = byteAt(position++);
        const int width = 1 << (countMarker & 0xF);
        if ((countMarker >> 4) != 0x1 || width > 8 || position + width > m_tableOffset)
            return std::nullopt;
        const quint64 count = bigEndian(position, width);
        position += width;
        return count;
    }

    bool stringHasNoNul(qsizetype position, quint64 count, int unitSize) const
    {
        if (count > quint64(m_tableOffset - position) / quint64(unitSize))
            return false;
        for (qsizetype i = 0; i < qsizetype(count); ++i) {
            if (bigEndian(position + i * unitSize, unitSize) == 0)
                return false;
        }
        return true;
    }

    int byteAt(qsizetype position) const { return static_cast<unsigned char>(m_bytes.at(position)); }

    quint64 bigEndian(qsizetype position, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint64(byteAt(position + i));
        return value;
    }

    const QByteArray &m_bytes;
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    qsizetype m_objectCount = 0;
    qsizetype m_topObject = 0;
    qsizetype m_tableOffset = 0;
};

} // namespace

bool xmlNestingWithinLimits(const QByteArray &document, const PropertyListLimits &limits)
{
    // Every open tag counts, value elements included, so this is an upper
    // bound of the container nesting the parser will recurse through.
    int depth = 0;
    qsizetype position = 0;
    while ((position = document.indexOf('<', position)) >= 0) {
        const char next = position + 1 < document.size() ? document.at(position + 1) : '\0';
        const qsizetype end = next == '!' || next == '?' ? endOfSkippedConstruct(document, position)
                                                         : document.indexOf('>', position);
        if (end < 0)
            return true;
        if (next == '/')
            depth = std::max(0, depth - 1);
        else if (next != '!' && next != '?' && document.at(end - 1) != '/' && ++depth > limits.maxDepth)
            return false;
        position = end + 1;
    }
    return true;
}

bool binaryStructureWithinLimits(const QByteArray &document, const PropertyListLimits &limits)
{
    BinaryPropertyList plist(document);
    if (!plist.readTrailer())
        return false;

    enum class Mark : unsigned char { unvisited, open, done };
    struct Summary
    {
        int depth = 0;
        qint64 nodes = 0;
        qint64 bytes = 0;
    };
    struct Frame
    {
        qsizetype object;
        std::vector<qsizetype> children;
        quint64 payloadBytes = 0;
        size_t next = 0;
    };
    std::vector<Mark> marks(size_t(plist.objectCount()), Mark::unvisited);
    std::vector<Summary> summaries(size_t(plist.objectCount()));
    std::vector<Frame> stack;

    auto enter = [&](qsizetype object) {
        auto found = plist.object(object);
        if (!found || int(stack.size()) >= limits.maxDepth)
            return false;
        // A payload beyond the cap fails here, before its size can overflow.
        if (found->payloadBytes > quint64(limits.maxExpandedBytes))
            return false;
        marks[size_t(object)] = Mark::open;
        stack.push_back({object, std::move(found->children), found->payloadBytes});
        return true;
    };

    if (!enter(plist.topObject()))
        return false;
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.children.size()) {
            const qsizetype child = frame.children[frame.next++];
            if (marks[size_t(child)] == Mark::open)
                return false; // a reference cycle
            if (marks[size_t(child)] == Mark::unvisited && !enter(child))
                return false;
            continue;
        }
        Summary summary{1, 1, limits.bytesPerNode + 3 * qint64(frame.payloadBytes)};
        for (qsizetype child : frame.children) {
            summary.depth = std::max(summary.depth, summaries[size_t(child)].depth + 1);
            summary.nodes += summaries[size_t(child)].nodes;
            summary.bytes += summaries[size_t(child)].bytes;
            if (summary.nodes > limits.maxNodes || summary.bytes > limits.maxExpandedBytes)
                return false;
        }
        if (summary.depth > limits.maxDepth)
            return false;
        summaries[size_t(frame.object)] = summary;
        marks[size_t(frame.object)] = Mark::done;
        stack.pop_back();
    }
    return true;
}

} // namespace nuvrel
