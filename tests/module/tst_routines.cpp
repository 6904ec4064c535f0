// The shared routines on real databases, and the exact Oracle texts they send.
#include "module/Library.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "routines/RotinasBanco.h"
#include "routines/ui/RotinasTela.h"
#include "tests/modulesupport/modulefixture.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QBuffer>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

using namespace kavlo;
using db::DayDateTime;

// Unlike the life-cycle tests, these run on the host's connection from the start. The test can
// therefore look at what a routine wrote through that same connection, within the same session and
// transaction.
class TestRoutines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void oracleTexts_data();
    void oracleTexts();
    void nomeEmpresa_data();
    void nomeEmpresa();
    void nomeEmpresaRunsNoStatementForAll();
    void logotipo_data();
    void logotipo();
    void sessionQuestions();
    void insereClausulaIn_data();
    void insereClausulaIn();
    void rejectedKindsWriteNothing_data();
    void rejectedKindsWriteNothing();
    void excluiClausulaInOnlyItsList();
    void substituiClausulaInIsAllOrNothing();
    void substituiClausulaInLeavesAnEqualList();
    void validaPeriodo_data();
    void validaPeriodo();

private:
    QString backend() const { return test::currentBackend(); }
    // Returns the first column of the first row. A failed query, or one without rows, gives a
    // marker text and not an empty variant, so it can be told from a column that is null.
    QVariant hostScalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_fixtures.hostConnection(backend()), false));
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<falhou>");
        return q.value(0);
    }

    test::ModuleFixtures m_fixtures;
};

void TestRoutines::initTestCase_data()
{
    test::addBackendRows();
}

void TestRoutines::init()
{
    m_fixtures.useOwnLoginSettings(backend());
    // The companies are in place before the module starts, so the names and the logo have rows to
    // refer to. The first name has accented lower-case letters for the sake of nomeEmpresa.
    test::SuiteFixture &suite = m_fixtures.fixture(backend());
    suite.reset();
    suite.exec(QStringLiteral("insert into kavlo_fis.empresa (codigo_empresa, razao_social) values "
                              "(1, 'Comércio de peças ltda'), (2, 'Kavlo S.A.')"));
    module::StartUp();
    module::DBSync(m_fixtures.hostConnection(backend()).toUtf8().constData());
    // A handover leaves the company to the host's session and does not set it, so the test picks
    // company 1 itself.
    module::DataModule_Library->SetEmpresa(1);
    // The host's connection outlives a single test, so rows that an earlier one left under the two
    // keys used here are removed.
    module::ExcluiClausulaIn(1);
    module::ExcluiClausulaIn(2);
}

void TestRoutines::cleanup()
{
    module::LibExit();
}

