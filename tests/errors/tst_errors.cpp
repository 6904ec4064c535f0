// The error dialog and the accounting inconsistency listing on real databases.
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/Library.h"
#include "module/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/query.h"
#include "platform/db/statementcatalogue.h"
#include "platform/i18n/languagedispatcher.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/handlerguard.h"
#include "platform/ui/moduleapplication.h"
#include "platform/ui/silentabort.h"
#include "tests/modulesupport/modulefixture.h"
#include "tests/modulesupport/uitesthelpers.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kavlo;
using module::F_Erro;

Q_DECLARE_METATYPE(kavlo::db::Condition)

namespace {

void raise(const QString &message)
{
    throw db::DatabaseError(message);
}

} // namespace

class TestErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data();
    void init();
    void cleanup();

    void userMessageFromDatabase_data();
    void userMessageFromDatabase();
    void conditionsSayWhatToDo_data();
    void conditionsSayWhatToDo();
    void technicalInformationCopied();
    void loginSecretsNeverShown_data();
    void loginSecretsNeverShown();
    void reportFailureShownAsItIs();
    void silentAbortShowsNothing();
    void beforeDBSyncPlainErrorBox();
    void failingLookupShowsRawText();
    void accountingErrorWithoutInconsistencies();
    void accountingErrorListsInconsistencies();
    void clearingRunsWhenListingFails();
    void otherSessionsInconsistenciesStay();

