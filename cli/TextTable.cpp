#include "cli/TextTable.h"

namespace nuvrel::cli {

TextTable::TextTable(QStringList headers, QList<Align> alignments)
    : m_headers(std::move(headers)), m_alignments(std::move(alignments))
{
    m_alignments.resize(m_headers.size(), Align::left);
}

void TextTable::addRow(const QStringList &cells)
{
    QStringList row = cells;
    row.resize(m_headers.size());
    m_rows.append(row);
}

QString TextTable::render() const
{
    QList<qsizetype> widths(m_headers.size(), 0);
    for (const QStringList &row : QList<QStringList>{m_headers} + m_rows) {
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row.at(column).size());
    }
    QString text;
    for (const QStringList &row : QList<QStringList>{m_headers} + m_rows) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (column > 0)
                line += QStringLiteral("  ");
            const bool last = column + 1 == row.size();
            if (m_alignments.at(column) == Align::right)
                line += row.at(column).rightJustified(widths.at(column));
            else
                line += last ? row.at(column) : row.at(column).leftJustified(widths.at(column));
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace nuvrel::cli
