#pragma once

#include "platform/RegularFile.h"

namespace nuvrel {

enum class ContentComparison { same, different, unreadable };

// Compares two open files byte for byte from their start, as they are now.
// Files of different sizes differ without a read.
ContentComparison compareContents(const RegularFile &a, const RegularFile &b);

} // namespace nuvrel
