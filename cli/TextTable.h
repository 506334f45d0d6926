#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace nuvrel::cli {

// Text that reaches the terminal exactly as it reads, whatever a file name, a
// file's content or the network put in it: control characters are shown as
// escapes (\n, \t, \r, \x1b, \u009b), as are the characters that reorder or
// break a line (U+2028, U+202E, …), and a backslash as \\ so that no escape
// can be faked. One line, and no terminal control sequence, always.
QString terminalText(QStringView text);
// The same for bytes that should be UTF-8 (a path): a byte that is not shows
// as \xNN.
QString terminalText(QByteArrayView bytes);
// A path in a message line, as terminalText shows its bytes.
inline QString terminalPath(const QByteArray &path)
{
    return terminalText(QByteArrayView(path));
}

// Columns padded to their widest cell, separated by two spaces; numbers are
// aligned right. Every cell is passed through terminalText.
class TextTable
{
public:
    enum class Align { left, right };

    // One cell: text, or bytes such as a path.
    struct Cell
    {
        Cell(const QString &text) : text(terminalText(text)) {}
        Cell(const char *text) : Cell(QString::fromUtf8(text)) {}
        Cell(const QByteArray &bytes) : text(terminalText(QByteArrayView(bytes))) {}
        QString text;
    };

    TextTable(QStringList headers, QList<Align> alignments);

    void addRow(const QList<Cell> &cells);
    // Header line, then one line per row, each ending in a newline.
    QString render() const;

private:
    QStringList m_headers;
    QList<Align> m_alignments;
    QList<QStringList> m_rows;
};

} // namespace nuvrel::cli
