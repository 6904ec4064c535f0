// kavlo-host: plays the ERP around the balance sheet module. Opens the suite database, writes
// the session rows, loads the module and calls its entry points in the documented order.
#include "host/hostsession.h"
#include "host/installpaths.h"
#include "host/moduleloader.h"
#include "platform/db/connectionlocation.h"
#include "suite/sqlite/suiteconnections.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

// An output written to standard output ("-") owns it: the host's own lines go to stderr then.
bool g_outputOnStdout = false;

// The flag is read on each call, so lines written after parseOptions sets it go to stderr.
// QTextStream buffers its text and out() and err() have separate buffers even when both end in
// stderr, so callers flush after a message to keep the order.
QTextStream &out()
{
    static QTextStream stream(stdout);
    static QTextStream instead(stderr);
    return g_outputOnStdout ? instead : stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The optional members keep an option that was not given apart from one given as empty text, and
// writeFiles treats the two differently. Elsewhere a plain value stands for absence: an
// autoCloseMs of 0 starts no timer, a company of 0 leaves the session's company alone, and an
// empty pdf, xlsx or csv asks for no such file.
struct Options
{
    QString location;
    QString user;
    QString module;
    QString handle;
    int language = 1;
    int company = 1;
    int reports = 1;
    bool modeless = false;
    bool loadBeforeApplication = false;
    bool skipDbSync = false;
    int autoCloseMs = 0;
    QString screenshots;
    // Batch mode: the balance sheet to these files, without a window.
    QString pdf;
    QString xlsx;
    QString csv;
    std::optional<QString> empresa;
    std::optional<QString> empresaLocal;
    std::optional<QString> inicio;
    std::optional<QString> fim;
    std::optional<QString> base;
    std::optional<QString> almoxarifado;
    bool mostrarSaldoZero = false;
    std::optional<int> tempoLimite; // seconds; without it the module's batch default
    QString comparar;
    QStringList colunas;
    bool analiseVertical = false;
};

// Reads argv directly because main has to look at some options before a QApplication exists.
QStringList argumentsOf(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// Exit status 2 with the parser's message for bad usage.
Options parseOptions(const QStringList &arguments, const QString &binDirectory)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Abre o módulo do Balanço Patrimonial (Financeiro) como o ERP o abriria."));
    parser.addHelpOption();
    const QCommandLineOption location(
        QStringLiteral("location"),
        QStringLiteral("Banco da suíte: sqlite:PASTA, postgresql://máquina:porta/banco ou "
                       "odbc:FONTE (padrão: o banco de demonstração, criado na primeira vez)."),
        QStringLiteral("local"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Usuário do banco (senha em KAVLO_HOST_PASSWORD "
                                                 "ou nas configurações do cliente do banco)."),
                                  QStringLiteral("usuário"));
    const QCommandLineOption language(QStringLiteral("language"),
                                      QStringLiteral("Idioma: 1 português, 2 espanhol, 3 inglês."),
                                      QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption company(QStringLiteral("company"),
                                     QStringLiteral("Empresa padrão da sessão."),
                                     QStringLiteral("código"), QStringLiteral("1"));
    const QCommandLineOption modeless(QStringLiteral("modeless"),
                                      QStringLiteral("Abre a tela sem bloquear o aplicativo."));
    const QCommandLineOption module(QStringLiteral("module"),
                                    QStringLiteral("Caminho da biblioteca do módulo."),
                                    QStringLiteral("arquivo"));
    const QCommandLineOption reports(QStringLiteral("reports"),
                                     QStringLiteral("Quantas vezes o relatório é pedido."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption loadFirst(QStringLiteral("load-before-app"),
                                       QStringLiteral("Carrega o módulo antes de criar a "
                                                      "QApplication."));
    const QCommandLineOption skipDbSync(
        QStringLiteral("skip-dbsync"),
        QStringLiteral("Pede o relatório sem entregar a conexão (o módulo se conecta sozinho)."));
    const QCommandLineOption handle(QStringLiteral("handle"),
                                    QStringLiteral("Nome de conexão entregue ao DBSync."),
                                    QStringLiteral("nome"));
    const QCommandLineOption autoClose(
        QStringLiteral("auto-close"),
        QStringLiteral("Fecha as janelas do módulo depois de MS milissegundos, listando-as."),
        QStringLiteral("MS"));
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Com --auto-close, grava a imagem de cada janela fechada nesta pasta."),
        QStringLiteral("pasta"));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QStringLiteral("Grava o Balanço Patrimonial neste PDF, sem abrir a tela (servidores sem "
                       "vídeo, execuções agendadas)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption xlsx(
        QStringLiteral("xlsx"),
        QStringLiteral("Grava o Balanço Patrimonial nesta planilha XLSX, sem abrir a tela; "
                       "combina com --pdf e --csv (uma leitura, vários arquivos)."),
        QStringLiteral("arquivo"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Grava o Balanço Patrimonial neste CSV (separadores do idioma do "
                       "sistema), sem abrir a tela; combina com --pdf e --xlsx."),
        QStringLiteral("arquivo"));
    // entry(0) to entry(5) below read this list by position, so a new or moved option must change
    // those indexes too, or a date would end up in the field of a company.
    const QList<QCommandLineOption> entries{
        {QStringLiteral("empresa"), QStringLiteral("Com --pdf/--xlsx/--csv: código da empresa."),
         QStringLiteral("N")},
        {QStringLiteral("empresa-local"),
         QStringLiteral("Com --pdf/--xlsx/--csv: código da empresa local (0 ou ausente: todas)."),
         QStringLiteral("N")},
        {QStringLiteral("inicio"),
         QStringLiteral("Com --pdf/--xlsx/--csv: início do período de emissão."),
         QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("fim"),
         QStringLiteral("Com --pdf/--xlsx/--csv: fim do período de emissão."),
         QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("base"),
         QStringLiteral("Com --pdf/--xlsx/--csv: data base (ausente: hoje)."),
         QStringLiteral("DD/MM/AAAA")},
        {QStringLiteral("almoxarifado"),
         QStringLiteral(
             "Com --pdf/--xlsx/--csv: códigos dos almoxarifados, separados por vírgula."),
         QStringLiteral("4,8")},
    };
    const QCommandLineOption mostrarSaldoZero(
        QStringLiteral("mostrar-saldo-zero"),
        QStringLiteral("Com --pdf/--xlsx/--csv: lista também as contas com saldo zero."));
    const QCommandLineOption comparar(
        QStringLiteral("comparar"),
        QStringLiteral("Com --pdf/--xlsx/--csv: compara com o mês anterior, o ano anterior ou os "
                       "últimos N meses (N de 3 a 12), lado a lado."),
        QStringLiteral("mes-anterior|ano-anterior|meses:N"));
    const QCommandLineOption coluna(
        QStringLiteral("coluna"),
        QStringLiteral("Com --pdf/--xlsx/--csv: mais uma coluna com datas próprias (repetível)."),
        QStringLiteral("INICIO,FIM,BASE"));
    const QCommandLineOption analiseVertical(
        QStringLiteral("analise-vertical"),
        QStringLiteral("Com --comparar/--coluna: a parte de cada valor no total do seu lado."));
    const QCommandLineOption tempoLimite(
        QStringLiteral("tempo-limite"),
        QStringLiteral("Com --pdf/--xlsx/--csv: cancela a consulta no servidor depois de tantos "
                       "segundos, sem gravar arquivo (padrão: 600; 0: sem limite)."),
        QStringLiteral("SEGUNDOS"));
    parser.addOptions({location,         user,        language,  company,    modeless,
                       module,           reports,     loadFirst, skipDbSync, handle,
                       autoClose,        screenshots, pdf,       xlsx,       csv,
                       mostrarSaldoZero, tempoLimite, comparar,  coluna,     analiseVertical});
    parser.addOptions(entries);
    // process() answers --help itself and ends the program, as it does for an unknown option or a
    // missing value, so the code below runs only on a command line that could be parsed.
    parser.process(arguments);

    Options options;
    options.location = parser.value(location);
    options.user = parser.value(user);
    options.module = parser.isSet(module) ? parser.value(module) : defaultModulePath(binDirectory);
    options.handle = parser.value(handle);
    options.modeless = parser.isSet(modeless);
    options.loadBeforeApplication = parser.isSet(loadFirst);
    options.skipDbSync = parser.isSet(skipDbSync);
    options.screenshots = parser.value(screenshots);
    // Tested at the start, because otherwise the first sign would be an image that cannot be saved
    // once the module's windows are already open.
    if (!options.screenshots.isEmpty() && !QFileInfo(options.screenshots).isDir()) {
        err()
            << QStringLiteral("A pasta de --screenshots não existe: %1\n").arg(options.screenshots);
        err().flush();
        std::exit(2);
    }
    // An output named by nothing is no batch run: the screen would open, waiting for a user.
    for (const QCommandLineOption *output : {&pdf, &xlsx, &csv}) {
        // An argument such as --pdf= is set but has an empty value, which the isEmpty() tests
        // further on could not tell from an absent option.
        if (parser.isSet(*output) && parser.value(*output).isEmpty()) {
            err() << QStringLiteral("Informe o arquivo de --%1 (ou - para a saída padrão).\n")
                         .arg(output->names().constFirst());
            err().flush();
            std::exit(2);
        }
    }
    options.pdf = parser.value(pdf);
    options.xlsx = parser.value(xlsx);
    options.csv = parser.value(csv);
    options.mostrarSaldoZero = parser.isSet(mostrarSaldoZero);
    options.comparar = parser.value(comparar);
    options.colunas = parser.values(coluna);
    options.analiseVertical = parser.isSet(analiseVertical);
    // This also keeps --analise-vertical out of runs with a screen: it needs --comparar or
    // --coluna, and the test further down ties those two to an output file.
    if (options.analiseVertical && options.comparar.isEmpty() && options.colunas.isEmpty()) {
        err() << QStringLiteral("--analise-vertical vale com --comparar ou --coluna.\n");
        err().flush();
        std::exit(2);
    }
    // Set before the host prints its first progress line. With --csv - the "Banco:" and "ok" lines
    // go to stderr and leave stdout to the CSV; one output named - is enough for this.
    g_outputOnStdout = options.pdf == u"-" || options.xlsx == u"-" || options.csv == u"-";
    // An absent option becomes nullopt, while --empresa= gives an optional that holds an empty
    // string and so counts as given.
    auto entry = [&parser, &entries](int index) -> std::optional<QString> {
        const QCommandLineOption &option = entries.at(index);
        return parser.isSet(option) ? std::optional(parser.value(option)) : std::nullopt;
    };
    options.empresa = entry(0);
    options.empresaLocal = entry(1);
    options.inicio = entry(2);
    options.fim = entry(3);
    options.base = entry(4);
    options.almoxarifado = entry(5);
    // These options take effect in writeFiles, which main calls only when an output is named;
    // without this test they would be dropped silently and the screen would open. The time limit
    // is asked of the parser because options.tempoLimite is filled in later.
    if (options.pdf.isEmpty() && options.xlsx.isEmpty() && options.csv.isEmpty() &&
        (options.empresa || options.empresaLocal || options.inicio || options.fim || options.base ||
         options.almoxarifado || options.mostrarSaldoZero || parser.isSet(tempoLimite) ||
         !options.comparar.isEmpty() || !options.colunas.isEmpty())) {
        err() << QStringLiteral("As opções do relatório valem com --pdf, --xlsx ou --csv.\n");
        err().flush();
        std::exit(2);
    }
    // toInt() reports failure for empty text, stray characters and numbers too large for an int,
    // and these end the program just as a value under the minimum does. With a minimum of 0, "0"
    // passes and "-1" is refused; with a minimum of 1, "0" is refused too.
    auto number = [&parser](const QCommandLineOption &option, int minimum) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < minimum) {
            err() << QStringLiteral("Valor inválido para --%1: %2\n")
                         .arg(option.names().constFirst(), parser.value(option));
            err().flush();
            std::exit(2);
        }
        return value;
    };
    options.language = number(language, 0);
    options.company = number(company, 0);
    options.reports = number(reports, 0);
    // This option has no default value, so without the isSet() test number() would parse an empty
    // text and exit. The minimum is 1 because 0 already means no automatic closing.
    if (parser.isSet(autoClose))
        options.autoCloseMs = number(autoClose, 1);
    // Left unset when absent, since writeFiles picks the entry point by whether a limit was given.
    // An explicit 0 is kept as a given value.
    if (parser.isSet(tempoLimite))
        options.tempoLimite = number(tempoLimite, 0);
    return options;
}

// Puts a window on one line of output. isVisibleTo() leaves out labels that are hidden within the
// window, and simplified() turns line breaks in a label into spaces: the title "A" with the labels
// "B" and "C", line break, "D" gives "A | B | C D".
QString describe(QWidget *window)
{
    QStringList parts{window->windowTitle()};
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(window))
            parts << label->text().simplified();
    }
    return parts.join(QStringLiteral(" | "));
}

// The auto-close timer and the modeless wait share this test, so a hidden top-level widget is
// neither closed nor keeps the host waiting. The caller gets a list of its own, which does not
// change while it closes windows.
QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            windows << widget;
    }
    return windows;
}