// The texts are compared character by character and line by line. Blanks at the end of a line,
// double blanks and the places where a text is split are part of what is expected, so do not tidy
// them.
void TestRoutines::oracleTexts_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("lines");
    namespace s = db::statements;
    QTest::newRow("NomeEmpresa")
        << s::NomeEmpresa
        << QStringList{
               "select RAZAO_SOCIAL NOME from KAVLO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"};
    QTest::newRow("LogotipoEmpresa")
        << s::LogotipoEmpresa
        << QStringList{"SELECT LOGOTIPO FROM KAVLO_FIS.EMPRESA",
                       " WHERE CODIGO_EMPRESA = KAVLO.PKG_KAVLO.GET_EMPRESA"};
    // USER is a reserved word in Oracle, so it can serve as a column name only in quotes.
    QTest::newRow("UsuarioBanco") << s::UsuarioBanco
                                  << QStringList{"select user \"USER\" from dual"};
    QTest::newRow("EmpresaAtual") << s::EmpresaAtual
                                  << QStringList{
                                         "select KAVLO.PKG_KAVLO.Get_Empresa EMPRESA from dual"};
    // The quotes keep the mixed case; unquoted, Oracle would report the column as DATA.
    QTest::newRow("DataHoraServidor")
        << s::DataHoraServidor << QStringList{"SELECT SYSDATE \"Data\" FROM DUAL"};
    QTest::newRow("ExcluiClausulaIn")
        << s::ExcluiClausulaIn << QStringList{"DELETE KAVLO.CLAUSULA_IN WHERE CHAVE = :Chave"};
    QTest::newRow("InsereClausulaIn NUMERO")
        << s::InsereClausulaInNumero
        << QStringList{"INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ",
                       "VALUES ( :CHAVE , :DADOS )"};
    // The second line ends without the blank that the NUMERO and CARACTER variants have.
    QTest::newRow("InsereClausulaIn DATA")
        << s::InsereClausulaInData
        << QStringList{"INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , ", "DATA )",
                       "VALUES ( :CHAVE , :DADOS )"};
    QTest::newRow("InsereClausulaIn CARACTER")
        << s::InsereClausulaInCaracter
        << QStringList{"INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , ", "CARACTER ) ",
                       "VALUES ( :CHAVE , :DADOS )"};
    // In a LIKE pattern the asterisks stand for themselves and only the % matches anything. The
    // n_value order is what decides between two rows of the same name.
    QTest::newRow("session read")
        << s::SessionRead
        << QStringList{
               "select * from kavlo.kavlo_session where name like '*BDE*%' order by n_value"};
    QTest::newRow("session delete")
        << s::SessionDelete << QStringList{"delete kavlo.kavlo_session where name like '*BDE*%'"};
    // Ends after "IDENTIFIED BY " and is thus incomplete on purpose: the password is not part of
    // the catalogue's text.
    QTest::newRow("role") << s::SetRole << QStringList{"SET ROLE KAVLO_USER IDENTIFIED BY "};
    QTest::newRow("national language")
        << s::SetNlsParameters << QStringList{"BEGIN KAVLO.SET_NLS_PARAMETERS; END;"};
    QTest::newRow("company") << s::SetEmpresa
                             << QStringList{"BEGIN KAVLO.PKG_KAVLO.SET_EMPRESA(:empresa); END;"};
    QTest::newRow("user message")
        << s::MensagemErro
        << QStringList{"select kavlo.pkg_erro.mensagem_erro(:1) mensagem from dual"};
    QTest::newRow("record inconsistencies")
        << s::GravaInconsistencia
        << QStringList{"BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"};
    QTest::newRow("clear inconsistencies")
        << s::ZeraInconsistencia
        << QStringList{"BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                       "KAVLO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"};
}

void TestRoutines::oracleTexts()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, lines);
    QCOMPARE(db::catalogueStatement(statement).oracleLines, lines);
}

void TestRoutines::nomeEmpresa_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<QString>("nome");
    // Just the ASCII letters are raised: "Comércio de peças ltda" keeps its é and ç while the
    // letters around them become capitals.
    QTest::newRow("accented letters stay lower case")
        << 1.0 << QStringLiteral("COMéRCIO DE PEçAS LTDA");
    QTest::newRow("ASCII") << 2.0 << QStringLiteral("KAVLO S.A.");
    // A code without a row gives an empty name, not an exception.
    QTest::newRow("missing company") << 99.0 << QString();
    QTest::newRow("all") << 0.0 << QStringLiteral("<Todas>");
    // Zero is not the only code for all companies; a negative one means the same.
    QTest::newRow("negative") << -5.0 << QStringLiteral("<Todas>");
}

void TestRoutines::nomeEmpresa()
{
    QFETCH(double, codigo);
    QFETCH(QString, nome);
    QCOMPARE(module::NomeEmpresa(codigo), nome);
}

