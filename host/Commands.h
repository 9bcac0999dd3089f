#pragma once
// The subcommands of `cobranca`, in the words the operators use.

#include <QStringList>

namespace host {

// Runs one command line (without the program name); returns the process exit code.
int run(const QStringList &arguments);

} // namespace host