// Set in the timer callback, which has no way to return a result. A failed image does not stop the
// run, but main turns it into exit status 1.
bool g_screenshotFailed = false;

// Closes whatever the module shows, as a user would, after a delay; for demos and tests.
void startAutoClose(int ms, const QString &screenshots)
{
    // The timer repeats, so windows that open after one tick, such as those of a second report,
    // are met by a later one. It fires from whichever event loop is running, including the nested
    // one of a blocking dialog, and can therefore close a report screen whose entry point has not
    // returned yet.
    auto *timer = new QTimer(qApp);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, qApp, [screenshots] {
        // Static, so the numbering goes on between ticks: two windows in the first tick give
        // janela-1.png and janela-2.png, and one in the next gives janela-3.png instead of
        // overwriting the first.
        static int shot = 0;
        for (QWidget *window : visibleWindows()) {
            out() << "Janela: " << describe(window) << '\n';
            out().flush();
            if (!screenshots.isEmpty()) {
                const QString file =
                    QDir(screenshots).filePath(QStringLiteral("janela-%1.png").arg(++shot));
                if (!window->grab().save(file)) {
                    err() << QStringLiteral("Não foi possível gravar a imagem %1\n").arg(file);
                    err().flush();
                    g_screenshotFailed = true;
                }
            }
            window->close();
        }
    });
    timer->start();
}

