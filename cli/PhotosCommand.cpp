#include "app/model/ByteCount.h"
#include "cli/Commands.h"
#include "cli/ExcludedPaths.h"
#include "cli/Findings.h"
#include "cli/JsonStream.h"
#include "cli/PlanFiles.h"
#include "cli/ProgressBar.h"
#include "scanners/PhotoScanner.h"

namespace nuvrel::cli {
namespace {

int run(CommandContext &context, const ParsedArguments &arguments)
{
    QList<CleanableItem> photos;
    {
        ProgressBar bar(context.err);
        photos = PhotoScanner(context.services).scanPhotos([&bar](double progress) {
            bar.update(progress, QStringLiteral("Looking for photos"));
        });
    }
    photos = withoutExcluded(photos, context);
    if (const std::optional<QByteArray> planFile = arguments.value("--plan-out"))
        return writePlanFile(context, trashPlan(photos), *planFile);
    if (context.json) {
        JsonStream json(context.out);
        writeFindings(json, photos);
        return exitSuccess;
    }
    context.out << findingsTable(photos) << photos.size() << " photos, "
                << formatByteCount(totalSize(photos), ByteCountStyle::file) << '\n';
    return exitSuccess;
}

} // namespace

Command photosCommand()
{
    return {"photos",
            QStringLiteral("Image files of the personal folders and the photo library, by source"),
            {planOutOption()},
            {},
            run};
}

} // namespace nuvrel::cli