void TestRoutines::nomeEmpresaRunsNoStatementForAll()
{
    // Without a connection any statement would fail.
    module::LibExit();
    // Set between LibExit and StartUp, so that the fresh module takes this server and not the one
    // from init. No handover follows, which leaves the module with a login that cannot succeed.
    qputenv("KAVLO_MODULE_SERVER", "sqlite:/nonexistent/kavlo");
    module::StartUp();
    QCOMPARE(module::NomeEmpresa(0), QStringLiteral("<Todas>"));
    // The counter-check: a real company code does need a statement and fails, so the answer for 0
    // above came without one.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError, module::NomeEmpresa(1));
    // Puts the working settings back, as the variable would otherwise stay in the process's
    // environment.
    m_fixtures.useOwnLoginSettings(backend());
}

namespace {

QByteArray bitmap()
{
    // Width and height differ, so a picture read with the two swapped would not pass the size
    // check.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Puts 8 bytes in front: two 16-bit numbers and the 32-bit size of what follows, without the
// header itself. The lowest byte comes first, so 1 is stored as 01 00 and 0x0100 as 00 01. The
// size is a parameter so that a row can give a wrong one.
QByteArray withHeader(const QByteArray &content, quint32 size)
{
    QByteArray header(8, '\0');
    qToLittleEndian<quint16>(1, header.data());
    qToLittleEndian<quint16>(0x0100, header.data() + 2);
    qToLittleEndian<quint32>(size, header.data() + 4);
    return header + content;
}

} // namespace

void TestRoutines::logotipo_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no logo
    QTest::addColumn<bool>("picture");
    const QByteArray bmp = bitmap();
    QTest::newRow("no logo") << QByteArray() << false;
    QTest::newRow("plain bitmap") << bmp << true;
    // The size in the header equals the number of bytes after it, which is the sign that there is
    // a header to skip.
    QTest::newRow("graphic header skipped") << withHeader(bmp, quint32(bmp.size())) << true;
    // One byte more than really follows, so the first 8 bytes are not taken for a header. Decoding
    // starts at 01 00 where a bitmap has "BM", and no picture results.
    QTest::newRow("header with another size is read from the first byte")
        << withHeader(bmp, quint32(bmp.size() + 1)) << false;
    QTest::newRow("not a picture") << QByteArray("not a bitmap") << false;
}

void TestRoutines::logotipo()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, picture);
    QSqlQuery update(m_fixtures.fixture(backend()).admin());
    update.prepare(
        QStringLiteral("update kavlo_fis.empresa set logotipo = ? where codigo_empresa = 1"));
    // A null byte array is turned into a null of the binary kind, so that the column becomes null
    // and not an empty content.
    update.addBindValue(content.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : content);
    QVERIFY(update.exec());
    // Takes no company: the routine uses the session's current one, which init set to 1, the row
    // updated above. Both a missing and an unreadable logo give an empty optional, not an
    // exception.
    const std::optional<QImage> logo = module::LogotipoEmpresa();
    QCOMPARE(logo.has_value(), picture);
    if (picture)
        QCOMPARE(logo->size(), QSize(4, 3));
}

void TestRoutines::sessionQuestions()
{
    QCOMPARE(module::UsuarioBanco(), QStringLiteral("kavlo_test"));
    const QVariant empresa = module::EmpresaAtual();
    // The kind is checked apart from the value, because variants holding 1 and 1.0 compare as
    // equal.
    QCOMPARE(empresa.metaType(), QMetaType::fromType<int>());
    QCOMPARE(empresa.toInt(), 1);
    // The next question must see the change at once, so the company may not be remembered from the
    // first answer.
    module::DataModule_Library->SetEmpresa(2);
    QCOMPARE(module::EmpresaAtual(), QVariant(2));
    // Positive when the server is ahead. The difference is in days, so 1/1440 allows one minute
    // either way.
    const double skew = module::DataHoraServidor().days() -
                        DayDateTime::fromDateTime(QDateTime::currentDateTime()).days();
    QVERIFY2(qAbs(skew) < 1.0 / 1440, qPrintable(QString::number(skew)));
}

