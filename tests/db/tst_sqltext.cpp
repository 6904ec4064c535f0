// What the database layer does to SQL text, values and locations before any database sees them.
#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"
#include "platform/db/daydatetime.h"
#include "platform/db/dialect.h"
#include "platform/db/sqlscanner.h"
#include "platform/db/statementcatalogue.h"
#include "tests/support/localzone.h"

#include <QTest>

using namespace kavlo::db;

class TestSqlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayDateTimeRoundTrip_data();
    void dayDateTimeRoundTrip();
    void dayDateTimeNoDate();
    void dayDateTimeIgnoresClockChanges_data();
    void dayDateTimeIgnoresClockChanges();
    void dayDateTimeText_data();
    void dayDateTimeText();
    void dayDateTimeIsoText_data();
    void dayDateTimeIsoText();

    void parameters_data();
    void parameters();

    void commentsStripped();
    void render_data();
    void render();
    void renderRejectsUnknownMacro();

    void oracleTextsExact_data();
    void oracleTextsExact();
    void everyStatementHasAllRenderings();

    void locations_data();
    void locations();
};

void TestSqlText::dayDateTimeRoundTrip_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("days");
    QTest::newRow("epoch+1") << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << 1.0;
    QTest::newRow("midnight") << QDateTime(QDate(2026, 12, 15), QTime(0, 0)) << 46371.0;
    QTest::newRow("noon") << QDateTime(QDate(2026, 12, 15), QTime(12, 0)) << 46371.5;
    QTest::newRow("last second") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                 << 46387.0 + 86399.0 / 86400.0;
    QTest::newRow("leap day") << QDateTime(QDate(2024, 2, 29), QTime(6, 30, 15))
                              << 45351.0 + (6 * 3600 + 30 * 60 + 15) / 86400.0;
}

void TestSqlText::dayDateTimeRoundTrip()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, days);
    const DayDateTime value = DayDateTime::fromDateTime(dateTime);
    QCOMPARE(value.days(), days);
    QCOMPARE(value.toDateTime(), dateTime);
    QCOMPARE(DayDateTime::fromIsoText(value.toIsoText())->toDateTime(), dateTime);
    QCOMPARE(DayDateTime::fromText(value.toText())->toDateTime(), dateTime);
}

void TestSqlText::dayDateTimeIgnoresClockChanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iso");
    // São Paulo's clocks went from 00:00 to 01:00 on these days: a local midnight that never was.
    QTest::newRow("summer time began, 2018") << "04/11/2018"
                                             << "2018-11-04";
    QTest::newRow("summer time began, 2017") << "15/10/2017"
                                             << "2017-10-15";
    QTest::newRow("an ordinary day") << "15/12/2026"
                                     << "2026-12-15";
}

void TestSqlText::dayDateTimeIgnoresClockChanges()
{
    QFETCH(QString, text);
    QFETCH(QString, iso);
    const kavlo::test::LocalZone saoPaulo("America/Sao_Paulo");
    if (!saoPaulo.available())
        QSKIP("no time zone data");
    const DayDateTime typed = *DayDateTime::fromText(text);
    QVERIFY(!typed.hasTime());
    QCOMPARE(typed.toText(), text);
    QCOMPARE(typed.toIsoText(), iso);
    QCOMPARE(*DayDateTime::fromIsoText(iso), typed);
    QCOMPARE(*DayDateTime::fromValue(iso), typed); // as SQLite hands it over
    QCOMPARE(typed.date(), QDate::fromString(iso, Qt::ISODate));
}

void TestSqlText::dayDateTimeNoDate()
{
    for (double days : {0.0, -1.0, -693594.0}) {
        const DayDateTime value(days);
        QVERIFY(value.isNull());
        QVERIFY(!value.toDateTime().isValid());
        QCOMPARE(value.toText(), QString());
        QCOMPARE(value.toIsoText(), QString());
    }
    QVERIFY(DayDateTime::fromDateTime(QDateTime()).isNull());
}

