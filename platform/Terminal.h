#pragma once

namespace nuvrel {

// Whether standard error goes to a terminal (and not to a file or a pipe).
bool standardErrorIsTerminal();

} // namespace nuvrel