void TestRoutines::insereClausulaIn_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("integer 12") << QVariant(12) << "numero"
                                << "12";
    // The kind of the value, not its size, selects the column: the accepted whole numbers and both
    // floating-point kinds go to numero, dates to data and texts to caracter.
    QTest::newRow("16-bit") << QVariant::fromValue<short>(-3) << "numero"
                            << "-3";
    // An 8-bit value is a number here and must not be stored as the character with code 200.
    QTest::newRow("unsigned 8-bit") << QVariant::fromValue<uchar>(200) << "numero"
                                    << "200";
    QTest::newRow("double") << QVariant(1.5) << "numero"
                            << "1.5";
    // 0.25 is exact in single precision, so widening it to double adds no stray digits.
    QTest::newRow("single") << QVariant::fromValue<float>(0.25f) << "numero"
                            << "0.25";
    // A date without a time comes back without a time part, not with 00:00:00.
    QTest::newRow("date") << QVariant(QDate(2026, 2, 28)) << "data"
                          << "2026-02-28";
    QTest::newRow("date and time")
        << QVariant(QDateTime(QDate(2026, 2, 28), QTime(13, 5, 9))) << "data"
        << "2026-02-28 13:05:09";
    QTest::newRow("text") << QVariant(QStringLiteral("Almoxarifado ç")) << "caracter"
                          << "Almoxarifado ç";
    QTest::newRow("8-bit text") << QVariant(QByteArray("ABC")) << "caracter"
                                << "ABC";
}

void TestRoutines::insereClausulaIn()
{
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    module::InsereClausulaIn(1, value);
    // Builds the condition on the two columns that must stay empty. For "data" the filter keeps
    // numero and caracter, and the join gives "numero is null and caracter"; the query below adds
    // the last "is null".
    const QString others = QStringLiteral("numero, data, caracter")
                               .split(QStringLiteral(", "))
                               .filter(QRegularExpression(QStringLiteral("^(?!%1$)").arg(column)))
                               .join(QStringLiteral(" is null and "));
    QCOMPARE(hostScalar(QStringLiteral("select count(*) from kavlo.clausula_in where chave = 1 "
                                       "and %1 is null")
                            .arg(others))
                 .toInt(),
             1);
    QVariant actual =
        hostScalar(QStringLiteral("select %1 from kavlo.clausula_in where chave = 1").arg(column));
    // Depending on the database, a date arrives as a date-time value or as text. The first is
    // brought into the ISO form, so that one expected text serves for both.
    QString text = actual.metaType().id() == QMetaType::QDateTime
                       ? DayDateTime::fromDateTime(actual.toDateTime()).toIsoText()
                       : actual.toString();
    // Numbers may come back in different kinds or spellings, so they pass through a double first:
    // both 12 and 12.0 end up as "12".
    if (column == QLatin1String("numero"))
        text = QString::number(actual.toDouble());
    QCOMPARE(text, stored);
}

void TestRoutines::rejectedKindsWriteNothing_data()
{
    QTest::addColumn<QVariant>("value");
    // A variant without any kind, whereas the next row has a kind whose single value is null.
    QTest::newRow("empty") << QVariant();
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    // Null values of kinds that are otherwise taken.
    QTest::newRow("null integer") << QVariant(QMetaType::fromType<int>());
    QTest::newRow("null double") << QVariant(QMetaType::fromType<double>());
    QTest::newRow("null date") << QVariant(QMetaType::fromType<QDateTime>());
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("Boolean") << QVariant(true);
    // The value 5 would fit the column in this and the three rows below. It is the kind that is
    // refused, even though unsigned 8-bit and signed 16-bit numbers are accepted.
    QTest::newRow("signed 8-bit") << QVariant::fromValue<signed char>(5);
    QTest::newRow("unsigned 16-bit") << QVariant::fromValue<ushort>(5);
    QTest::newRow("unsigned 32-bit") << QVariant::fromValue<uint>(5);
    QTest::newRow("64-bit") << QVariant::fromValue<qlonglong>(5);
    QTest::newRow("list") << QVariant(QStringList{"a"});
}