void TestSqlText::dayDateTimeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("normal");
    QTest::newRow("date") << "05/01/2026" << true << "05/01/2026";
    QTest::newRow("one digit day") << "5/1/2026" << true << "05/01/2026";
    QTest::newRow("with time") << "31/12/2026 23:59:58" << true << "31/12/2026 23:59:58";
    QTest::newRow("hours and minutes") << "31/12/2026 08:05" << true << "31/12/2026 08:05:00";
    QTest::newRow("midnight drops the time") << "31/12/2026 00:00:00" << true << "31/12/2026";
    QTest::newRow("31 February") << "31/02/2026" << false << "";
    QTest::newRow("month 13") << "01/13/2026" << false << "";
    QTest::newRow("ISO is not this form") << "2026-12-31" << false << "";
    QTest::newRow("letters") << "ab/cd/efgh" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("blanks around") << " 5/1/2026   08:05 " << true << "05/01/2026 08:05:00";
    QTest::newRow("time without a blank") << "05/01/2026T08:05" << false << "";
    QTest::newRow("seconds cut short") << "05/01/2026 08:05:3" << false << "";
    QTest::newRow("colon left over") << "05/01/2026 08:05:" << false << "";
    QTest::newRow("hour 24") << "05/01/2026 24:00" << false << "";
    QTest::newRow("three-digit day") << "105/01/2026" << false << "";
    QTest::newRow("five-digit year") << "05/01/20261" << false << "";
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٥/٠١/٢٠٢٦") << false << "";
}

void TestSqlText::dayDateTimeText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normal);
    const auto parsed = DayDateTime::fromText(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(parsed->toText(), normal);
}

void TestSqlText::dayDateTimeIsoText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normal"); // empty: refused
    QTest::newRow("date") << "2026-12-31"
                          << "31/12/2026";
    QTest::newRow("with a blank") << "2026-12-31 23:59:58"
                                  << "31/12/2026 23:59:58";
    QTest::newRow("with a T") << "2026-12-31T08:05"
                              << "31/12/2026 08:05:00";
    QTest::newRow("milliseconds") << " 2026-12-31 08:05:03.250 "
                                  << "31/12/2026 08:05:03";
    QTest::newRow("digits past the millisecond") << "2026-12-31 08:05:03.2509"
                                                 << "31/12/2026 08:05:03";
    QTest::newRow("two blanks before the time") << "2026-12-31  08:05"
                                                << "";
    QTest::newRow("dot without digits") << "2026-12-31 08:05:03."
                                        << "";
    QTest::newRow("one-digit month") << "2026-1-31"
                                     << "";
    QTest::newRow("T alone") << "2026-12-31T"
                             << "";
    QTest::newRow("30 February") << "2026-02-30"
                                 << "";
}

void TestSqlText::dayDateTimeIsoText()
{
    QFETCH(QString, text);
    QFETCH(QString, normal);
    const auto parsed = DayDateTime::fromIsoText(text);
    QCOMPARE(parsed.has_value(), !normal.isEmpty());
    if (parsed)
        QCOMPARE(parsed->toText(), normal);
}

void TestSqlText::parameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from t where a = :Alpha and b = :beta_2"
                           << QStringList{"Alpha", "beta_2"};
    QTest::newRow("repeated") << "select :d + :D from dual" << QStringList{"d", "D"};
    QTest::newRow("numeric name") << "select f(:1) x from dual" << QStringList{"1"};
    QTest::newRow("inside literal") << "select ':no' || :yes from dual" << QStringList{"yes"};
    QTest::newRow("quoted identifier")
        << "select a \":no\" from t where b = :yes" << QStringList{"yes"};
    QTest::newRow("line comment") << "select 1 -- :no\n from t where c = :yes"
                                  << QStringList{"yes"};
    QTest::newRow("block comment") << "select /* :no */ :yes" << QStringList{"yes"};
    QTest::newRow("cast is not a parameter") << "select x::int, :yes::text" << QStringList{"yes"};
    QTest::newRow("assignment") << "begin v := :yes; end;" << QStringList{"yes"};
    QTest::newRow("dollar body") << "do $$ begin perform :no; end $$" << QStringList{};
    QTest::newRow("apostrophe in a comment")
        << "select 1 -- the payable's\n, :yes" << QStringList{"yes"};
    QTest::newRow("time literal") << "select to_date('10:30', 'HH24:MI') from dual"
                                  << QStringList{};
}

