// balance-sheet-render: renders the balance sheet statement from its files once for every
// database, when the module is built, so a run reads its text instead of assembling it.
//
//   balance-sheet-render SQL-FOLDER OUTPUT-FOLDER
// Writes balance-sheet.sql (the text written once for every database, as balanceSheetSql()
// gives it) and balance-sheet.DIALECT.sql for oracle, postgresql and sqlite.
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/core/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

using namespace kavlo;

namespace {

void write(const QString &path, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("não foi possível gravar %1: %2").arg(path, file.errorString()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "uso: balance-sheet-render PASTA-SQL PASTA-SAÍDA\n";
        return 2;
    }
    try {
        const QString folder = QDir(args[1]).absolutePath() + u'/';
        const QDir out(args[2]);
        if (!out.mkpath(QStringLiteral(".")))
            throw Error(QStringLiteral("não foi possível criar %1").arg(args[2]));
        write(out.filePath(QStringLiteral("balance-sheet.sql")),
              balance_sheet::balanceSheetSql({}, folder).join(u'\n'));
        for (const db::Dialect dialect :
             {db::Dialect::Oracle, db::Dialect::PostgreSql, db::Dialect::Sqlite})
            write(
                out.filePath(QStringLiteral("balance-sheet.%1.sql").arg(db::dialectName(dialect))),
                balance_sheet::renderBalanceSheetSql(dialect, folder));
    } catch (const std::exception &e) {
        QTextStream(stderr) << "balance-sheet-render: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
