#include "ui/ClutterSymbols.h"

#include <QHash>
#include <QSet>

namespace nuvrel {
namespace {

QString extensionOf(const QString &name)
{
    // With no dot the extension is empty and matches nothing, so "README" gets "doc.fill". Only
    // the last part counts: "a.tar.gz" gives "gz", and ".bashrc" gives "bashrc".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

const QSet<QString> &imageExtensions()
{
    // The function-local static builds the set once, on first use, and shares it between
    // fileTypeIcon and isImageName.
    static const QSet<QString> extensions{"jpg",  "jpeg", "png", "heic", "raw", "gif",
                                          "webp", "tiff", "bmp", "cr2",  "nef", "arw"};
    return extensions;
}

} // namespace

QString ClutterSymbols::sourceIcon(const QString &label)
{
    static const QHash<QString, QString> icons{
        {"All", "square.grid.2x2"},
        {"Photos App", "photo.on.rectangle.angled"},
        {"Desktop", "menubar.dock.rectangle"},
        {"Downloads", "arrow.down.circle"},
        {"Documents", "doc"},
        {"Pictures", "photo"},
        {"Movies", "film"},
        {"Music", "music.note"},
        {"Similar", "square.stack.fill"},
    };
    // A label missing from the table, such as a custom folder's name, gets "folder".
    return icons.value(label, QStringLiteral("folder"));
}

QString ClutterSymbols::fileTypeIcon(const QString &name)
{
    static const QHash<QString, QString> icons{
        {"mp4", "film"},       {"mov", "film"},       {"avi", "film"},       {"mkv", "film"},
        {"dmg", "doc.zipper"}, {"iso", "doc.zipper"}, {"zip", "doc.zipper"}, {"tar", "doc.zipper"},
        {"gz", "doc.zipper"},  {"app", "app.fill"},
    };
    const QString extension = extensionOf(name);
    // Image extensions are checked before the table, so "x.PNG" gives "photo".
    if (imageExtensions().contains(extension))
        return QStringLiteral("photo");
    return icons.value(extension, QStringLiteral("doc.fill"));
}

bool ClutterSymbols::isImageName(const QString &name)
{
    return imageExtensions().contains(extensionOf(name));
}

} // namespace nuvrel
