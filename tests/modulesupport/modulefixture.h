#pragma once

#include "platform/db/statementcatalogue.h"
#include "tests/support/suitefixture.h"

#include <QString>

#include <map>
#include <memory>

namespace kavlo::test {

// Records the catalogue statements run while it lives, by name and in order.
class CatalogueRecorder
{
public:
    CatalogueRecorder()
    {
        db::setCatalogueTrace([this](const QString &name) { names << name; });
    }
    ~CatalogueRecorder() { db::setCatalogueTrace({}); }
    CatalogueRecorder(const CatalogueRecorder &) = delete;
    CatalogueRecorder &operator=(const CatalogueRecorder &) = delete;

    QStringList names;
};

// The suites and host connections of BackendFixtures, and the installation settings a login of
// the module's own would read.
class ModuleFixtures : public BackendFixtures
{
public:
    // Points the module's own login at the backend's suite (before the module starts).
    void useOwnLoginSettings(const QString &backend,
                             const QString &rolePassword = QStringLiteral("KAVLOROLE2026X"));
    // Writes session rows on the host connection: name, value (null when isNull), order.
    void writeRow(const QString &backend, const QString &name, const QVariant &value, int order);
    // Session rows this host session still sees.
    int visibleSessionRows(const QString &backend);
};

} // namespace kavlo::test
