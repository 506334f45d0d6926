#include "cli/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace nuvrel::cli {

// Before a value or an opening bracket: the separator and indentation of an
// array element, or nothing after a key.
void JsonStream::startValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_levels.empty()) {
        if (m_levels.back().count++ > 0)
            m_out << ",\n";
        m_out << indent(m_levels.size());
    }
}

void JsonStream::beginArray()
{
    startValue();
    m_out << "[\n";
    m_levels.push_back({']'});
}

void JsonStream::beginObject()
{
    startValue();
    m_out << "{\n";
    m_levels.push_back({'}'});
}

void JsonStream::end()
{
    const Level level = m_levels.back();
    m_levels.pop_back();
    if (level.count > 0)
        m_out << '\n';
    m_out << indent(m_levels.size()) << level.close;
    if (m_levels.empty())
        m_out << '\n';
}

void JsonStream::key(QLatin1StringView name)
{
    if (m_levels.back().count++ > 0)
        m_out << ",\n";
    m_out << indent(m_levels.size()) << '"' << name << "\": ";
    m_afterKey = true;
}

void JsonStream::value(const QJsonValue &value)
{
    startValue();
    // Qt writes the value; an element inside brackets is indented one level
    // deeper than the document's top, so its inner lines take this depth.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Indented);
    // "[\n    VALUE\n]\n": the value's lines carry one level of indentation.
    text = text.mid(2 + 4, text.size() - (2 + 4) - 3);
    if (m_levels.size() > 1)
        text.replace("\n    ", "\n" + indent(m_levels.size()));
    m_out << text;
}

void JsonStream::value(const QString &text)
{
    // Printable ASCII other than the quote and backslash is written as it
    // is; anything else goes through Qt, whose escapes stay the reference.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
    });
    if (!plain) {
        value(QJsonValue(text));
        return;
    }
    startValue();
    m_out << '"' << text << '"';
}

void JsonStream::value(qint64 number)
{
    startValue();
    m_out << QString::number(number);
}

void JsonStream::value(bool flag)
{
    startValue();
    m_out << (flag ? "true" : "false");
}

void JsonStream::null()
{
    startValue();
    m_out << "null";
}

} // namespace nuvrel::cli