void TestSqlText::parameters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QStringList found;
    for (const SqlParameter &p : findParameters(sql)) {
        found << p.name;
        QCOMPARE(sql.mid(p.position, p.length), QLatin1Char(':') + p.name);
    }
    QCOMPARE(found, names);
}

void TestSqlText::commentsStripped()
{
    QCOMPARE(stripComments(QStringLiteral("select 1 -- it's\n, '--x' /* a's */ from dual")),
             QStringLiteral("select 1  \n, '--x'   from dual"));
}

void TestSqlText::render_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("postgresql");
    QTest::addColumn<QString>("sqlite");
    QTest::newRow("package routine")
        << "select kavlo_fin.pkg_titulo_receber.valor_aberto(t.seq, :data_base) from t"
        << "select kavlo_fin.pkg_titulo_receber.valor_aberto(t.seq, :data_base) from t"
        << "select kavlo_fin.pkg_titulo_receber__valor_aberto(t.seq, :data_base) from t"
        << "select kavlo_fin__pkg_titulo_receber__valor_aberto(t.seq, :data_base) from t";
    QTest::newRow("schema routine, any case")
        << "select KAVLO_FIN.Saldo_Anterior(c.seq, :d) from dual"
        << "select KAVLO_FIN.Saldo_Anterior(c.seq, :d) from dual"
        << "select kavlo_fin.saldo_anterior(c.seq, :d) from dual"
        << "select kavlo_fin__saldo_anterior(c.seq, :d) from dual";
    QTest::newRow("routine without arguments")
        << "where e.codigo_empresa = KAVLO.PKG_KAVLO.GET_EMPRESA"
        << "where e.codigo_empresa = KAVLO.PKG_KAVLO.GET_EMPRESA"
        << "where e.codigo_empresa = kavlo.pkg_kavlo__get_empresa()"
        << "where e.codigo_empresa = kavlo__pkg_kavlo__get_empresa()";
    QTest::newRow("tables are left alone")
        << "select * from kavlo_fin.titulo_receber t, kavlo_mat.custo_medio_material c"
        << "select * from kavlo_fin.titulo_receber t, kavlo_mat.custo_medio_material c"
        << "select * from kavlo_fin.titulo_receber t, kavlo_mat.custo_medio_material c"
        << "select * from kavlo_fin.titulo_receber t, kavlo_mat.custo_medio_material c";
    QTest::newRow("literal untouched") << "select 'kavlo_fin.saldo_anterior @DIV(1,0)' from dual"
                                       << "select 'kavlo_fin.saldo_anterior @DIV(1,0)' from dual"
                                       << "select 'kavlo_fin.saldo_anterior @DIV(1,0)' from dual"
                                       << "select 'kavlo_fin.saldo_anterior @DIV(1,0)' from dual";
    QTest::newRow("division") << "select @DIV(c.valor, t.valor) from t"
                              << "select (c.valor) / (t.valor) from t"
                              << "select (CAST(c.valor AS numeric) / (t.valor)) from t"
                              << "select kavlo__div(c.valor, t.valor) from t";
    QTest::newRow("nested macros and commas in calls")
        << "@DIV(round(a, 2), @TO_NUMBER(replace(x, ',', '.')))"
        << "(round(a, 2)) / (TO_NUMBER(replace(x, ',', '.')))"
        << "(CAST(round(a, 2) AS numeric) / (CAST(replace(x, ',', '.') AS numeric)))"
        << "kavlo__div(round(a, 2), kavlo__to_number(replace(x, ',', '.')))";
    QTest::newRow("text to date")
        << "@TO_DATE(replace(h.complemento, '.', ''))"
        << "TO_DATE(replace(h.complemento, '.', ''), 'DD/MM/YYYY')"
        << "CAST(kavlo.to_date_ddmmyyyy(replace(h.complemento, '.', '')) AS date)"
        << "kavlo__to_date(replace(h.complemento, '.', ''))";
    QTest::newRow("rounding") << "@ROUND(a * b, 2)"
                              << "ROUND(a * b, 2)"
                              << "ROUND(a * b, 2)"
                              << "kavlo__round(a * b, 2)";
    QTest::newRow("month start, clock, one-row table")
        << "select @MONTH_START(:data_final), @NOW from @DUAL"
        << "select TRUNC(:data_final, 'MM'), SYSDATE from dual"
        << "select CAST(date_trunc('month', :data_final) AS date), CAST(clock_timestamp() AS "
           "timestamp(0)) from dual"
        << "select date(:data_final, 'start of month'), datetime('now', 'localtime') from dual";
    QTest::newRow("letter case") << "where @UPPER(nome) like @lower(:v)"
                                 << "where Upper(nome) like Lower(:v)"
                                 << "where Upper(nome) like Lower(:v)"
                                 << "where kavlo__upper(nome) like kavlo__lower(:v)";
    QTest::newRow("LIKE without escape") << "where a like :p@NO_ESCAPE and b = 1"
                                         << "where a like :p and b = 1"
                                         << "where a like :p ESCAPE '' and b = 1"
                                         << "where a like :p and b = 1";
    QTest::newRow("rows gathered in key order")
        << "with l AS @MATERIALIZED (select k from t @KEY_ORDER(k)) select f(l.k) from l"
        << "with l AS  (select k from t ) select f(l.k) from l"
        << "with l AS  (select k from t ) select f(l.k) from l"
        << "with l AS MATERIALIZED (select k from t ORDER BY k) select f(l.k) from l";
    QTest::newRow("whole-number code")
        << "where t.k = @WHOLE(:c)"
        << "where t.k = :c"
        << "where t.k = CASE WHEN :c = TRUNC(:c) AND :c BETWEEN -2147483648 AND 2147483647 THEN "
           "CAST(:c AS integer) END"
        << "where t.k = :c";
    QTest::newRow("derived table alias") << "select * from (select 1 x from dual) @ALIAS(tmp)"
                                         << "select * from (select 1 x from dual) "
                                         << "select * from (select 1 x from dual) tmp"
                                         << "select * from (select 1 x from dual) tmp";
    QTest::newRow("macros around literals and comments")
        << "@ROUND(@DIV(a, ')'), 2) /* @X( */ || @DIV(kavlo_fin.saldo_anterior(b), 1) -- @Y(\n"
        << "ROUND((a) / (')'), 2) /* @X( */ || (kavlo_fin.saldo_anterior(b)) / (1) -- @Y(\n"
        << "ROUND((CAST(a AS numeric) / (')')), 2) /* @X( */ || "
           "(CAST(kavlo_fin.saldo_anterior(b) AS numeric) / (1)) -- @Y(\n"
        << "kavlo__round(kavlo__div(a, ')'), 2) /* @X( */ || "
           "kavlo__div(kavlo_fin__saldo_anterior(b), 1) -- @Y(\n";
    QTest::newRow("a longer dotted name is not a routine")
        << "select x.kavlo_fin.saldo_anterior(b), kavlo_fin.saldo_anterior.y from t"
        << "select x.kavlo_fin.saldo_anterior(b), kavlo_fin.saldo_anterior.y from t"
        << "select x.kavlo_fin.saldo_anterior(b), kavlo_fin.saldo_anterior.y from t"
        << "select x.kavlo_fin.saldo_anterior(b), kavlo_fin.saldo_anterior.y from t";
    QTest::newRow("concatenation with null")
        << "@CONCAT(a.numero, '-', a.digito)"
        << "(a.numero || '-' || a.digito)"
        << "NULLIF(COALESCE(CAST(a.numero AS text), '') || COALESCE(CAST('-' AS text), '') || "
           "COALESCE(CAST(a.digito AS text), ''), '')"
        << "NULLIF(COALESCE(CAST(a.numero AS text), '') || COALESCE(CAST('-' AS text), '') || "
           "COALESCE(CAST(a.digito AS text), ''), '')";
}

