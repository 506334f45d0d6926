#pragma once

#include <QList>
#include <QStringList>

namespace nuvrel::cli {

// Columns padded to their widest cell, separated by two spaces; numbers are
// aligned right.
class TextTable
{
public:
    enum class Align { left, right };

    TextTable(QStringList headers, QList<Align> alignments);

    void addRow(const QStringList &cells);
    // Header line, then one line per row, each ending in a newline.
    QString render() const;

private:
    QStringList m_headers;
    QList<Align> m_alignments;
    QList<QStringList> m_rows;
};

} // namespace nuvrel::cli
