#include "scanners/ConfigText.h"

namespace nuvrel {

QString configText(const QByteArray &bytes)
{
    QByteArray cleaned;
    cleaned.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        const qsizetype nul = line.indexOf('\0');
        cleaned += nul < 0 ? line : line.first(nul);
        if (end < bytes.size())
            cleaned += '\n';
        start = end + 1;
    }
    return QString::fromUtf8(cleaned);
}

} // namespace nuvrel
