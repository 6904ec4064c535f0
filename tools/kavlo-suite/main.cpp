// kavlo-suite: creates the reference suite database and fills it with generated data.
//
//   kavlo-suite create (--sqlite DIR | --postgres URL) [--demo | --scale N] [--seed S]
//   kavlo-suite fill   (--sqlite DIR | --postgres URL) (--demo | --scale N) [--seed S]
//   kavlo-suite grant-user (--sqlite DIR | --postgres URL) --user NAME --empresas 1,2,3
//       (PostgreSQL: the new user's password is read from KAVLO_USER_PASSWORD)
#include "platform/core/error.h"
#include "platform/db/connectionlocation.h"
#include "platform/db/databaseerror.h"
#include "suite/generator.h"
#include "suite/sqlite/suiteconnections.h"
#include "suite/suitebuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

using namespace kavlo;

namespace {

// One stream for the whole run, built on first use. Messages end with Qt::endl, which flushes, so
// they appear at once and not when the program ends.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

} // namespace

int main(int argc, char *argv[])
{
    // Done before anything else, so the routines are in place by the time a connection is opened
    // below.
    kavlo::suite::installSqliteRoutines();
    // The logos are painted, which needs a GUI application (offscreen is enough).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen during this construction, so the variable above must already
    // be set.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavlo-suite"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates and fills the reference KAVLO suite database."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("create, fill or grant-user"));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"),
                                    QStringLiteral("Embedded database folder."),
                                    QStringLiteral("DIR"));
    const QCommandLineOption postgres(
        QStringLiteral("postgres"), QStringLiteral("PostgreSQL database URL (an empty database)."),
        QStringLiteral("URL"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Fill with the demo book."));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Fill with N × 10,000 receivables and payables."),
                                   QStringLiteral("N"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Generator seed."),
                                  QStringLiteral("S"), QStringLiteral("2026"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Login user to grant."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption empresas(QStringLiteral("empresas"),
                                      QStringLiteral("Companies the user may see, e.g. 1,2."),
                                      QStringLiteral("LIST"));
    parser.addOptions({sqlite, postgres, demo, scale, seed, user, empresas});
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // value(0) gives an empty string when no command was typed, where indexing the list would be
    // out of range. The size test below then reports the missing command.
    const QString command = args.value(0);
    // What was being done where, for the message of a failure after the location is known.
    QString where;
    try {
        if (args.size() != 1 ||
            (command != u"create" && command != u"fill" && command != u"grant-user"))
            throw UsageError(QStringLiteral("Informe um comando: create, fill ou grant-user"));
        // The two are equal when neither option is given and also when both are, so this one
        // comparison demands exactly one location.
        if (parser.isSet(sqlite) == parser.isSet(postgres))
            throw UsageError(QStringLiteral("Informe --sqlite DIR ou --postgres URL"));
        if (parser.isSet(demo) && parser.isSet(scale))
            throw UsageError(QStringLiteral("Use --demo ou --scale, não os dois"));

        // With create the data is optional, and without either option the suite is only created.
        // For fill it is the whole job, so it is required.
        const bool generate = parser.isSet(demo) || parser.isSet(scale);
        if (command == u"fill" && !generate)
            throw UsageError(QStringLiteral("Informe --demo ou --scale N"));
        // The demo options are the starting point even when --demo is absent. With --scale they
        // are replaced as a whole.
        suite::GeneratorOptions options = suite::demoOptions();
        if (parser.isSet(scale)) {
            bool ok = false;
            const int n = parser.value(scale).toInt(&ok);
            // "abc" fails the conversion, while "0" and "1001" convert but fall outside the
            // accepted range of 1 to 1000.
            if (!ok || n < 1 || n > 1000)
                throw UsageError(QStringLiteral("Escala inválida: %1").arg(parser.value(scale)));
            options = suite::scaleOptions(n);
        }
        bool seedOk = false;
        // Set after the options are chosen, because scaleOptions would otherwise overwrite it.
        // Without --seed the default applies, so repeated runs start from the same seed.
        options.seed = parser.value(seed).toULongLong(&seedOk);
        if (!seedOk)
            throw UsageError(QStringLiteral("Semente inválida: %1").arg(parser.value(seed)));

        // A folder is turned into the same kind of location text as a URL, so "--sqlite data" is
        // parsed as "sqlite:data" and everything after this works on one target type.
        db::ConnectionLocation target =
            parser.isSet(sqlite)
                ? db::ConnectionLocation::parse(QStringLiteral("sqlite:") + parser.value(sqlite))
                : db::ConnectionLocation::parse(parser.value(postgres));
        const db::Dialect dialect = db::dialectForDriver(target.driver);
        where = QStringLiteral(" (%1 em %2)").arg(command, target.displayName());
        // Only create on SQLite may bring a new database into being. With fill or grant-user a
        // mistyped folder should be an error, not a new empty database, and a PostgreSQL database
        // has to exist beforehand even for create.
        const db::OpenMode mode = command == u"create" && dialect == db::Dialect::Sqlite
                                      ? db::OpenMode::CreateIfMissing
                                      : db::OpenMode::ExistingOnly;
        // Comes before the connection is opened, so a folder that is refused stops the run before
        // the open that could create files in it.
        if (command == u"create" && dialect == db::Dialect::Sqlite)
            suite::checkSqliteCreationFolder(target.database);
        {
            // The inner block exists for this variable: Qt requires that no QSqlDatabase object
            // still uses a connection when removeDatabase is called, so db has to go out of scope
            // first.
            QSqlDatabase db = db::openConnection(target, QStringLiteral("kavlo-suite"), mode);
            // Started once the connection is open and before the command runs, so the time printed
            // after "create --demo" includes creating the suite as well as filling it.
            QElapsedTimer timer;
            timer.start();
            // Not an alternative to the generation below: create with --demo or --scale goes on to
            // fill the new database through the same connection.
            if (command == u"create") {
                suite::createSuite(db, dialect);
                out() << "Suite database created at " << target.displayName() << Qt::endl;
            }
            if (command == u"grant-user") {
                if (!parser.isSet(user))
                    throw UsageError(QStringLiteral("Informe --user NAME"));
                QList<int> list;
                // Empty parts are dropped and blanks around a number are trimmed, so "1, 2,,3"
                // gives 1, 2 and 3. A missing --empresas gives an empty list, which is passed on
                // as such. One part that is not a number stops the command before any grant is
                // made.
                for (const QString &part :
                     parser.value(empresas).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                    bool ok = false;
                    list << part.trimmed().toInt(&ok);
                    if (!ok)
                        throw UsageError(QStringLiteral("Empresa inválida: %1").arg(part));
                }
                // An unset variable reads as an empty string, and that is what is passed on.
                suite::grantUser(db, dialect, parser.value(user),
                                 qEnvironmentVariable("KAVLO_USER_PASSWORD"), list);
                out() << "User " << parser.value(user) << " may see companies "
                      << parser.value(empresas) << Qt::endl;
            }
            if (generate) {
                const suite::GeneratorStats stats = suite::generateSuiteData(db, dialect, options);
                out() << "Generated " << stats.receivables << " receivables, " << stats.payables
                      << " payables, " << stats.rows << " rows in " << timer.elapsed() << " ms"
                      << Qt::endl;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("kavlo-suite"));
    } catch (const db::DatabaseError &e) {
        // SQLite's own words name neither the file nor what was being done.
        QString hint;
        // The cases are told apart by SQLite's own English wording, found anywhere in the message:
        // "attempt to write a readonly database" gets the second hint. Other errors are printed
        // with no hint.
        if (e.message().contains(QStringLiteral("database is locked")))
            hint = QStringLiteral(": outro programa está gravando neste banco; tente de novo "
                                  "quando ele terminar");
        else if (e.message().contains(QStringLiteral("readonly database")))
            hint = QStringLiteral(": sem permissão para gravar nos arquivos ou na pasta do banco");
        // The place is empty if the failure came before the location was parsed, so the message
        // then stands alone.
        err() << "kavlo-suite: " << e.message() << where << hint << Qt::endl;
        return 1;
    } catch (const UsageError &e) {
        // These errors concern what was typed on the command line, so neither place nor hint is
        // added.
        err() << "kavlo-suite: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
