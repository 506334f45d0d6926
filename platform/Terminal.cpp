#include "platform/Terminal.h"

#include <unistd.h>

namespace nuvrel {

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace nuvrel
