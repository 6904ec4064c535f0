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

// One suite database per backend, a host connection on it as an ordinary user, and the
// installation settings a login of the module's own would read.
class ModuleFixtures
{
public:
    SuiteFixture &fixture(const QString &backend);
    // The host's open connection for the backend, opened on first use.
    QString hostConnection(const QString &backend);
    // Points the module's own login at the backend's suite (before the module starts).
    void useOwnLoginSettings(const QString &backend,
                             const QString &rolePassword = QStringLiteral("KAVLOROLE2026X"));
    // Writes session rows on the host connection: name, value (null when isNull), order.
    void writeRow(const QString &backend, const QString &name, const QVariant &value, int order);
    // Session rows this host session still sees.
    int visibleSessionRows(const QString &backend);

private:
    std::map<QString, std::unique_ptr<SuiteFixture>> m_fixtures;
};

} // namespace kavlo::test
