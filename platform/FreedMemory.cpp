#include "platform/FreedMemory.h"

#include <malloc.h>

namespace nuvrel {

void returnFreedMemory()
{
    ::malloc_trim(0);
}

} // namespace nuvrel
