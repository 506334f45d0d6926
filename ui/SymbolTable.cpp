#include "SymbolTable.h"

#include <QHash>

namespace nuvrel {
namespace {

struct Entry
{
    const char *symbol;
    char16_t glyph; // code point in the Material Icons font; its icon name beside it
};

// Several symbols share a glyph where the font has only one fitting picture.
constexpr Entry table[] = {
    {"app.fill", 0xe069}, // web_asset
    {"archivebox.fill", 0xe149}, // archive
    {"arrow.clockwise", 0xe5d5}, // refresh
    {"arrow.down.circle", 0xf181}, // arrow_circle_down
    {"arrow.down.circle.fill", 0xf000}, // download_for_offline
    {"arrow.triangle.2.circlepath", 0xe627}, // sync
    {"arrow.up.forward.app", 0xe89e}, // open_in_new
    {"arrow.uturn.backward", 0xe166}, // undo
    {"battery.100.bolt", 0xe1a3}, // battery_charging_full
    {"battery.100percent", 0xe1a4}, // battery_full
    {"battery.100percent.bolt", 0xe1a3}, // battery_charging_full
    {"battery.25percent", 0xebe0}, // battery_2_bar
    {"battery.50percent", 0xebe2}, // battery_4_bar
    {"battery.75", 0xebd4}, // battery_5_bar
    {"battery.75percent", 0xebd4}, // battery_5_bar
    {"bell", 0xe7f4}, // notifications
    {"checkmark", 0xe5ca}, // check
    {"checkmark.circle.fill", 0xe86c}, // check_circle
    {"checkmark.seal.fill", 0xef76}, // verified
    {"checkmark.shield.fill", 0xe8e8}, // verified_user
    {"chevron.down", 0xe5cf}, // expand_more
    {"chevron.right", 0xe5cc}, // chevron_right
    {"circle", 0xe836}, // radio_button_unchecked
    {"circle.fill", 0xe061}, // fiber_manual_record
    {"clock.fill", 0xefd6}, // access_time_filled
    {"cpu", 0xe30d}, // developer_board
    {"doc", 0xe24d}, // insert_drive_file
    {"doc.fill", 0xe24d}, // insert_drive_file
    {"doc.on.doc.fill", 0xe173}, // file_copy
    {"doc.text.fill", 0xe873}, // description
    {"doc.zipper", 0xeb2c}, // folder_zip
    {"ellipsis.circle", 0xe5d3}, // more_horiz
    {"envelope.fill", 0xe158}, // mail
    {"equal.circle.fill", 0xe25d}, // drag_handle
    {"exclamationmark.triangle.fill", 0xe002}, // warning
    {"eye.slash", 0xe8f5}, // visibility_off
    {"film", 0xe02c}, // movie
    {"folder", 0xe2c8}, // folder_open
    {"folder.fill", 0xe2c7}, // folder
    {"gauge.high", 0xe9e4}, // speed
    {"gauge.with.dots.needle.bottom.50percent", 0xe01b}, // av_timer
    {"gear", 0xe8b8}, // settings
    {"gearshape", 0xe8b8}, // settings
    {"gearshape.2.fill", 0xf05e}, // settings_suggest
    {"hammer.fill", 0xe869}, // build
    {"hand.tap.fill", 0xe913}, // touch_app
    {"info.circle", 0xe88f}, // info_outline
    {"internaldrive", 0xe1db}, // storage
    {"internaldrive.fill", 0xe1db}, // storage
    {"lock.open.fill", 0xe898}, // lock_open
    {"macbook", 0xe320}, // laptop_mac
    {"magnifyingglass", 0xe8b6}, // search
    {"memorychip", 0xe322}, // memory
    {"memorychip.fill", 0xe322}, // memory
    {"menubar.dock.rectangle", 0xe30c}, // desktop_windows
    {"moon.fill", 0xe51c}, // dark_mode
    {"music.note", 0xe405}, // music_note
    {"nosign", 0xe14b}, // block
    {"photo", 0xe3f4}, // image
    {"photo.fill", 0xe410}, // photo
    {"photo.fill.on.rectangle.fill", 0xe413}, // photo_library
    {"photo.on.rectangle.angled", 0xe3b6}, // collections
    {"play.fill", 0xe037}, // play_arrow
    {"puzzlepiece.extension", 0xe87b}, // extension
    {"puzzlepiece.extension.fill", 0xe87b}, // extension
    {"questionmark.circle", 0xe8fd}, // help_outline
    {"shield.checkered", 0xe32a}, // security
    {"shield.lefthalf.filled", 0xe9e0}, // shield
    {"shield.trianglebadge.exclamationmark.fill", 0xf014}, // gpp_maybe
    {"shippingbox.fill", 0xe1a1}, // inventory_2
    {"sparkle", 0xe3e4}, // flare
    {"sparkles", 0xe65f}, // auto_awesome
    {"square.and.arrow.up", 0xe6b8}, // ios_share
    {"square.grid.2x2", 0xe9b0}, // grid_view
    {"square.grid.2x2.fill", 0xe5c3}, // apps
    {"square.stack.fill", 0xe53b}, // layers
    {"sun.max.fill", 0xe518}, // light_mode
    {"textformat", 0xe262}, // text_fields
    {"trash", 0xe92e}, // delete_outline
    {"trash.circle.fill", 0xe16c}, // delete_sweep
    {"trash.fill", 0xe872}, // delete
    {"xmark", 0xe5cd}, // close
    {"xmark.app.fill", 0xf230}, // disabled_by_default
    {"xmark.octagon.fill", 0xe99a}, // dangerous
};

const QHash<QString, char16_t> &glyphs()
{
    static const QHash<QString, char16_t> byName = [] {
        QHash<QString, char16_t> all;
        for (const Entry &entry : table)
            all.insert(QString::fromLatin1(entry.symbol), entry.glyph);
        return all;
    }();
    return byName;
}

} // namespace

std::optional<char16_t> symbolGlyph(const QString &name)
{
    const auto found = glyphs().constFind(name);
    if (found == glyphs().constEnd())
        return std::nullopt;
    return *found;
}

QStringList symbolNames()
{
    return glyphs().keys();
}

} // namespace nuvrel