// Runs one entry point; what it lets through is reported and ends the host.
template <class F> bool call(const char *name, F function)
{
    // Exceptions stop here so that main still reaches LibExit and the unloading after a failure;
    // the false result is what keeps it from the steps in between. The last handler covers types
    // not derived from std::exception, which carry no text to print.
    try {
        function();
        out() << name << ": ok\n";
        out().flush();
        return true;
    } catch (const std::exception &e) {
        err() << name << " falhou: " << QString::fromUtf8(e.what()) << '\n';
    } catch (...) {
        err() << name << " falhou com um erro desconhecido\n";
    }
    err().flush();
    return false;
}

// The balance sheet straight to files, through the module's batch entry points: a PDF alone
// through Ex_PDF_, any XLSX or CSV through Ex_Export_. A required entry that is missing goes as
// an empty box, so the report screen's own checks answer for it; the local company and the base
// date keep the screen's defaults (all, today).
bool writeFiles(ModuleLoader &module, const Options &options)
{
    // The request structs hold raw pointers, so each encoded text lives in a named local until the
    // function returns; a temporary would leave the module reading freed memory. File names use
    // the file system's encoding, the form entries UTF-8.
    const QByteArray file = QFile::encodeName(options.pdf);
    struct Entry
    {
        const std::optional<QString> &value;
        bool required;
    };
    const std::array<Entry, 6> entries{{{options.empresa, true},
                                        {options.empresaLocal, false},
                                        {options.inicio, true},
                                        {options.fim, true},
                                        {options.base, false},
                                        {options.almoxarifado, true}}};
    std::array<QByteArray, 6> texts;
    std::array<const char *, 6> pointers{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A null pointer stands for an entry that was not given, an empty text for a box left
        // empty. With --empresa 3 as the sole entry, pointers[0] is "3", pointers[1] and
        // pointers[4] stay null, and the other three point to empty strings.
        if (entries[i].value || entries[i].required) {
            texts[i] = entries[i].value.value_or(QString()).toUtf8();
            pointers[i] = texts[i].constData();
        }
    }
    const KavloBalancoPdf request{options.pdf.isEmpty() ? nullptr : file.constData(),
                                  pointers[0],
                                  pointers[1],
                                  pointers[2],
                                  pointers[3],
                                  pointers[4],
                                  pointers[5],
                                  uint8_t(options.mostrarSaldoZero ? 1 : 0)};
    const QByteArray xlsxFile = QFile::encodeName(options.xlsx);
    const QByteArray csvFile = QFile::encodeName(options.csv);
    bool ok = false;
    const bool comparing = !options.comparar.isEmpty() || !options.colunas.isEmpty();
    const QByteArray comparar = options.comparar.toUtf8();
    // Each column already contains commas, so the columns are joined by semicolons: --coluna a,b,c
    // --coluna d,e,f becomes "a,b,c;d,e,f".
    const QByteArray colunas = options.colunas.join(u';').toUtf8();
    // Only a time limit or a comparison needs the optional entry point, so a plain export still
    // works with a module that lacks it. When it is needed and absent, the run fails before any
    // file is written. It takes the three files in any mix, so a PDF alone with --tempo-limite
    // goes this way too.
    if (options.tempoLimite || comparing) {
        if (!module.exportLimite) {
            err() << (comparing ? QStringLiteral("Este módulo não aceita --comparar.\n")
                                : QStringLiteral("Este módulo não aceita --tempo-limite.\n"));
            err().flush();
            return false;
        }
        // A comparison without --tempo-limite still has to fill in a limit and gets 600 seconds,
        // the default the help text promises, while an explicit 0 is passed on as it is.
        const KavloBalancoExportLimite limited{
            sizeof(KavloBalancoExportLimite),
            {request, options.xlsx.isEmpty() ? nullptr : xlsxFile.constData(),
             options.csv.isEmpty() ? nullptr : csvFile.constData()},
            uint32_t(options.tempoLimite.value_or(600)),
            comparing && !comparar.isEmpty() ? comparar.constData() : nullptr,
            comparing && !colunas.isEmpty() ? colunas.constData() : nullptr,
            uint8_t(options.analiseVertical ? 1 : 0)};
        ok = call("Ex_ExportLimite_RBalancoPatrimonialFinanceiro",
                  [&] { module.exportLimite(&limited); });
    } else if (options.xlsx.isEmpty() && options.csv.isEmpty()) {
        ok = call("Ex_PDF_RBalancoPatrimonialFinanceiro", [&] { module.pdf(&request); });
    } else {
        const KavloBalancoExport files{request,
                                       options.xlsx.isEmpty() ? nullptr : xlsxFile.constData(),
                                       options.csv.isEmpty() ? nullptr : csvFile.constData()};
        ok = call("Ex_Export_RBalancoPatrimonialFinanceiro", [&] { module.exportFiles(&files); });
    }
    // Files are listed only after success, with relative names made absolute. An output named -
    // has switched out() to stderr, so these lines do not mix with its content.
    if (ok) {
        for (const auto &[kind, name] :
             {std::pair{"PDF", options.pdf}, std::pair{"XLSX", options.xlsx},
              std::pair{"CSV", options.csv}}) {
            if (name == QStringLiteral("-"))
                out() << kind << ": saída padrão\n";
            else if (!name.isEmpty())
                out() << kind << ": " << QFileInfo(name).absoluteFilePath() << '\n';
        }
        out().flush();
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    kavlo::suite::installSqliteRoutines();
    const QStringList arguments = argumentsOf(argc, argv);
    // The executable's folder, before QApplication can say it.
    const QString binDirectory = hostBinDirectory(argv[0]);
    const bool loadFirst = arguments.contains(QStringLiteral("--load-before-app"));
    // A batch run needs no display.
    const bool batch = std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &a) {
        // Accepts both spellings the parser takes, "--pdf file" and "--pdf=file". Testing for the
        // bare prefix would also match any longer option that begins the same way.
        for (const char *option : {"--pdf", "--xlsx", "--csv"}) {
            const QString name = QString::fromLatin1(option);
            if (a == name || a.startsWith(name + u'='))
                return true;
        }
        return false;
    });
    // Neither does a request for the usage text.
    const bool helpOnly = std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &a) {
        return a == u"--help" || a == u"-h" || a == u"-?" || a == u"--help-all" ||
               a == u"--version" || a == u"-v";
    });
    // Qt reads this variable while the QApplication is built, so it has to be set before that. A
    // platform the user has already chosen is kept.
    if ((batch || helpOnly) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Batch and help runs have a platform by now and pass. For the rest, Qt would abort the
    // process if it could not reach a display, so the host ends here with a message of its own.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        err() << QStringLiteral("kavlo-host: não há tela para as janelas do módulo. Use --pdf para "
                                "gravar o relatório sem janela, ou QT_QPA_PLATFORM=offscreen com "
                                "--auto-close.\n");
        err().flush();
        return 2;
    }

    // Declared before app and therefore destroyed after it, on the early returns as well.
    std::unique_ptr<ModuleLoader> module;
    auto loadModule = [&](const QString &path) {
        module = std::make_unique<ModuleLoader>(path);
        module->load();
    };

    std::unique_ptr<QApplication> app;
    Options options;
    try {
        if (loadFirst) {
            // The module must cope with a host that has no QApplication yet.
            QString path = defaultModulePath(binDirectory);
            // The parser has not run yet, so the path comes from the raw list: the argument that
            // follows --module, or the default when there is none.
            const qsizetype at = arguments.indexOf(QStringLiteral("--module"));
            if (at >= 0 && at + 1 < arguments.size())
                path = arguments.at(at + 1);
            loadModule(path);
        }
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("kavlo-host"));
        // Closing a module window must not end the host: the host decides when it is done.
        QApplication::setQuitOnLastWindowClosed(false);
        // QApplication has removed Qt's own options, such as -platform, from its argument list;
        // the parser would refuse them as unknown.
        options = parseOptions(QApplication::arguments(), binDirectory);
        // Already loaded with --load-before-app, in which case options.module is not used.
        if (!module)
            loadModule(options.module);
    } catch (const std::exception &e) {
        // A library or required entry point that is missing ends up here. LibExit is not called,
        // since no entry point has run so far.
        err() << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }

    HostSession session;
    try {
        QString location = options.location;
        if (location.isEmpty())
            location = ensureDemoDatabase(defaultDemoDirectory(binDirectory), binDirectory);
        session.open(location, options.user);
        if (options.company > 0)
            session.setCompany(options.company);
        // Printed and handed over without any password an ODBC string may carry.
        const QString shownLocation = kavlo::db::redactLocation(location);
        out() << "Banco: " << shownLocation << '\n';
        // With --skip-dbsync neither these rows are written nor DBSync called below, so the module
        // gets nothing about the session from either.
        if (!options.skipDbSync) {
            session.writeSessionRows(
                {{QStringLiteral("SERVER NAME"), shownLocation},
                 {QStringLiteral("USER NAME"), options.user},
                 {QStringLiteral("LANGUAGE"), QString::number(options.language)},
                 {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)}});
        }
    } catch (const std::exception &e) {
        err() << QString::fromUtf8(e.what()) << '\n';
        return 2;
    }

    // Started before the first entry point, because a blocking report returns only once its window
    // is closed, and a timer started after it would come too late.
    if (options.autoCloseMs > 0)
        startAutoClose(options.autoCloseMs, options.screenshots);

    // Kept in a local so that the pointer handed to DBSync stays valid for the whole call. A name
    // given with --handle replaces that of the session opened above.
    const QByteArray handle =
        (options.handle.isEmpty() ? session.connectionName() : options.handle).toUtf8();
    bool ok = true;
    if (!options.skipDbSync)
        ok = call("DBSync", [&] { module->dbSync(0, handle.constData(), 0); });
    // A batch run takes the place of the screen: reports becomes 0, so the loop below does nothing
    // even if --reports asked for several. After a failed DBSync neither is tried.
    if (ok && (!options.pdf.isEmpty() || !options.xlsx.isEmpty() || !options.csv.isEmpty())) {
        ok = writeFiles(*module, options);
        options.reports = 0;
    }
    // Stops at the first failure. With --reports 3 and an error in the second call, the third is
    // not made.
    for (int i = 0; ok && i < options.reports; ++i)
        ok = call("Ex_F_RBalancoPatrimonialFinanceiro",
                  [&] { module->report(0, options.modeless ? 0 : 1); });

    if (ok && options.modeless) {
        // The user works in the module's windows; the host waits until none is left.
        QTimer watch;
        // Closing the last window does not end the event loop, since main turned that off, so the
        // visible windows are polled ten times a second. If none is open to begin with, the first
        // tick ends the wait.
        QObject::connect(&watch, &QTimer::timeout, qApp, [] {
            if (visibleWindows().isEmpty())
                QCoreApplication::quit();
        });
        watch.start(100);
        QApplication::exec();
    }

    // Called even when an earlier step failed, and before unload(), which clears the pointer this
    // call goes through. The session closes last, so its connection outlives the module's code.
    const bool exited = call("LibExit", [&] { module->libExit(); });
    module->unload();
    session.close();
    // Status 1 means that an entry point or a screenshot failed, while 2 is returned earlier for
    // bad usage or a failed start.
    return ok && exited && !g_screenshotFailed ? 0 : 1;
}
