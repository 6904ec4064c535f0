// kavlo-sql: prints a statement of the module as one database runs it.
//
//   kavlo-sql --dialect oracle|postgresql|sqlite NAME
//   kavlo-sql --list
// "balance-sheet" is the balance sheet dataset, the one statement behind every figure;
// "balance-sheet-detail-GRUPO" lists the records behind the lines of one of its groups,
// "balance-sheet-line-detail-GRUPO" those behind one line of it, found by its key.
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/core/error.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dialect.h"
#include "platform/db/statementcatalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace kavlo;

// Used both for the listing and for the comparison in main, so the name printed by --list is the
// one accepted.
static const QString BalanceSheet = QStringLiteral("balance-sheet");

namespace {

// Statements made for each group with a list of records, named PREFIX + group code.
struct GroupStatement
{
    // Ends with the hyphen, so what follows it in a name is the group code alone.
    QString prefix;
    // A plain function pointer, which only lambdas without captures convert to. Whatever a
    // statement depends on has to come in through the two parameters.
    QString (*sql)(int codigoGrupo, db::Dialect dialect);
};

// Built on the first call and shared from then on. The listing and the lookup in main walk this
// same list, so an entry added here is both listed and found.
const QList<GroupStatement> &groupStatements()
{
    // Neither prefix begins the other, so a name matches at most one entry and their order does
    // not affect the lookup. A new prefix should keep to this.
    static const QList<GroupStatement> statements{
        {QStringLiteral("balance-sheet-detail-"),
         [](int grupo, db::Dialect dialect) {
             return balance_sheet::balanceSheetDetailSql(grupo, dialect);
         }},
        {QStringLiteral("balance-sheet-line-detail-"),
         [](int grupo, db::Dialect dialect) {
             return balance_sheet::balanceSheetLineDetailSql(grupo, dialect);
         }},
    };
    return statements;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavlo-sql"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints a fixed statement of the module rendered for one database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("name"),
                                 QStringLiteral("Statement name (see --list)."));
    const QCommandLineOption dialectOption(QStringLiteral("dialect"),
                                           QStringLiteral("oracle, postgresql or sqlite."),
                                           QStringLiteral("DIALECT"), QStringLiteral("oracle"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("Names every statement."));
    parser.addOptions({dialectOption, listOption});
    parser.process(app);

    // Both streams are buffered locals. What is written to out without an explicit flush reaches
    // stdout at the latest when main returns and the stream is destroyed.
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        // Handled before the name is required and before the dialect is read, so --list works
        // alone.
        if (parser.isSet(listOption)) {
            out << BalanceSheet << '\n';
            for (const GroupStatement &statement : groupStatements()) {
                for (int grupo : balance_sheet::detailGroups())
                    out << statement.prefix << grupo << '\n';
            }
            for (const db::CatalogueStatement &statement : db::statementCatalogue())
                out << statement.name << '\n';
            return 0;
        }
        if (parser.positionalArguments().size() != 1)
            throw UsageError(QStringLiteral("Informe o nome de uma instrução (veja --list)"));
        const db::Dialect dialect = db::dialectFromName(parser.value(dialectOption));
        const QString name = parser.positionalArguments().constFirst();
        // Oracle takes a single statement through its drivers without a closing semicolon, while
        // the command shells of the other two need one to see where the statement ends.
        const char *end = dialect == db::Dialect::Oracle ? "\n" : ";\n";
        if (name == BalanceSheet) {
            out << balance_sheet::balanceSheetSql(dialect) << end;
            return 0;
        }
        for (const GroupStatement &statement : groupStatements()) {
            if (!name.startsWith(statement.prefix))
                continue;
            // For "balance-sheet-detail-3" the rest is "3", giving group 3. An empty or
            // non-numeric rest leaves ok false. The group must also be in detailGroups, so the
            // statement builder is called only for groups that --list names.
            bool ok = false;
            const int grupo = name.mid(statement.prefix.size()).toInt(&ok);
            if (ok && balance_sheet::detailGroups().contains(grupo)) {
                out << statement.sql(grupo, dialect) << end;
                return 0;
            }
        }
        // Last resort for a name not matched above, including one with a known prefix but a group
        // that is not listed.
        const db::CatalogueStatement &statement = db::catalogueStatement(name);
        // The Oracle form is one text printed as it is. For the other dialects an entry is a list
        // of statements, each closed with its own semicolon.
        if (dialect == db::Dialect::Oracle) {
            out << statement.oracleText() << '\n';
        } else {
            for (const QString &text : statement.statements(dialect))
                out << text << ";\n";
        }
    } catch (const Error &e) {
        err << "kavlo-sql: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
