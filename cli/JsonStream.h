#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QTextStream>
#include <vector>

namespace nuvrel::cli {

// Writes a JSON document piece by piece as it is produced, laid out exactly
// as QJsonDocument::Indented lays out the whole document, so that printing a
// list takes memory for one element at a time, not for the list. The caller
// writes an object's keys in the order QJsonObject keeps them (sorted).
class JsonStream
{
public:
    explicit JsonStream(QTextStream &out) : m_out(out) {}

    void beginArray();
    void beginObject();
    // Ends the innermost array or object; the last end finishes the document.
    void end();
    // The next member's key, inside an object; a value or begin… follows.
    void key(QLatin1StringView name);
    // A whole value: an element of an array, or the value of the last key.
    void value(const QJsonValue &value);
    void value(const QJsonObject &object) { value(QJsonValue(object)); }
    // Scalars, written as Qt writes them without building a document for
    // each: most of a long listing is plain text and numbers.
    void value(const QString &text);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    void value(bool flag);
    // A pointer would otherwise pass for a flag.
    void value(const char *) = delete;
    void null();

private:
    void startValue();
    QByteArray indent(size_t depth) const { return QByteArray(qsizetype(4 * depth), ' '); }

    struct Level
    {
        char close;
        int count = 0;
    };

    QTextStream &m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

} // namespace nuvrel::cli
