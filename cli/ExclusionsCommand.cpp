#include "app/ExclusionList.h"
#include "app/JsonPath.h"
#include "app/PathText.h"
#include "cli/Commands.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace nuvrel::cli {
namespace {

// An absolute path as the user gave it, without trailing slashes.
QByteArray absolutePath(const QByteArray &given)
{
    if (!given.startsWith('/'))
        throw UsageError(QStringLiteral("give an absolute path"));
    return given;
}

int list(CommandContext &context, const PreferencesStore &store)
{
    const QList<QByteArray> paths = ExclusionList::paths(store);
    if (context.json) {
        QJsonArray array;
        for (const QByteArray &path : paths) {
            QJsonObject object;
            insertPath(object, QStringLiteral("path"), path);
            array.append(object);
        }
        context.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return exitSuccess;
    }
    for (const QByteArray &path : paths)
        context.out << pathText(path) << '\n';
    return exitSuccess;
}

int run(CommandContext &context, const ParsedArguments &arguments)
{
    const QList<QByteArray> &words = arguments.positionals();
    if (words.isEmpty())
        throw UsageError(QStringLiteral("give list, add PATH or remove PATH"));
    if (!context.services.preferences)
        throw UsageError(QStringLiteral("no settings store"));
    PreferencesStore &store = *context.services.preferences;
    const QByteArray &action = words.first();
    if (action == "list" && words.size() == 1)
        return list(context, store);
    if ((action == "add" || action == "remove") && words.size() == 2) {
        const QByteArray path = absolutePath(words.at(1));
        if (action == "add")
            ExclusionList::add(store, path);
        else
            ExclusionList::remove(store, pathText(path));
        if (!store.lastWriteSaved()) {
            context.err << "nuvrel-cli exclusions: could not save the settings to "
                        << pathText(QFile::encodeName(store.filePath())) << "; the list is unchanged\n";
            return exitFailure;
        }
        return list(context, store);
    }
    throw UsageError(QStringLiteral("give list, add PATH or remove PATH"));
}

} // namespace

Command exclusionsCommand()
{
    return {"exclusions",
            QStringLiteral("Lists, adds or removes the paths every scan leaves out (with everything below them); "
                           "prints the list afterwards"),
            {},
            "list|add PATH|remove PATH",
            run};
}

} // namespace nuvrel::cli
