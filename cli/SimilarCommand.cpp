#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/PlanFiles.h"
#include "cli/ProgressBar.h"
#include "cli/TextTable.h"
#include "scanners/PhotoScanner.h"
#include "scanners/SimilarPhotos.h"

namespace nuvrel::cli {
namespace {

SimilarityLevel chosenLevel(const ParsedArguments &arguments)
{
    const std::optional<QByteArray> given = arguments.value("--level");
    if (!given)
        return SimilarityLevel::similar;
    if (const std::optional<SimilarityLevel> level = similarityLevelFromOptionName(QString::fromUtf8(*given)))
        return *level;
    throw UsageError(QStringLiteral("--level: \"%1\" is none of very, similar, loose").arg(QString::fromUtf8(*given)));
}

QString resolutionText(QSize size)
{
    return size.isValid() ? QStringLiteral("%1×%2").arg(size.width()).arg(size.height()) : QString();
}

QJsonValue takenJson(const PhotoFacts &facts)
{
    // EXIF names no time zone: the camera's clock time, as written.
    return facts.taken ? QJsonValue(facts.taken->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))) : QJsonValue();
}

void writeGroups(JsonStream &json, const QList<SimilarPhotoGroup> &groups, SimilarityLevel level)
{
    json.beginArray();
    for (const SimilarPhotoGroup &group : groups) {
        json.beginObject();
        json.key(QLatin1StringView("level"));
        json.value(optionName(level));
        json.key(QLatin1StringView("reclaimableSize"));
        json.value(group.reclaimableSize());
        json.key(QLatin1StringView("photos"));
        json.beginArray();
        for (qsizetype i = 0; i < group.photos.size(); ++i) {
            const SimilarPhoto &photo = group.photos[i];
            QJsonObject object = findingToJson(photo.item);
            object.insert(QStringLiteral("width"),
                          photo.facts.resolution.isValid() ? photo.facts.resolution.width() : QJsonValue());
            object.insert(QStringLiteral("height"),
                          photo.facts.resolution.isValid() ? photo.facts.resolution.height() : QJsonValue());
            object.insert(QStringLiteral("taken"), takenJson(photo.facts));
            object.insert(QStringLiteral("camera"), photo.facts.camera);
            object.insert(QStringLiteral("best"), i == group.bestIndex());
            json.value(object);
        }
        json.end();
        json.end();
    }
    json.end();
}

QString groupTable(const SimilarPhotoGroup &group)
{
    using Align = TextTable::Align;
    TextTable table({QStringLiteral("KEEP"), QStringLiteral("RESOLUTION"), QStringLiteral("SIZE"),
                     QStringLiteral("TAKEN"), QStringLiteral("CAMERA"), QStringLiteral("PATH")},
                    {Align::left, Align::right, Align::right, Align::left, Align::left, Align::left});
    for (qsizetype i = 0; i < group.photos.size(); ++i) {
        const SimilarPhoto &photo = group.photos[i];
        table.addRow({i == group.bestIndex() ? "best" : "", resolutionText(photo.facts.resolution),
                      formatByteCount(photo.item.size, ByteCountStyle::file),
                      photo.facts.taken ? photo.facts.taken->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(),
                      photo.facts.camera, photo.item.path});
    }
    return table.render();
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const SimilarityLevel level = chosenLevel(arguments);
    QList<SimilarPhotoGroup> groups;
    qsizetype hashed = 0;
    {
        // The photos are listed, then each is looked at: the bar runs twice.
        ProgressBar bar(context.err);
        const QList<CleanableItem> photos = withoutExcluded(
            PhotoScanner(context.services).scanPhotos([&bar](double progress) {
                bar.update(progress, QStringLiteral("Looking for photos"));
            }),
            context);
        const SimilarPhotos similar = SimilarPhotos::find(photos, context.services.locations, [&bar](double progress) {
            bar.update(progress, QStringLiteral("Comparing photos"));
        });
        groups = similar.groups(level);
        hashed = similar.hashedCount();
    }
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out"))
        return writePlanFile(context, similarPhotosPlan(groups), *planFile);
    if (context.json) {
        JsonStream json(context.out);
        writeGroups(json, groups, level);
        return exitSuccess;
    }
    qint64 reclaimable = 0;
    for (const SimilarPhotoGroup &group : groups) {
        reclaimable += group.reclaimableSize();
        context.out << displayName(level) << ", " << group.photos.size() << " photos, "
                    << formatByteCount(group.reclaimableSize(), ByteCountStyle::file) << " besides the best\n"
                    << groupTable(group) << '\n';
    }
    context.out << groups.size() << " groups among " << hashed << " photos, "
                << formatByteCount(reclaimable, ByteCountStyle::file) << " besides the best of each\n";
    return exitSuccess;
}

} // namespace

Command similarCommand()
{
    return {"similar",
            QStringLiteral("Photos that look alike (resized, recompressed, lightly edited copies), in groups"),
            {{"--level", "LEVEL",
              QStringLiteral("how alike: very (at most 4 of 64 bits differ), similar (8, the default) or loose "
                             "(12)")},
             planOutOption()},
            {},
            run};
}

} // namespace nuvrel::cli