void TestRoutines::rejectedKindsWriteNothing()
{
    QFETCH(QVariant, value);
    try {
        module::InsereClausulaIn(1, value);
        QFAIL("the value was accepted");
    } catch (const db::DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    // Counts the whole table and not just key 1, so a row written under a wrong key would show as
    // well.
    QCOMPARE(hostScalar(QStringLiteral("select count(*) from kavlo.clausula_in")).toInt(), 0);
}

void TestRoutines::excluiClausulaInOnlyItsList()
{
    module::InsereClausulaIn(1, 10);
    module::InsereClausulaIn(1, 11);
    module::InsereClausulaIn(2, 20);
    module::ExcluiClausulaIn(1);
    QCOMPARE(hostScalar(QStringLiteral("select count(*) from kavlo.clausula_in where chave = 1"))
                 .toInt(),
             0);
    QCOMPARE(hostScalar(QStringLiteral("select count(*) from kavlo.clausula_in where chave = 2"))
                 .toInt(),
             1);
}

void TestRoutines::substituiClausulaInIsAllOrNothing()
{
    const QString list = QStringLiteral("select numero from kavlo.clausula_in where chave = 1 "
                                        "order by numero");
    // Runs a new query each time and so shows the list as the host's connection sees it now. The
    // query ends with the lambda, which leaves no open read in the way of the rollback further
    // down.
    auto numbers = [&] {
        QSqlQuery q(QSqlDatabase::database(m_fixtures.hostConnection(backend()), false));
        QStringList out;
        if (q.exec(list)) {
            while (q.next())
                out << QString::number(q.value(0).toInt());
        }
        return out;
    };
    module::SubstituiClausulaIn(1, {10, 11});
    QCOMPARE(numbers(), (QStringList{"10", "11"}));
    // A value the list refuses after two were written: the list is as it was.
    QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
                             module::SubstituiClausulaIn(1, {1, 2, QVariant(true)}));
    QCOMPARE(numbers(), (QStringList{"10", "11"}));
    QCOMPARE(hostScalar(QStringLiteral("select count(*) from kavlo.clausula_in where chave = 1 "
                                       "and numero in (1, 2)"))
                 .toInt(),
             0);

    // Inside a transaction of the host's, the list is written within it and the host's
    // rollback takes it back: the routine neither commits nor ends what the host began.
    QSqlDatabase host = QSqlDatabase::database(m_fixtures.hostConnection(backend()), false);
    // Begun on the very connection that the module has adopted. Neither SQLite nor PostgreSQL
    // nests a plain BEGIN, so the routine has to get its all-or-nothing effect without starting a
    // transaction of its own here.
    QVERIFY(host.transaction());
    module::SubstituiClausulaIn(1, {5});
    QCOMPARE(numbers(), QStringList{"5"});
    QVERIFY2(host.rollback(), qPrintable(host.lastError().text()));
    // Had the routine committed, the list would still be 5. The rollback restores the 10 and 11
    // that were there before the host's transaction.
    QCOMPARE(numbers(), (QStringList{"10", "11"}));
}

