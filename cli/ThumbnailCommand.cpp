#include "cli/TextTable.h"
#include "cli/Commands.h"
#include "cli/Findings.h"
#include "platform/FileInfo.h"
#include "scanners/ImageThumbnail.h"

#include <QFile>
#include <QImageWriter>
#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

constexpr int kDefaultSize = 200;

int run(CommandContext &context, const ParsedArguments &arguments)
{
    if (arguments.positionals().size() != 1)
        throw UsageError(QStringLiteral("thumbnail: give exactly one image FILE"));
    const std::optional<QByteArray> out = arguments.value("--out");
    if (!out || out->isEmpty())
        throw UsageError(QStringLiteral("thumbnail: --out PNG is required"));
    const qint64 size = arguments.number("--size").value_or(kDefaultSize);
    if (size < 1 || size > 4096)
        throw UsageError(QStringLiteral("thumbnail: --size must be between 1 and 4096"));

    const QByteArray &path = arguments.positionals().first();
    const QImage thumbnail = makeThumbnail(path, int(size));
    if (thumbnail.isNull()) {
        context.err << "nuvrel-cli thumbnail: no thumbnail can be made of " << terminalPath(path) << '\n';
        return exitFailure;
    }
    QImageWriter writer(QFile::decodeName(*out), "png");
    if (!writer.write(thumbnail)) {
        context.err << "nuvrel-cli thumbnail: cannot write " << terminalPath(*out) << ": " << writer.errorString()
                    << '\n';
        return exitFailure;
    }

    if (context.json) {
        QJsonObject object;
        insertPath(object, QStringLiteral("path"), path);
        insertPath(object, QStringLiteral("out"), *out);
        object.insert(QStringLiteral("width"), thumbnail.width());
        object.insert(QStringLiteral("height"), thumbnail.height());
        context.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
    } else {
        context.out << thumbnail.width() << " x " << thumbnail.height() << " written to " << terminalPath(*out) << '\n';
    }
    return exitSuccess;
}

} // namespace

Command thumbnailCommand()
{
    return {"thumbnail",
            QStringLiteral("A PNG thumbnail of an image, its longer side at most --size pixels, turned upright"),
            {{"--size", "N", QStringLiteral("longest side in pixels (default 200)")},
             {"--out", "PNG", QStringLiteral("where to write the thumbnail")}},
            "FILE",
            run};
}

} // namespace nuvrel::cli
