#include "app/PathText.h"

#include <QFile>

#include <algorithm>

namespace nuvrel {
namespace {

const QLatin1String kFileScheme("file://");

bool breaksLines(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

} // namespace

QString pathText(const QByteArray &path)
{
    const QString text = QString::fromUtf8(path);
    const bool plain = text.toUtf8() == path && std::none_of(text.cbegin(), text.cend(), breaksLines)
        && !text.startsWith(kFileScheme);
    if (plain)
        return text;
    return kFileScheme + QString::fromLatin1(path.toPercentEncoding("/"));
}

QUrl fileUrl(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray localPath(const QUrl &url)
{
    return url.isLocalFile() ? QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()) : QByteArray();
}

QByteArray pathFromText(const QString &text)
{
    if (text.startsWith(kFileScheme))
        return QByteArray::fromPercentEncoding(text.mid(kFileScheme.size()).toUtf8());
    return text.toUtf8();
}

QString singleLine(const QString &text)
{
    QString result = text;
    std::replace_if(result.begin(), result.end(), breaksLines, QChar(QChar::ReplacementCharacter));
    return result;
}

QString folderText(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {};
    return singleLine(QFile::decodeName(slash == 0 ? QByteArray("/") : path.left(slash)));
}

} // namespace nuvrel
