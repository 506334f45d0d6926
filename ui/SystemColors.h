#pragma once

#include <QRgb>

// The named system colours the modules and screens use, as concrete RGB
// values (the light-appearance variants of the usual desktop palette).
// Plain constants so that no static initialisation order is involved.
namespace nuvrel::systemColor {

inline constexpr QRgb red = 0xFFFF3B30;
inline constexpr QRgb orange = 0xFFFF9500;
inline constexpr QRgb yellow = 0xFFFFCC00;
inline constexpr QRgb green = 0xFF34C759;
inline constexpr QRgb mint = 0xFF00C7BE;
inline constexpr QRgb teal = 0xFF30B0C7;
inline constexpr QRgb cyan = 0xFF32ADE6;
inline constexpr QRgb blue = 0xFF007AFF;
inline constexpr QRgb indigo = 0xFF5856D6;
inline constexpr QRgb purple = 0xFFAF52DE;
inline constexpr QRgb pink = 0xFFFF2D55;
inline constexpr QRgb gray = 0xFF8E8E93;

} // namespace nuvrel::systemColor
