#include "platform/UserFolders.h"

#include "platform/BoundedFileRead.h"

namespace nuvrel {
namespace {

constexpr qint64 kUserDirsCap = 64 * 1024;

// The XDG user directories and their usual names.
struct Known
{
    const char *kind;
    const char *usualName;
};
constexpr Known kUserDirs[] = {
    {"Download", "Downloads"}, {"Documents", "Documents"}, {"Desktop", "Desktop"},     {"Music", "Music"},
    {"Pictures", "Pictures"},  {"Videos", "Videos"},       {"Templates", "Templates"}, {"Public", "Public"},
};

// The file's shell-quoted value, unescaped: "\$" is "$", "\\" is "\".
QByteArray unquoted(QByteArrayView quoted)
{
    QByteArray value;
    for (qsizetype i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size())
            ++i;
        value.append(quoted[i]);
    }
    return value;
}

} // namespace

QByteArray configuredUserFolder(const Locations &locations, QByteArrayView kind)
{
    const std::optional<QByteArray> content = readRegularFile(locations.configHome + "/user-dirs.dirs", kUserDirsCap);
    if (!content)
        return {};
    // XDG_PICTURES_DIR="$HOME/Bilder"; "Download" is XDG_DOWNLOAD_DIR and
    // "Public" XDG_PUBLICSHARE_DIR.
    const QByteArray name = kind == "Public" ? QByteArray("PUBLICSHARE") : kind.toByteArray().toUpper();
    const QByteArray prefix = "XDG_" + name + "_DIR=\"";
    QByteArray folder;
    for (const QByteArray &rawLine : content->split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith(prefix) || !line.endsWith('"') || line.size() <= prefix.size())
            continue;
        const QByteArray value = unquoted(QByteArrayView(line).sliced(prefix.size(), line.size() - prefix.size() - 1));
        if (value.startsWith("$HOME/"))
            folder = locations.home + value.mid(5);
        else if (value.startsWith('/'))
            folder = value;
        else
            folder.clear();
    }
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    return folder == locations.home ? QByteArray() : folder;
}

QList<PersonalFolder> personalFolders(const Locations &locations)
{
    QList<PersonalFolder> folders;
    const auto add = [&folders](QByteArray path, const char *kind) {
        for (const PersonalFolder &known : std::as_const(folders)) {
            if (known.path == path)
                return;
        }
        folders.append({std::move(path), kind});
    };
    for (const Known &known : kUserDirs) {
        const QByteArray configured = configuredUserFolder(locations, known.kind);
        add(configured.isEmpty() ? locations.inHome(known.usualName) : configured, known.kind);
    }
    add(locations.inHome("Movies"), "Movies");
    return folders;
}

} // namespace nuvrel
