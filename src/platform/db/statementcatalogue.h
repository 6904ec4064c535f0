#pragma once

#include "platform/db/dialect.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kavlo::db {

// A fixed statement of the module: the Oracle text exactly as the suite runs it, and what
// PostgreSQL and SQLite run in its place. A rendering may hold several statements, run in
// order as one unit (an Oracle anonymous block becomes a few plain statements elsewhere).
struct CatalogueStatement
{
    QString name;
    QStringList oracleLines;
    QStringList postgresql;
    QStringList sqlite;

    QString oracleText() const;
    // The statements one dialect runs; for Oracle, the one text of its lines.
    QStringList statements(Dialect dialect) const;
};

namespace statements {
inline constexpr char SessionRead[] = "session-read";
inline constexpr char SessionDelete[] = "session-delete";
inline constexpr char SetRole[] = "set-role";
inline constexpr char SetNlsParameters[] = "set-nls-parameters";
inline constexpr char SetEmpresa[] = "set-empresa";
inline constexpr char NomeEmpresa[] = "nome-empresa";
inline constexpr char LogotipoEmpresa[] = "logotipo-empresa";
inline constexpr char UsuarioBanco[] = "usuario-banco";
inline constexpr char EmpresaAtual[] = "empresa-atual";
inline constexpr char DataHoraServidor[] = "data-hora-servidor";
inline constexpr char ExcluiClausulaIn[] = "exclui-clausula-in";
inline constexpr char InsereClausulaInNumero[] = "insere-clausula-in-numero";
inline constexpr char InsereClausulaInData[] = "insere-clausula-in-data";
inline constexpr char InsereClausulaInCaracter[] = "insere-clausula-in-caracter";
inline constexpr char MensagemErro[] = "mensagem-erro";
inline constexpr char GravaInconsistencia[] = "grava-inconsistencia";
inline constexpr char ZeraInconsistencia[] = "zera-inconsistencia";
inline constexpr char Inconsistencias[] = "inconsistencias";
inline constexpr char Empresa[] = "q-empresa";
inline constexpr char EmpresaLocal[] = "q-empresa-local";
} // namespace statements

const QList<CatalogueStatement> &statementCatalogue();

// Told the name of each catalogue statement a query has run through, in order; nobody by
// default. Names only: a statement may carry a secret (the role's password on Oracle).
using CatalogueTrace = std::function<void(const QString &name)>;
void setCatalogueTrace(CatalogueTrace trace);
void traceCatalogueStatement(const QString &name);
// Throws DatabaseError for a name the catalogue does not hold.
const CatalogueStatement &catalogueStatement(const QString &name);

} // namespace kavlo::db