void TestSqlText::render()
{
    QFETCH(QString, sql);
    QFETCH(QString, oracle);
    QFETCH(QString, postgresql);
    QFETCH(QString, sqlite);
    QCOMPARE(renderSql(sql, Dialect::Oracle), oracle);
    QCOMPARE(renderSql(sql, Dialect::PostgreSql), postgresql);
    QCOMPARE(renderSql(sql, Dialect::Sqlite), sqlite);
}

void TestSqlText::renderRejectsUnknownMacro()
{
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             renderSql(QStringLiteral("select @NOPE(1)"), Dialect::Sqlite));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             renderSql(QStringLiteral("select @DIV(1)"), Dialect::Sqlite));
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             renderSql(QStringLiteral("select @DIV(1, 2"), Dialect::Sqlite));
}

void TestSqlText::oracleTextsExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("session read")
        << statements::SessionRead
        << "select * from kavlo.kavlo_session where name like '*BDE*%' order by n_value";
    QTest::newRow("session delete")
        << statements::SessionDelete << "delete kavlo.kavlo_session where name like '*BDE*%'";
    QTest::newRow("role") << statements::SetRole << "SET ROLE KAVLO_USER IDENTIFIED BY ";
    QTest::newRow("nls") << statements::SetNlsParameters << "BEGIN KAVLO.SET_NLS_PARAMETERS; END;";
    QTest::newRow("set empresa") << statements::SetEmpresa
                                 << "BEGIN KAVLO.PKG_KAVLO.SET_EMPRESA(:empresa); END;";
    QTest::newRow("nome empresa")
        << statements::NomeEmpresa
        << "select RAZAO_SOCIAL NOME from KAVLO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa";
    QTest::newRow("logotipo") << statements::LogotipoEmpresa
                              << "SELECT LOGOTIPO FROM KAVLO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
                                 "KAVLO.PKG_KAVLO.GET_EMPRESA";
    QTest::newRow("usuario") << statements::UsuarioBanco << "select user \"USER\" from dual";
    QTest::newRow("empresa atual")
        << statements::EmpresaAtual << "select KAVLO.PKG_KAVLO.Get_Empresa EMPRESA from dual";
    QTest::newRow("data hora") << statements::DataHoraServidor
                               << "SELECT SYSDATE \"Data\" FROM DUAL";
    QTest::newRow("exclui clausula")
        << statements::ExcluiClausulaIn << "DELETE KAVLO.CLAUSULA_IN WHERE CHAVE = :Chave";
    QTest::newRow("insere numero")
        << statements::InsereClausulaInNumero
        << "INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )";
    QTest::newRow("insere data")
        << statements::InsereClausulaInData
        << "INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )";
    QTest::newRow("insere caracter")
        << statements::InsereClausulaInCaracter
        << "INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )";
    QTest::newRow("mensagem erro")
        << statements::MensagemErro << "select kavlo.pkg_erro.mensagem_erro(:1) mensagem from dual";
    QTest::newRow("grava")
        << statements::GravaInconsistencia
        << "BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";
    QTest::newRow("zera")
        << statements::ZeraInconsistencia
        << "BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
           "KAVLO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";
}