private:
    QString backend() const { return test::currentBackend(); }
    QString host() { return m_fixtures.hostConnection(backend()); }
    void hostExec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(host(), false));
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    // The rows of `table` the module's session sees.
    int count(const QString &table)
    {
        QSqlQuery q(QSqlDatabase::database(host(), false));
        if (!q.exec(QStringLiteral("select count(*) from ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    void addPendingInconsistency(int empresa, const QString &descricao)
    {
        QSqlQuery q(QSqlDatabase::database(host(), false));
        q.prepare(QStringLiteral(
            "insert into kavlo_fis.inconsistencia_pendente (codigo_empresa, data, chave, especie, "
            "documento, descricao_erro) values (?, '2026-03-02', 'NF-1', 'Nota de entrada', "
            "'000123', ?)"));
        q.addBindValue(empresa);
        q.addBindValue(descricao);
        QVERIFY(q.exec());
    }

    test::ModuleFixtures m_fixtures;
};

void TestErrors::initTestCase_data()
{
    test::addBackendRows();
}

void TestErrors::init()
{
    m_fixtures.useOwnLoginSettings(backend());
    test::SuiteFixture &suite = m_fixtures.fixture(backend());
    suite.reset();
    suite.exec(QStringLiteral("insert into kavlo_fis.empresa (codigo_empresa, razao_social) values "
                              "(1, 'Kavlo Comércio')"));
    module::StartUp();
    module::DBSync(host().toUtf8().constData());
    module::DataModule_Library->SetEmpresa(1);
}

void TestErrors::cleanup()
{
    module::LibExit();
}

void TestErrors::userMessageFromDatabase_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("division by zero")
        << QStringLiteral("ERROR:  division by zero\nCONTEXT: SQL function")
        << QStringLiteral(
               "Divisão por zero ao calcular o relatório: há título com valor zero rateado.");
    QTest::newRow("Oracle code") << QStringLiteral("ORA-00942: table or view does not exist")
                                 << QStringLiteral("Objeto do banco de dados não encontrado.");
    QTest::newRow("unknown") << QStringLiteral("algo inesperado\nsegunda linha")
                             << QStringLiteral("Erro no banco de dados: algo inesperado");
}

void TestErrors::userMessageFromDatabase()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    test::RecordingPresenter boxes;
    QString memo;
    bool closedByEnter = false;
    test::onNextModal([&](QWidget *dialog) {
        memo = F_Erro->Memo1->toPlainText();
        test::saveScreenshot(dialog, QStringLiteral("erro-") + backend());
        QCOMPARE(dialog->frameGeometry().center(), dialog->screen()->availableGeometry().center());
        QCOMPARE(QApplication::focusWidget(), F_Erro->Memo1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        closedByEnter = !dialog->isVisible();
        if (!closedByEnter)
            dialog->close();
    });
    ui::runGuarded(this, [&] { raise(raw); });
    QCOMPARE(memo, shown);
    QCOMPARE(F_Erro->sMensagemTecnica, raw);
    QVERIFY(closedByEnter);
    QCOMPARE(boxes.texts(), QStringList());
}

// The common conditions: the suite's catalogue words those the database can answer for; the
// module's own text, in the active language, tells the rest, where the catalogue only repeats
// the raw text or cannot be asked. The raw text stays in the technical details.
void TestErrors::conditionsSayWhatToDo_data()
{
    using db::Condition;
    QTest::addColumn<QString>("raw");
    QTest::addColumn<Condition>("condition");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("shown");
    const QString busy = QStringLiteral(
        "O banco de dados está ocupado por outro programa. Aguarde alguns instantes e tente de "
        "novo.");
    QTest::newRow("SQLite lock, catalogue")
        << QStringLiteral("database is locked") << Condition::Busy << 1 << busy;
    QTest::newRow("PostgreSQL lock, catalogue")
        << QStringLiteral("ERROR:  canceling statement due to lock timeout") << Condition::Busy << 1
        << busy;
    QTest::newRow("cancelled, catalogue")
        << QStringLiteral("ERROR:  canceling statement due to user request") << Condition::Cancelled
        << 1
        << QStringLiteral("A consulta foi cancelada no banco de dados. Execute o relatório de "
                          "novo.");
    QTest::newRow("time limit, catalogue")
        << QStringLiteral("ERROR:  canceling statement due to statement timeout")
        << Condition::TimeLimit << 1
        << QStringLiteral("A consulta passou do tempo limite do banco de dados. Restrinja o "
                          "período ou os almoxarifados e tente de novo.");
    QTest::newRow("read-only file, own words")
        << QStringLiteral("attempt to write a readonly database") << Condition::PermissionDenied
        << 1
        << QStringLiteral("Usuário sem permissão para esta operação. Peça a permissão ao "
                          "administrador.");
    QTest::newRow("connection lost, Spanish")
        << QStringLiteral("no connection to the server") << Condition::ConnectionLost << 2
        << QStringLiteral("Se perdió la conexión con la base de datos. Cierre el sistema y vuelva "
                          "a entrar; si persiste, llame al soporte.");
    QTest::newRow("connection lost, English")
        << QStringLiteral("no connection to the server") << Condition::ConnectionLost << 3
        << QStringLiteral("The connection to the database was lost. Close the system and log in "
                          "again; if it persists, call support.");
    QTest::newRow("other stays raw") << QStringLiteral("algo inesperado") << Condition::Other << 3
                                     << QStringLiteral("Erro no banco de dados: algo inesperado");
}

void TestErrors::conditionsSayWhatToDo()
{
    QFETCH(QString, raw);
    QFETCH(db::Condition, condition);
    QFETCH(int, language);
    QFETCH(QString, shown);
    i18n::LanguageDispatcher *dispatcher = i18n::LanguageDispatcher::main();
    QVERIFY(dispatcher);
    const int before = dispatcher->activeLanguage();
    const auto restore = qScopeGuard([&] { dispatcher->setActiveLanguage(before); });
    dispatcher->setActiveLanguage(language);
    QString memo;
    test::onNextModal([&](QWidget *) { memo = F_Erro->Memo1->toPlainText(); });
    ui::runGuarded(this, [&] { throw db::DatabaseError(raw, condition); });
    QCOMPARE(memo, shown);
    QCOMPARE(F_Erro->sMensagemTecnica, raw);
}

void TestErrors::technicalInformationCopied()
{
    test::onNextModal([](QWidget *dialog) {
        F_Erro->Copiarinformaestcnicas1->trigger();
        dialog->close();
    });
    ui::runGuarded(this, [] { raise(QStringLiteral("ORA-01476: divisor is equal to zero")); });
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("****** Mensagem Exibida ******\r\n"
                            "Divisão por zero ao calcular o relatório: há título com valor zero "
                            "rateado.\r\n"
                            "\r\n"
                            "****** Mensagem Técnica ******\r\n"
                            "ORA-01476: divisor is equal to zero\r\n"));
}

void TestErrors::loginSecretsNeverShown_data()
{
    // "SENTINEL" stands for a password: in the location, or given apart from it.
    QTest::addColumn<QString>("location");
    QTest::newRow("odbc PWD") << QStringLiteral("odbc:DSN=kavlo_nada;UID=alice;PWD=SENTINEL");
    QTest::newRow("odbc braced") << QStringLiteral("odbc:DSN=kavlo_nada;Pwd={SENTINEL;x}");
    QTest::newRow("url password") << QStringLiteral("postgresql://alice:SENTINEL@127.0.0.1:1/k");
    QTest::newRow("password option")
        << QStringLiteral("postgresql://alice@127.0.0.1:1/k?password=SENTINEL");
    QTest::newRow("refused server") << QStringLiteral("postgresql://alice@127.0.0.1:1/k");
    QTest::newRow("not a location") << QStringLiteral("oracle:PASSWORD=SENTINEL;x");
}

void TestErrors::loginSecretsNeverShown()
{
    QFETCH(QString, location);
    QString memo;
    test::onNextModal([&memo](QWidget *dialog) {
        memo = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        dialog->close();
    });
    QApplication::clipboard()->clear();
    ui::runGuarded(this, [&] {
        db::Database login(QStringLiteral("kavlo_test_login"));
        login.setParams({QStringLiteral("SERVER NAME=") + location,
                         QStringLiteral("USER NAME=alice"), QStringLiteral("PASSWORD=SENTINEL")});
        login.open();
    });
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains(QStringLiteral("Mensagem Técnica")), qPrintable(copied));
    for (const QString &shown : {memo, F_Erro->sMensagemTecnica, copied})
        QVERIFY2(!shown.contains(QStringLiteral("SENTINEL")), qPrintable(shown));
}

