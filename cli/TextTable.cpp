#include "cli/TextTable.h"

namespace nuvrel::cli {
namespace {

// Characters a terminal acts on, or that move or break the line around them.
bool needsEscape(char32_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029
        || (c >= 0x200e && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x061c
        || c == 0xfeff;
}

void appendEscaped(QString &out, char32_t c)
{
    switch (c) {
    case U'\n':
        out += QLatin1String("\\n");
        return;
    case U'\t':
        out += QLatin1String("\\t");
        return;
    case U'\r':
        out += QLatin1String("\\r");
        return;
    case U'\\':
        out += QLatin1String("\\\\");
        return;
    default:
        break;
    }
    if (!needsEscape(c)) {
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
        return;
    }
    if (c < 0x80)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

// Whether a UTF-16 unit stands for itself: no escape, no half of a pair.
bool isPlain(char16_t unit)
{
    return unit != u'\\' && !QChar::isSurrogate(unit) && !needsEscape(unit);
}

void appendText(QString &out, QStringView text)
{
    // Runs of plain units are copied as they are: names are mostly plain.
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        while (end < text.size() && isPlain(text[end].unicode()))
            ++end;
        out += text.sliced(i, end - i);
        if (end == text.size())
            return;
        const char16_t unit = text[end].unicode();
        if (QChar::isHighSurrogate(unit) && end + 1 < text.size() && text[end + 1].isLowSurrogate()) {
            appendEscaped(out, QChar::surrogateToUcs4(unit, text[end + 1].unicode()));
            i = end + 2;
        } else {
            // A lone half of a pair reads as the replacement character.
            appendEscaped(out, QChar::isSurrogate(unit) ? char32_t(QChar::ReplacementCharacter) : char32_t(unit));
            i = end + 1;
        }
    }
}

// Printable ASCII other than the backslash: the common byte of a path.
bool isPlainAscii(uchar byte)
{
    return byte >= 0x20 && byte < 0x7f && byte != '\\';
}

} // namespace

QString terminalText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendText(out, text);
    return out;
}

QString terminalText(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        qsizetype end = i;
        while (end < bytes.size() && isPlainAscii(uchar(bytes[end])))
            ++end;
        out += QLatin1StringView(bytes.data() + i, end - i);
        i = end;
        if (i == bytes.size())
            break;
        const uchar lead = uchar(bytes[i]);
        const int length = lead < 0x80     ? 1
            : lead >= 0xc2 && lead <= 0xdf ? 2
            : lead >= 0xe0 && lead <= 0xef ? 3
            : lead >= 0xf0 && lead <= 0xf4 ? 4
                                           : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1f : length == 3 ? lead & 0x0f : lead & 0x07;
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const uchar next = uchar(bytes[i + k]);
            valid = (next & 0xc0) == 0x80;
            c = (c << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        valid = valid && !(length == 3 && c < 0x800) && !(length == 4 && (c < 0x10000 || c > 0x10ffff))
            && !(c >= 0xd800 && c <= 0xdfff);
        if (!valid) {
            out += QStringLiteral("\\x%1").arg(uint(lead), 2, 16, QLatin1Char('0'));
            ++i;
            continue;
        }
        appendEscaped(out, c);
        i += length;
    }
    return out;
}

TextTable::TextTable(QStringList headers, QList<Align> alignments)
    : m_headers(std::move(headers)), m_alignments(std::move(alignments))
{
    m_alignments.resize(m_headers.size(), Align::left);
}

void TextTable::addRow(const QList<Cell> &cells)
{
    QStringList row;
    for (const Cell &cell : cells)
        row.append(cell.text);
    row.resize(m_headers.size());
    m_rows.append(row);
}

QString TextTable::render() const
{
    QList<qsizetype> widths(m_headers.size(), 0);
    qsizetype lineWidth = 0;
    for (const QStringList &row : QList<QStringList>{m_headers} + m_rows) {
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row.at(column).size());
    }
    for (qsizetype width : widths)
        lineWidth += width + 2;
    // Written in place: a table can hold thousands of rows.
    QString text;
    text.reserve((m_rows.size() + 1) * lineWidth);
    for (const QStringList &row : QList<QStringList>{m_headers} + m_rows) {
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column > 0)
                text += QLatin1StringView("  ");
            const QString &cell = row.at(column);
            const qsizetype padding = widths.at(column) - cell.size();
            const bool last = column + 1 == row.size();
            if (m_alignments.at(column) == Align::right)
                text.resize(text.size() + padding, u' ');
            text += cell;
            if (m_alignments.at(column) == Align::left && !last)
                text.resize(text.size() + padding, u' ');
        }
        text += u'\n';
    }
    return text;
}

} // namespace nuvrel::cli
