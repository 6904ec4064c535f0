/* The balance sheet report module ("Balanço Patrimonial (Financeiro)") of the KAVLO suite.
 *
 * The host loads the library into its own process and user-interface thread and calls:
 *   1. DBSync once, after writing its session parameter rows (names beginning with "*BDE*")
 *      into kavlo.kavlo_session on its open connection. It may be called again; each call
 *      repeats the whole handover.
 *   2. Ex_F_RBalancoPatrimonialFinanceiro as often as the user asks for the report, or
 *      Ex_PDF_RBalancoPatrimonialFinanceiro / Ex_Export_RBalancoPatrimonialFinanceiro to write
 *      it to files without a window.
 *   3. LibExit once before unloading the library. No entry point may be called after it.
 *
 * The library may be loaded before or after the host creates its QApplication; the entry
 * points need it to exist when they are called.
 *
 * Failures of the entry points themselves (a connection that cannot be adopted, a session
 * table that cannot be read, a database clock that cannot be read...) reach the host as C++
 * exceptions derived from std::exception; what() holds the message in UTF-8. Errors of the
 * module's own screens never reach the host: the module shows them itself.
 */
#ifndef KAVLO_BALANCO_H
#define KAVLO_BALANCO_H

#include <stdint.h>

#if defined(_WIN32)
#define KAVLO_BALANCO_API __declspec(dllexport)
#else
#define KAVLO_BALANCO_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Hands the host's database connection and session settings to the module.
 * hostConnection: the name under which the host registered its open Qt SQL connection
 * (QSqlDatabase::addDatabase); the module shares that very connection and session and never
 * closes it. The other two arguments are not read. */
KAVLO_BALANCO_API void DBSync(int32_t reserved1, const char *hostConnection, int32_t reserved3);

/* Opens the balance sheet report screen. modal != 0: runs it until the user closes it (after
 * checking that the database server's clock agrees with this computer's); modal == 0: shows
 * it and returns at once. reserved is not read. */
KAVLO_BALANCO_API void Ex_F_RBalancoPatrimonialFinanceiro(int32_t reserved, uint8_t modal);

/* The entries of a balance sheet written straight to a PDF file, as UTF-8 texts typed the way
 * the report screen takes them. A NULL entry keeps the screen's default: the session's current
 * company, " <Todas>" local companies, today's dates, no warehouse. */
typedef struct KavloBalancoPdf
{
    const char *pdfFile;       /* written whole or not at all; an older file is replaced;
                                  "-" streams it to standard output */
    const char *empresa;       /* company code */
    const char *empresaLocal;  /* local company code; "0" for all */
    const char *dataInicio;    /* "dd/mm/yyyy" */
    const char *dataFim;       /* "dd/mm/yyyy" */
    const char *dataBase;      /* "dd/mm/yyyy" */
    const char *almoxarifados; /* warehouse codes separated by "," or line breaks */
    uint8_t mostrarSaldoZero;  /* != 0: zero-balance bank accounts are listed too */
} KavloBalancoPdf;

/* Runs the report screen's checks and dataset without showing it and writes the balance sheet
 * to request->pdfFile, for servers without a display and scheduled runs. Call it after DBSync,
 * like the report screen. A failed check reaches the host as an exception carrying the screen's
 * own message; a database failure as one carrying the database's. */
KAVLO_BALANCO_API void Ex_PDF_RBalancoPatrimonialFinanceiro(const KavloBalancoPdf *request);

/* The balance sheet to any of PDF, XLSX and CSV in one run: one dataset, one layout, several
 * files, written in that order, each whole or not at all. */
typedef struct KavloBalancoExport
{
    KavloBalancoPdf entries; /* entries.pdfFile: the PDF, or NULL for none */
    const char *xlsxFile;    /* the spreadsheet, or NULL for none */
    const char *csvFile;     /* CSV in the separators of the process locale, or NULL for none */
} KavloBalancoExport;

/* Like Ex_PDF_RBalancoPatrimonialFinanceiro, for the files of request. At least one file must
 * be named, each at most once ("-", standard output, for one of them). All or nothing: every
 * target is checked before the run (a symbolic link, a folder, a device or FIFO, a
 * write-protected file or a file of the open database is refused), every file is written to
 * a temporary beside its target, and only when all are written are they renamed over their
 * targets. A failure reaches the host as an exception naming the file; no target changes. */
KAVLO_BALANCO_API void Ex_Export_RBalancoPatrimonialFinanceiro(const KavloBalancoExport *request);

/* Ex_PDF_ and Ex_Export_ cancel the run's statement on the database server after 600 s. A host
 * that chooses the limit calls this entry instead (added later: a host resolves it optionally,
 * and an older module without it keeps the default). The struct says its own size, so later
 * fields can be appended without a new entry; the module reads only the fields the size holds. */
typedef struct KavloBalancoExportLimite
{
    uint32_t size;                /* sizeof(KavloBalancoExportLimite) as the host compiled it */
    KavloBalancoExport files;     /* as for Ex_Export_; files.entries.pdfFile may be the only one */
    uint32_t tempoLimiteSegundos; /* 0: no limit. Past it the statement is cancelled on the
                                     server, no file is written and the exception says so */
    /* Added later, read when the size holds them: periods compared side by side. */
    const char *comparar;    /* "mes-anterior", "ano-anterior", "meses:N" (3..12), or NULL */
    const char *colunas;     /* more columns "INICIO,FIM,BASE", separated by ";", or NULL */
    uint8_t analiseVertical; /* != 0: each amount's share of its side's total */
} KavloBalancoExportLimite;

KAVLO_BALANCO_API void
Ex_ExportLimite_RBalancoPatrimonialFinanceiro(const KavloBalancoExportLimite *request);

/* Frees the module's windows and objects. The host's connection stays open. */
KAVLO_BALANCO_API void LibExit(void);

typedef void (*KavloDBSyncFunction)(int32_t, const char *, int32_t);
typedef void (*KavloReportFunction)(int32_t, uint8_t);
typedef void (*KavloLibExitFunction)(void);
typedef void (*KavloPdfFunction)(const KavloBalancoPdf *);
typedef void (*KavloExportFunction)(const KavloBalancoExport *);
typedef void (*KavloExportLimiteFunction)(const KavloBalancoExportLimite *);

#ifdef __cplusplus
}
#endif

#endif