void TestRoutines::substituiClausulaInLeavesAnEqualList()
{
    // Something that moves whenever the list's rows are written: the connection's count of
    // changed rows on SQLite, the rows' versions on PostgreSQL.
    const QString written = backend() == u"sqlite"
                                ? QStringLiteral("select total_changes()")
                                : QStringLiteral("select coalesce(string_agg(xmin::text || "
                                                 "ctid::text, ','), '') from kavlo.clausula_in");
    auto numbers = [&] {
        QSqlQuery q(QSqlDatabase::database(m_fixtures.hostConnection(backend()), false));
        QStringList out;
        if (q.exec(QStringLiteral("select numero from kavlo.clausula_in where chave = 1 "
                                  "order by numero"))) {
            while (q.next())
                out << QString::number(q.value(0).toInt());
        }
        return out;
    };
    module::SubstituiClausulaIn(1, {4, 7});
    // Taken after the list was written, so from here on a change means a new write. On PostgreSQL
    // the coalesce covers the empty table, for which string_agg yields null.
    const QVariant before = hostScalar(written);
    module::SubstituiClausulaIn(1, {7, 4}); // the same codes in another order
    QCOMPARE(hostScalar(written), before);
    QCOMPARE(numbers(), (QStringList{"4", "7"}));

    // Any difference writes the whole list: a code fewer, a code twice, a number that is no
    // whole number, another kind of value, an empty list.
    module::SubstituiClausulaIn(1, {4});
    QCOMPARE(numbers(), QStringList{"4"});
    // Compared as sets, {4} and {4, 4} would be equal and the second row would never be written;
    // how often a code occurs has to count.
    module::SubstituiClausulaIn(1, {4, 4});
    QCOMPARE(numbers(), (QStringList{"4", "4"}));
    module::SubstituiClausulaIn(1, {4, 4.0});
    QCOMPARE(numbers(), (QStringList{"4", "4"}));
    QVERIFY(hostScalar(written) != before);
    module::SubstituiClausulaIn(1, {});
    QCOMPARE(numbers(), QStringList{});
    const QVariant emptied = hostScalar(written);
    module::SubstituiClausulaIn(1, {});
    // Empty replaced by empty is also an equal list, and nothing is touched.
    QCOMPARE(hostScalar(written), emptied);

    // A list of another key is not this one's.
    module::SubstituiClausulaIn(2, {4});
    // Key 2 already holds the same single code. If the comparison overlooked the key, this call
    // would find an equal list and leave key 1 empty.
    module::SubstituiClausulaIn(1, {4});
    QCOMPARE(numbers(), QStringList{"4"});
}

void TestRoutines::validaPeriodo_data()
{
    QTest::addColumn<double>("inicio");
    QTest::addColumn<double>("fim");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    const double day = 46000;
    QTest::newRow("same day") << day << day << true << QString() << QString();
    QTest::newRow("later end") << day << day + 30 << true << QString() << QString();
    // Both 0 and -700000 count as a missing date. The start is tested first and ends the check, so
    // there is no second message about the end.
    QTest::newRow("both missing: only the first message")
        << 0.0 << -700000.0 << false << "ATENÇÃO: É necessário informar a data inicial."
        << "inicio";
    QTest::newRow("end missing") << day << 0.0 << false
                                 << "ATENÇÃO: É necessário informar a data final."
                                 << "fim";
    // The message speaks of the end date, but the focus goes to the start box.
    QTest::newRow("end one day before start")
        << day << day - 1 << false
        << "ATENÇÃO: A data final deve ser maior ou igual a data inicial."
        << "inicio";
}

void TestRoutines::validaPeriodo()
{
    QFETCH(double, inicio);
    QFETCH(double, fim);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    test::RecordingPresenter messages;
    QWidget window;
    // Has no object name and gets the focus first. A valid period must not move the focus, so the
    // expected name is then the empty one of this box.
    auto *other = new QLineEdit(&window);
    auto *inicioBox = new QLineEdit(&window);
    inicioBox->setObjectName(QStringLiteral("inicio"));
    auto *fimBox = new QLineEdit(&window);
    fimBox->setObjectName(QStringLiteral("fim"));
    window.show();
    // While no window of the application is active, focusWidget() returns null, and the name below
    // could not be read.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();

    // The dates are passed as values next to the boxes, so the texts in the boxes, empty here,
    // play no part; a box serves only to receive the focus.
    QCOMPARE(module::ValidaPeriodo(inicioBox, fimBox, DayDateTime(inicio), DayDateTime(fim)),
             valid);
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(messages.messages.first().kind, ui::MessagePresenter::Kind::Warning);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // An absent box is not focused.
    if (!valid)
        QCOMPARE(module::ValidaPeriodo(nullptr, nullptr, DayDateTime(inicio), DayDateTime(fim)),
                 false);
}

QObject *newRoutinesTest()
{
    return new TestRoutines;
}

#include "tst_routines.moc"
