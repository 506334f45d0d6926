#include "scanners/ExifTags.h"

#include "scanners/JpegStructure.h"

namespace nuvrel {
namespace {

constexpr quint16 kMake = 0x010F;
constexpr quint16 kModel = 0x0110;
constexpr quint16 kDateTime = 0x0132;
constexpr quint16 kExifIfd = 0x8769;
constexpr quint16 kDateTimeOriginal = 0x9003;
constexpr quint16 kAscii = 2;
constexpr quint16 kLong = 4;
// More entries than any camera writes: a larger count is damage.
constexpr quint16 kMaxEntries = 1000;

// The TIFF structure inside the APP1 segment; offsets count from its start.
class Tiff
{
public:
    explicit Tiff(QByteArrayView data) : m_data(data) {}

    bool readHeader()
    {
        if (m_data.size() < 8)
            return false;
        if (m_data.startsWith("II"))
            m_littleEndian = true;
        else if (!m_data.startsWith("MM"))
            return false;
        return u16(2) == 42;
    }
    quint32 firstIfd() const { return *u32(4); }

    // Calls entry(tag, type, count, valueField) for each entry of the folder
    // at offset; false when the folder does not fit.
    template<typename Entry>
    bool forEachEntry(quint32 offset, const Entry &entry) const
    {
        const std::optional<quint16> count = u16(offset);
        if (!count || *count > kMaxEntries || qint64(offset) + 2 + qint64(*count) * 12 > m_data.size())
            return false;
        for (quint16 k = 0; k < *count; ++k) {
            const quint32 at = offset + 2 + quint32(k) * 12;
            entry(*u16(at), *u16(at + 2), *u32(at + 4), at + 8);
        }
        return true;
    }

    // An ASCII value, trailing NULs and spaces removed.
    QString text(quint16 type, quint32 count, quint32 valueField) const
    {
        if (type != kAscii || count == 0)
            return {};
        quint32 at = valueField;
        if (count > 4) {
            at = *u32(valueField);
            if (qint64(at) + count > m_data.size())
                return {};
        }
        QByteArrayView bytes = m_data.sliced(at, count);
        if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
            bytes = bytes.first(nul);
        return QString::fromUtf8(bytes).trimmed();
    }

    std::optional<quint16> u16(qint64 at) const
    {
        if (at < 0 || at + 2 > m_data.size())
            return std::nullopt;
        const auto b0 = uchar(m_data[at]), b1 = uchar(m_data[at + 1]);
        return m_littleEndian ? quint16(b0 | b1 << 8) : quint16(b0 << 8 | b1);
    }
    std::optional<quint32> u32(qint64 at) const
    {
        const std::optional<quint16> a = u16(at), b = u16(at + 2);
        if (!a || !b)
            return std::nullopt;
        return m_littleEndian ? quint32(*a) | quint32(*b) << 16 : quint32(*a) << 16 | quint32(*b);
    }

private:
    QByteArrayView m_data;
    bool m_littleEndian = false;
};

// "YYYY:MM:DD HH:MM:SS"; cameras without a clock write blanks or zeros.
std::optional<QDateTime> exifDate(const QString &text)
{
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The payload of the first APP1 segment that holds EXIF.
std::optional<QByteArrayView> exifSegment(QByteArrayView jpeg)
{
    if (!looksLikeJpeg(jpeg))
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(jpeg.data());
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && bytes[pos] == 0xFF) {
        const uchar code = bytes[pos + 1];
        if (code == 0xDA || code == 0xD9)
            break; // the image data: no metadata follows
        const qsizetype length = (qsizetype(bytes[pos + 2]) << 8) | bytes[pos + 3];
        if (length < 2 || pos + 2 + length > jpeg.size())
            break;
        const QByteArrayView payload = jpeg.sliced(pos + 4, length - 2);
        if (code == 0xE1 && payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return payload.sliced(6);
        pos += 2 + length;
    }
    return std::nullopt;
}

} // namespace

QString ExifTags::camera() const
{
    if (make.isEmpty() || model.startsWith(make, Qt::CaseInsensitive))
        return model;
    if (model.isEmpty())
        return make;
    return make + QLatin1Char(' ') + model;
}

std::optional<ExifTags> readJpegExif(QByteArrayView jpeg)
{
    const std::optional<QByteArrayView> segment = exifSegment(jpeg);
    if (!segment)
        return std::nullopt;
    Tiff tiff(*segment);
    if (!tiff.readHeader())
        return std::nullopt;
    ExifTags tags;
    std::optional<quint32> exifIfd;
    std::optional<QDateTime> edited;
    const bool read = tiff.forEachEntry(tiff.firstIfd(), [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
        if (tag == kMake)
            tags.make = tiff.text(type, count, value);
        else if (tag == kModel)
            tags.model = tiff.text(type, count, value);
        else if (tag == kDateTime)
            edited = exifDate(tiff.text(type, count, value));
        else if (tag == kExifIfd && type == kLong && count == 1)
            exifIfd = tiff.u32(value);
    });
    if (!read)
        return std::nullopt;
    if (exifIfd) {
        tiff.forEachEntry(*exifIfd, [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
            if (tag == kDateTimeOriginal)
                tags.taken = exifDate(tiff.text(type, count, value));
        });
    }
    if (!tags.taken)
        tags.taken = edited;
    return tags;
}

} // namespace nuvrel