void TestErrors::reportFailureShownAsItIs()
{
    const QString failure = QStringLiteral("A impressora \"\" não pôde iniciar a impressão");
    QString memo;
    test::onNextModal([&memo](QWidget *dialog) {
        memo = F_Erro->Memo1->toPlainText();
        dialog->close();
    });
    ui::runGuarded(this, [&] { throw report::ReportError(failure); });
    QCOMPARE(memo, failure);
    QCOMPARE(F_Erro->sMensagemTecnica, failure);
}

void TestErrors::silentAbortShowsNothing()
{
    test::RecordingPresenter boxes;
    bool modal = false;
    test::onNextModal(
        [&modal](QWidget *w) {
            modal = true;
            w->close();
        },
        300);
    bool after = false;
    ui::runGuarded(this, [&after] {
        throw ui::SilentAbort();
        after = true;
    });
    QTest::qWait(350);
    QVERIFY(!modal);
    QVERIFY(!after);
    QCOMPARE(boxes.texts(), QStringList());
}

void TestErrors::beforeDBSyncPlainErrorBox()
{
    module::LibExit();
    module::StartUp();
    test::RecordingPresenter boxes;
    ui::runGuarded(this, [] { raise(QStringLiteral("ORA-00942: table or view does not exist")); });
    QCOMPARE(boxes.texts(), QStringList{"ORA-00942: table or view does not exist"});
    QCOMPARE(boxes.messages.first().kind, ui::MessagePresenter::Kind::Error);
}

void TestErrors::failingLookupShowsRawText()
{
    const QString doomed = QStringLiteral("doomed-") + backend();
    m_fixtures.fixture(backend()).openUserConnection(doomed);
    module::DBSync(doomed.toUtf8().constData());
    QSqlDatabase::database(doomed, false).close(); // the connection is lost
    QString memo;
    test::onNextModal([&memo](QWidget *dialog) {
        memo = F_Erro->Memo1->toPlainText();
        dialog->close();
    });
    test::RecordingPresenter boxes;
    ui::runGuarded(this, [] { raise(QStringLiteral("ERROR: server closed the connection")); });
    QCOMPARE(memo, QStringLiteral("ERROR: server closed the connection"));
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("ERROR: server closed the connection"));
    QCOMPARE(boxes.texts(), QStringList());
    module::LibExit();
    m_fixtures.fixture(backend()).closeConnection(doomed);
    module::StartUp();
}

void TestErrors::accountingErrorWithoutInconsistencies()
{
    F_Erro->sMensagemTecnica = QStringLiteral("anterior");
    bool modal = false;
    test::onNextModal(
        [&modal](QWidget *w) {
            modal = true;
            w->close();
        },
        300);
    test::RecordingPresenter boxes;
    test::CatalogueRecorder ran;
    ui::runGuarded(this, [] {
        raise(QStringLiteral("ORA-20001: Falha na contabilização CTB_ONLINE: lote 7"));
    });
    // Nothing to list, yet both blocks ran, recording first.
    QCOMPARE(
        ran.names.filter(QStringLiteral("-inconsistencia")),
        (QStringList{db::statements::GravaInconsistencia, db::statements::ZeraInconsistencia}));
    QTest::qWait(350);
    QVERIFY(!modal);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(F_Erro->sMensagemTecnica, QStringLiteral("anterior"));
    QCOMPARE(count(QStringLiteral("kavlo_fis.inconsistencia_contabilizacao")), 0);
    for (QWidget *screen : ui::ModuleApplication::instance()->screens())
        QVERIFY(!qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(screen));
}

