#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace nuvrel {

// The one table from the platform symbol names the screens and the model use
// ("sparkles", "trash.circle.fill", …) to glyphs of the "Material Icons" font.
inline constexpr char symbolFontFamily[] = "Material Icons";

// The glyph's code point, or nothing for a name the table does not know.
std::optional<char16_t> symbolGlyph(const QString &name);
// Every name of the table.
QStringList symbolNames();

} // namespace nuvrel
