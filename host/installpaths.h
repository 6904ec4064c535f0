#pragma once

#include <QString>

// Where the host finds its own folder, the module and the demo database, in a build tree
// (everything beside the executable) and in an installed layout.

// The executable's folder from argv[0], before QApplication can say it; a bare name is
// looked up in PATH, as the shell did.
QString hostBinDirectory(const char *argv0);

// The module beside the executable, or else where the packages install it.
QString defaultModulePath(const QString &binDirectory);

// Beside the build tree's binaries; an installed host cannot write under its prefix, so the
// user's data folder then.
QString defaultDemoDirectory(const QString &binDirectory);