void TestErrors::accountingErrorListsInconsistencies()
{
    const QString longDescription = QStringLiteral("Conta contábil não encontrada ").repeated(10);
    QCOMPARE(longDescription.size(), 300);
    addPendingInconsistency(1, QStringLiteral("Histórico padrão ausente"));
    addPendingInconsistency(2, longDescription);

    QString title;
    int rows = 0;
    QString footer;
    QString gridDescription;
    QStringList headerTexts;
    QString printedDescription;
    bool printsToFile = false;
    test::onNextModal([&](QWidget *w) {
        auto *listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        QVERIFY(listing);
        test::saveScreenshot(listing, QStringLiteral("inconsistencias-") + backend());
        title = listing->windowTitle();
        const QAbstractItemModel *model = listing->cxGrid1->view()->model();
        rows = model->rowCount();
        footer = listing->cxGrid1->footerText(0);
        for (int r = 0; r < rows; ++r) {
            if (model->index(r, 0).data().toInt() == 2)
                gridDescription = model->index(r, 5).data().toString();
        }
        const report::Document document = listing->Relatorio->generate();
        for (const report::Primitive &p : document.primitives(0)) {
            if (p.element == QLatin1String("ppEmpresa") || p.element == QLatin1String("ppPeriodo"))
                headerTexts << p.text;
            if (p.element == QLatin1String("ppDescricaoErro"))
                printedDescription += p.text;
        }
        test::onNextModal([&](QWidget *printDialog) {
            auto *dialog = qobject_cast<QPrintDialog *>(printDialog);
            QVERIFY(dialog);
            printsToFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
        });
        listing->B_Imprime->click();
        listing->B_Sair->click();
    });
    ui::runGuarded(this, [] { raise(QStringLiteral("ORA-20001: CTB_ONLINE - contabilização")); });

    QCOMPARE(title, QStringLiteral("Inconsistências Contábeis"));
    QVERIFY(printsToFile); // no printer needed
    QCOMPARE(rows, 2);
    QCOMPARE(footer, QStringLiteral("Total:2"));
    QCOMPARE(gridDescription, longDescription.left(250));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(headerTexts, (QStringList{QStringLiteral("KAVLO COMéRCIO"),
                                       today + QStringLiteral(" a ") + today}));
    // The report prints the whole description, wrapped over several lines.
    QVERIFY(printedDescription.remove(QLatin1Char(' '))
                .contains(QString(longDescription).remove(QLatin1Char(' '))));
    QCOMPARE(count(QStringLiteral("kavlo_fis.inconsistencia_contabilizacao")), 0);
    for (QWidget *screen : ui::ModuleApplication::instance()->screens())
        QVERIFY(!qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(screen));
}

void TestErrors::clearingRunsWhenListingFails()
{
    addPendingInconsistency(1, QStringLiteral("Histórico padrão ausente"));
    // A company code the listing cannot read as a whole number makes its creation fail.
    module::DataModule_Library->SetEmpresa(1.5);
    test::RecordingPresenter boxes;
    ui::runGuarded(this, [] { raise(QStringLiteral("CTB_ONLINE")); });
    QCOMPARE(boxes.messages.size(), 1);
    QVERIFY2(boxes.texts().first().contains(QStringLiteral("1.5")),
             qPrintable(boxes.texts().first()));
    QCOMPARE(count(QStringLiteral("kavlo_fis.inconsistencia_contabilizacao")), 0);
}

void TestErrors::otherSessionsInconsistenciesStay()
{
    const QString table = QStringLiteral("kavlo_fis.inconsistencia_contabilizacao");
    test::SuiteFixture &other = m_fixtures.fixture(backend()); // a session of its own
    other.exec(QStringLiteral("insert into %1 (codigo_empresa, data, chave, especie, documento, "
                              "descricao_erro) values (1, '2026-03-01', 'NF-9', "
                              "'Nota de saída', '000999', 'De outra sessão')")
                   .arg(table));
    addPendingInconsistency(1, QStringLiteral("Histórico padrão ausente"));
    QStringList listed;
    test::onNextModal([&](QWidget *w) {
        auto *listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(w);
        QVERIFY(listing);
        const QAbstractItemModel *model = listing->cxGrid1->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            listed << model->index(r, 5).data().toString();
        listing->B_Sair->click();
    });
    ui::runGuarded(this, [] { raise(QStringLiteral("CTB_ONLINE")); });
    QCOMPARE(listed, QStringList{QStringLiteral("Histórico padrão ausente")});
    QCOMPARE(count(table), 0);
    QCOMPARE(other.scalar(QStringLiteral("select count(*) from ") + table).toInt(), 1);
}

QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