void TestSqlText::oracleTextsExact()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(catalogueStatement(name).oracleText(), text);
}

void TestSqlText::everyStatementHasAllRenderings()
{
    for (const CatalogueStatement &statement : statementCatalogue()) {
        QVERIFY2(!statement.postgresql.isEmpty(), qPrintable(statement.name));
        QVERIFY2(!statement.sqlite.isEmpty(), qPrintable(statement.name));
        // Each rendering takes the parameters the Oracle text takes, no more and no fewer.
        auto names = [](const QStringList &texts) {
            QSet<QString> set;
            for (const QString &text : texts)
                for (const SqlParameter &p : findParameters(text))
                    set.insert(p.name.toLower());
            return set;
        };
        const auto oracle = names({statement.oracleText()});
        QCOMPARE(names(statement.postgresql), oracle);
        QCOMPARE(names(statement.sqlite), oracle);
    }
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             catalogueStatement(QStringLiteral("no-such-statement")));
}

QTEST_GUILESS_MAIN(TestSqlText)
void TestSqlText::locations_data()
{
    // "SENTINEL" stands for a secret: it must never reach a message or a shown location.
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("shown");   // displayName() when the location is accepted
    QTest::addColumn<QString>("refusal"); // a text the refusal names, when it is refused
    auto accepted = [](const char *name, const char *location, const char *shown) {
        QTest::newRow(name) << QString::fromUtf8(location) << QString::fromUtf8(shown) << QString();
    };
    auto refused = [](const char *name, const char *location, const char *refusal) {
        QTest::newRow(name) << QString::fromUtf8(location) << QString()
                            << QString::fromUtf8(refusal);
    };
    accepted("harmless options",
             "postgresql://alice@db.example:5433/kavlo?sslmode=require&connect_timeout=5"
             "&application_name=kavlo-host",
             "postgresql://alice@db.example:5433/kavlo");
    accepted("odbc password", "odbc:DSN=kavlo;UID=alice;PWD=SENTINEL",
             "odbc:DSN=kavlo;UID=alice;PWD=***");
    accepted("odbc braced password", "odbc:DSN=kavlo;pwd={SENT;INEL};UID=alice",
             "odbc:DSN=kavlo;pwd=***;UID=alice");
    accepted("odbc braced password with an escaped brace",
             "odbc:DSN=kavlo;PWD={SENT;b}}SENT;c};UID=alice", "odbc:DSN=kavlo;PWD=***;UID=alice");
    refused("encoded password in an option's name",
            "postgresql://host/kavlo?x%20password%3DSENTINEL=1", "password=***");
    refused("encoded password, unrecognised", "DSN=kavlo;%50WD%3DSENTINEL", "PWD=***");
    refused("twice encoded password, unrecognised", "DSN=kavlo;PWD%253DSENTINEL", "PWD=***");
    refused("password option", "postgresql://alice@host/kavlo?password=SENTINEL", "password");
    refused("another host", "postgresql://alice@host/kavlo?host=elsewhere", "host");
    refused("another port", "postgresql://alice@host/kavlo?port=6543", "port");
    refused("another database", "postgresql://alice@host/kavlo?dbname=other", "dbname");
    refused("keyword smuggled in a value",
            "postgresql://host/kavlo?application_name=x%20password%3DSENTINEL", "application_name");
    refused("unknown ssl mode", "postgresql://host/kavlo?sslmode=sometimes", "sslmode");
    refused("password in the URL", "postgresql://alice:SENTINEL@host/kavlo", "senha");
    refused("invalid URL", "postgresql://alice:SENTINEL@[bad/kavlo", "postgresql://alice:***@");
    refused("unrecognised with a password", "mysql://alice:SENTINEL@host/db", "mysql://alice:***@");
    refused("unrecognised odbc-like text", "DSN=kavlo;Password=SENTINEL", "Password=***");
}

void TestSqlText::locations()
{
    QFETCH(QString, location);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    const QString secret = QStringLiteral("SENT");
    try {
        const ConnectionLocation target = ConnectionLocation::parse(location);
        QVERIFY2(refusal.isEmpty(), "the location must be refused");
        QCOMPARE(target.displayName(), shown);
        QVERIFY(!target.options.contains(secret));
    } catch (const DatabaseError &e) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
        QVERIFY2(e.message().contains(refusal), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(secret), qPrintable(e.message()));
        QVERIFY2(!QString::fromUtf8(e.what()).contains(secret), e.what());
    }
}

#include "tst_sqltext.moc"
