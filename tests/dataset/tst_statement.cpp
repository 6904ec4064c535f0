// The balance sheet statement as text: what each database receives, before any runs it.
#include "balance_sheet/core/BalanceSheetDetail.h"
#include "balance_sheet/core/BalanceSheetStatement.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dialect.h"
#include "platform/db/query.h"
#include "platform/db/sqlscanner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace kavlo;

class TestStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sixParametersByName();
    void oracleTextHasNothingOfTheOthers_data();
    void oracleTextHasNothingOfTheOthers();
    void suiteRoutinesKeepTheirOracleNames();
    void everyDialectRendersEveryMacro();
    void sharedPiecesTakeTheirPlace();
    void sharedPieceFaults_data();
    void sharedPieceFaults();
    void printedByTheTool_data();
    void printedByTheTool();
    void renderedWhenBuiltAsFromTheFiles_data();
    void renderedWhenBuiltAsFromTheFiles();
};

namespace {

// The balance sheet and the lists of records behind its lines, as one dialect runs them.
// A folder of statement files: one group, the shared pieces and the numbering around them.
struct StatementFolder
{
    QTemporaryDir dir;

    StatementFolder(const QByteArray &group, const QByteArray &fragments)
    {
        write("groups.txt", "901 901_teste\n");
        write("numbering.sql", "SELECT * FROM (\n@BRANCHES\n) l ORDER BY @LINE_ORDER");
        write("line_order.sql", "l.chave_linha");
        write("fragments.sql", fragments);
        write("901_teste.sql", group);
    }
    void write(const char *name, const QByteArray &text) const
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString statement() const
    {
        return balance_sheet::balanceSheetSql({}, dir.path() + u'/').join(u'\n');
    }
};

QString everyStatement(db::Dialect dialect)
{
    QString text = balance_sheet::balanceSheetSql(dialect);
    for (int grupo : balance_sheet::detailGroups())
        text += QStringLiteral(";\n") + balance_sheet::balanceSheetDetailSql(grupo, dialect) +
                QStringLiteral(";\n") + balance_sheet::balanceSheetLineDetailSql(grupo, dialect);
    return text;
}

} // namespace

void TestStatement::sixParametersByName()
{
    QSet<QString> names;
    for (const db::SqlParameter &p :
         db::findParameters(balance_sheet::balanceSheetSql().join(QLatin1Char('\n'))))
        names.insert(p.name.toLower());
    QCOMPARE(names, (QSet<QString>{"codigo_empresa", "codigo_empresa_local", "data_inicial",
                                   "data_final", "data_base", "ocultar_saldo_zero"}));
}

void TestStatement::oracleTextHasNothingOfTheOthers_data()
{
    QTest::addColumn<QString>("construct");
    // Patterns: SQLite's and PostgreSQL's own functions, casts and syntax.
    const QStringList constructs = {R"(kavlo__)",          R"(::)",
                                    R"(\bdate_trunc\b)",   R"(\bclock_timestamp\b)",
                                    R"(\bdatetime\s*\()",  R"((?<!_)\bdate\s*\()",
                                    R"(to_date_ddmmyyyy)", R"(NULLIF\(COALESCE)",
                                    R"(CAST\(\? AS)",      R"(@)",
                                    R"(\bilike\b)",        R"(\bLIMIT\b)",
                                    R"(\bstring_agg\b)",   R"(\bgroup_concat\b)",
                                    R"(\bstrftime\b)",     R"(\bMATERIALIZED\b)"};
    for (const QString &c : constructs)
        QTest::newRow(qPrintable(c)) << c;
}

