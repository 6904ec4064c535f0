/*
 * Runs the module's small database routines: single-row lookups through catalogued statements, and
 * the upkeep of keyed value lists in kavlo.clausula_in. A list is replaced as a whole by
 * SubstituiClausulaIn, which compares it with the stored rows first and, if they differ, deletes
 * and inserts again inside one transaction. Each value is sorted by its QVariant type into a
 * number, date or text insert, and travels as text in all three. The period check at the end
 * touches no database and only reports what is wrong with a pair of dates.
 */
#include "routines/RotinasBanco.h"

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/formatsettings.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/db/writetransaction.h"
#include "platform/decimal/decimalvariant.h"

#include <algorithm>

namespace kavlo::module {

using db::Query;
namespace statements = db::statements;

namespace {

enum class Coluna { Numero, Data, Caracter };

// The types accepted here need a matching case in textoClausulaIn, or its default conversion to
// text applies. A type outside the list, such as a 64-bit integer or a bool, gives no column, and
// InsereClausulaIn then throws.
std::optional<Coluna> colunaDoValor(const QVariant &valor)
{
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return Coluna::Numero;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return Coluna::Data;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return Coluna::Caracter;
    default:
        return std::nullopt;
    }
}

// Whether list `chave` holds exactly these whole numbers, as many times each and nothing else.
// Other kinds of value are never compared: the list is written again.
bool clausulaInContem(int chave, const QList<QVariant> &valores)
{
    // Duplicates count: 3, 1, 3 matches stored rows 1, 3, 3 but not 1, 3.
    QList<Decimal> esperados;
    for (const QVariant &valor : valores) {
        switch (valor.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::UChar:
            esperados << Decimal(valor.toLongLong());
            break;
        default:
            // Floating-point values end here too, so a list holding even one double is rewritten
            // on every call.
            return false;
        }
    }
    Query query;
    query.setSql({QStringLiteral("select numero from kavlo.clausula_in where chave = :chave")});
    query.setInteger(QStringLiteral("chave"), chave);
    query.open();
    QList<Decimal> guardados;
    for (query.first(); !query.eof(); query.next()) {
        const std::optional<Decimal> numero = decimalOf(query.value(QStringLiteral("numero")));
        if (!numero)
            return false;
        guardados << *numero;
    }
    // The select has no order by, so both sides are sorted before they are compared position by
    // position.
    std::sort(esperados.begin(), esperados.end());
    std::sort(guardados.begin(), guardados.end());
    return esperados == guardados;
}

} // namespace

QString NomeEmpresa(double codigoEmpresa)
{
    // Zero or a negative code stands for all companies and is answered without a query.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Query query;
    query.setStatement(statements::NomeEmpresa);
    query.setFloat(QStringLiteral("empresa"), codigoEmpresa);
    query.open();
    QString nome = query.eof() ? QString() : query.field(QStringLiteral("NOME")).asString();
    // Only the letters a to z are raised; accented ones stay as stored, so "Açaí" becomes "AçAí".
    for (QChar &c : nome) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return nome;
}

QString UsuarioBanco()
{
    Query query;
    query.setStatement(statements::UsuarioBanco);
    query.open();
    return query.field(QStringLiteral("USER")).asString();
}

QVariant EmpresaAtual()
{
    Query query;
    query.setStatement(statements::EmpresaAtual);
    query.open();
    // The cast makes the variant hold an int, one of the types colunaDoValor accepts.
    return QVariant(int(query.field(QStringLiteral("EMPRESA")).asInteger()));
}

db::DayDateTime DataHoraServidor()
{
    Query query;
    query.setStatement(statements::DataHoraServidor);
    query.open();
    return query.field(QStringLiteral("Data")).asDateTime();
}

void ExcluiClausulaIn(int chave)
{
    Query query;
    query.setStatement(statements::ExcluiClausulaIn);
    query.setInteger(QStringLiteral("Chave"), chave);
    query.execSql();
}

void SubstituiClausulaIn(int chave, const QList<QVariant> &valores)
{
    db::Database *database = db::Database::find(QStringLiteral("Data_Base"));
    if (!database)
        throw db::DatabaseError(QStringLiteral("Banco de dados Data_Base não encontrado"));
    // A write is a transaction and, on SQLite, synced writes to disk; a report run again on the
    // same warehouses finds its list as it left it.
    if (clausulaInContem(chave, valores))
        return;
    // One commit for the whole list: a commit per row made a long list take a minute.
    db::WriteTransaction transaction(*database);
    // The delete has to come before the inserts, or it would remove the new rows as well. If a
    // value is refused, the exception leaves before the commit. An empty list just clears the key.
    ExcluiClausulaIn(chave);
    for (const QVariant &valor : valores)
        InsereClausulaIn(chave, valor);
    transaction.commit();
}

QString textoClausulaIn(const QVariant &valor)
{
    const db::FormatSettings &formats = db::FormatSettings::module();
    switch (valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return QString::number(valor.toInt());
    case QMetaType::Float:
    case QMetaType::Double:
        return formats.floatToText(valor.toDouble());
    case QMetaType::QDateTime:
        return formats.dateTimeToText(db::DayDateTime::fromDateTime(valor.toDateTime()));
    case QMetaType::QDate:
        return formats.dateTimeToText(db::DayDateTime::fromDate(valor.toDate()));
    case QMetaType::QByteArray:
        // QVariant's own toString would read the bytes as UTF-8; here they are taken in the
        // system's local encoding.
        return QString::fromLocal8Bit(valor.toByteArray());
    default:
        return valor.toString();
    }
}

// Adds one row and leaves the key's other rows alone, so calling it twice with the same value asks
// for two rows.
void InsereClausulaIn(int chave, const QVariant &valor)
{
    // A null of an accepted kind is still no value to list.
    const std::optional<Coluna> coluna = valor.isNull() ? std::nullopt : colunaDoValor(valor);
    if (!coluna)
        throw db::DatabaseError(QStringLiteral("Tipo de dado inválido!"));
    Query query;
    switch (*coluna) {
    case Coluna::Numero:
        query.setStatement(statements::InsereClausulaInNumero);
        break;
    case Coluna::Data:
        query.setStatement(statements::InsereClausulaInData);
        break;
    case Coluna::Caracter:
        query.setStatement(statements::InsereClausulaInCaracter);
        break;
    }
    query.setInteger(QStringLiteral("CHAVE"), chave);
    query.setString(QStringLiteral("DADOS"), textoClausulaIn(valor));
    query.execSql();
}

// Returns the first problem found, or nothing when the period is usable. The flag is true when the
// message concerns the initial date or the order of the two, false when the final date is missing.
// A day count of zero or less means not informed, and equal dates pass.
std::optional<ProblemaPeriodo> problemaPeriodo(db::DayDateTime dataInicial,
                                               db::DayDateTime dataFinal)
{
    if (dataInicial.days() <= 0)
        return ProblemaPeriodo{true,
                               QStringLiteral("ATENÇÃO: É necessário informar a data inicial.")};
    if (dataFinal.days() <= 0)
        return ProblemaPeriodo{false,
                               QStringLiteral("ATENÇÃO: É necessário informar a data final.")};
    if (dataFinal >= dataInicial)
        return std::nullopt;
    return ProblemaPeriodo{
        true, QStringLiteral("ATENÇÃO: A data final deve ser maior ou igual a data inicial.")};
}

} // namespace kavlo::module