void TestStatement::oracleTextHasNothingOfTheOthers()
{
    QFETCH(QString, construct);
    // Comments and literals may say anything; the code must be Oracle's.
    const QString oracle = db::stripComments(everyStatement(db::Dialect::Oracle));
    QString code;
    for (const db::SqlSegment &s : db::scanSql(oracle))
        if (s.code)
            code += oracle.mid(s.begin, s.end - s.begin);
    const QRegularExpression pattern(construct, QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(!pattern.match(code).hasMatch(), qPrintable(pattern.match(code).captured()));
}

void TestStatement::suiteRoutinesKeepTheirOracleNames()
{
    const QString oracle = balance_sheet::balanceSheetSql(db::Dialect::Oracle);
    for (const char *name :
         {"kavlo_fin.saldo_anterior(", "kavlo_fin.pkg_titulo_receber.valor_aberto(",
          "kavlo_fin.pkg_titulo_pagar.valor_aberto(", "kavlo_mat.estoque_atual_almoxarifado(",
          "kavlo_mat.custo_medio(", "KAVLO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(",
          "KAVLO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(", "KAVLO_FIN.VALOR_INDICE(",
          "KAVLO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("})
        QVERIFY2(oracle.contains(QString::fromLatin1(name)), name);
    QVERIFY(
        oracle.contains(QStringLiteral("TO_DATE(REPLACE(ho.complemento, '.', ''), 'DD/MM/YYYY')")));
    QVERIFY(oracle.contains(QStringLiteral("TO_NUMBER(it.complemento)")));
    QVERIFY(oracle.contains(QStringLiteral("TRUNC(:data_final, 'MM')")));
}

void TestStatement::everyDialectRendersEveryMacro()
{
    for (const db::Dialect d :
         {db::Dialect::Oracle, db::Dialect::PostgreSql, db::Dialect::Sqlite}) {
        const QString text = db::stripComments(everyStatement(d));
        QVERIFY2(!QRegularExpression(QStringLiteral("@[A-Z@]|\\$[0-9]")).match(text).hasMatch(),
                 qPrintable(db::dialectName(d)));
    }
    const QString sqlite = balance_sheet::balanceSheetSql(db::Dialect::Sqlite);
    QVERIFY(sqlite.contains(QStringLiteral("kavlo_fin__pkg_titulo_receber__valor_aberto(")));
    QVERIFY(!sqlite.contains(QStringLiteral("kavlo_fin.pkg_titulo_receber")));
}

void TestStatement::sharedPiecesTakeTheirPlace()
{
    const StatementFolder folder("SELECT @@colunas(x, 'a, (b')\n"
                                 "    @@filtro\n"
                                 "  FROM t x",
                                 "-- pieces\n"
                                 "@@colunas =\n"
                                 "$1.um, $2 AS dois,\n"
                                 "@@ultima($1)\n"
                                 "@@ultima =\n"
                                 "$1.tres\n"
                                 "@@filtro =\n"
                                 "WHERE x.um = 1\n"
                                 "  AND x.tres = 3\n");
    QCOMPARE(folder.statement(), QStringLiteral("SELECT * FROM (\n"
                                                "SELECT x.um, 'a, (b' AS dois,\n"
                                                "x.tres\n"
                                                "    WHERE x.um = 1\n"
                                                "      AND x.tres = 3\n"
                                                "  FROM t x\n"
                                                ") l ORDER BY \n"
                                                "l.chave_linha"));
}

void TestStatement::sharedPieceFaults_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("fragments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << QByteArray("SELECT @@nenhum") << QByteArray("@@outro =\n1")
                             << "Trecho SQL @@nenhum desconhecido em 901_teste.sql";
    QTest::newRow("unclosed")
        << QByteArray("SELECT @@um(a,\nb)") << QByteArray("@@um =\n$1")
        << "Trecho SQL @@um sem o fim dos argumentos na linha em 901_teste.sql";
    QTest::newRow("cycle") << QByteArray("SELECT @@um") << QByteArray("@@um =\n@@um")
                           << "Trechos SQL em ciclo em 901_teste.sql";
}

void TestStatement::sharedPieceFaults()
{
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, fragments);
    QFETCH(QString, message);
    const StatementFolder folder(group, fragments);
    try {
        folder.statement();
        QFAIL("no error");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(), message);
    }
}

void TestStatement::printedByTheTool_data()
{
    QTest::addColumn<QString>("dialect");
    QTest::newRow("oracle") << "oracle";
    QTest::newRow("postgresql") << "postgresql";
    QTest::newRow("sqlite") << "sqlite";
}

void TestStatement::printedByTheTool()
{
    QFETCH(QString, dialect);
    QProcess tool;
    tool.start(QDir(qEnvironmentVariable("KAVLO_BIN_DIR")).filePath(QStringLiteral("kavlo-sql")),
               {QStringLiteral("--dialect"), dialect, QStringLiteral("balance-sheet")});
    QVERIFY(tool.waitForFinished(30'000));
    QCOMPARE(tool.exitCode(), 0);
    const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
    const QString expected = balance_sheet::balanceSheetSql(db::dialectFromName(dialect));
    QVERIFY(printed.startsWith(expected));
    QVERIFY(printed.trimmed().size() - expected.trimmed().size() <= 1); // the statement terminator
}

void TestStatement::renderedWhenBuiltAsFromTheFiles_data()
{
    printedByTheTool_data();
}

// The text a run reads was written at build time: it must be what the files give today.
void TestStatement::renderedWhenBuiltAsFromTheFiles()
{
    QFETCH(QString, dialect);
    const QString files = QStringLiteral(":/kavlo/balance_sheet/sql/");
    QCOMPARE(balance_sheet::balanceSheetSql(), balance_sheet::balanceSheetSql({}, files));
    const db::Dialect d = db::dialectFromName(dialect);
    QCOMPARE(balance_sheet::balanceSheetSql(d), balance_sheet::renderBalanceSheetSql(d, files));
}

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
