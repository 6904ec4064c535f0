#include "platform/decimal/decimal.h"
#include "suite/sqlite/decimalfunctions.h"
#include "suite/sqlite/kavlo_suite_sqlite.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Per-connection state: what Oracle keeps in package variables and session-private tables.
struct Session
{
    sqlite3 *db = nullptr;
    sqlite3_int64 id = 0;
    std::optional<double> empresa;
    std::string user = "KAVLO";
    std::map<std::string, sqlite3_stmt *, std::less<>> statements;
    std::vector<sqlite3_int64> calls; // by position in queryRoutines
    int lockFile = -1;                // holds the session's liveness lock (see sessionAlive)
    // A second, read-only connection to the same files for the routines' own statements: on
    // db, each of their seeks would also walk every cursor the calling statement holds open on
    // the same file. Opened at the first call; none when a schema is no plain file or in WAL.
    // Its read transaction stays open while db's statement runs (a new one per call would
    // look for hot journals of every file each time) and ends when that statement ends or
    // when db waits for a lock, which the reader's own lock may be holding back.
    sqlite3 *reader = nullptr;
    bool readerTried = false;
    bool readerReading = false;
    std::map<std::string, sqlite3_stmt *, std::less<>> readerStatements;

    int busyTimeoutMs = 0;

    void endRead()
    {
        if (readerReading) {
            readerReading = false;
            sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        }
    }

    ~Session()
    {
        for (auto &[name, stmt] : statements)
            sqlite3_finalize(stmt);
        if (lockFile >= 0)
            close(lockFile); // releases the lock: the session has ended
        for (auto &[name, stmt] : readerStatements)
            sqlite3_finalize(stmt);
        sqlite3_close(reader);
    }
};

std::mutex sessionsMutex;
std::map<sqlite3 *, std::unique_ptr<Session>> &sessions()
{
    static std::map<sqlite3 *, std::unique_ptr<Session>> map;
    return map;
}

Session *sessionOf(sqlite3 *db)
{
    std::lock_guard lock(sessionsMutex);
    auto it = sessions().find(db);
    return it == sessions().end() ? nullptr : it->second.get();
}

// Cached statements must be finalized before the connection can close; the close trace
// event comes before that check.
int onTrace(unsigned type, void *session, void *p, void *)
{
    if (type == SQLITE_TRACE_PROFILE)
        static_cast<Session *>(session)->endRead();
    if (type == SQLITE_TRACE_CLOSE) {
        std::lock_guard lock(sessionsMutex);
        sessions().erase(static_cast<sqlite3 *>(p));
    }
    return 0;
}

// db waits for a lock: first the reader's read ends, then db waits as its busy timeout says.
int onBusy(void *session, int count)
{
    auto *s = static_cast<Session *>(session);
    if (s->readerReading) {
        s->endRead();
        return 1;
    }
    constexpr int pauseMs = 10;
    if (count * pauseMs >= s->busyTimeoutMs)
        return 0;
    sqlite3_sleep(pauseMs);
    return 1;
}

Session *session(sqlite3_context *ctx)
{
    return static_cast<Session *>(sqlite3_user_data(ctx));
}

bool anyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

std::string text(sqlite3_value *value)
{
    const unsigned char *t = sqlite3_value_text(value);
    return t ? std::string(reinterpret_cast<const char *>(t)) : std::string();
}

std::string trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// ---- Routines written as one SQL query over the suite's tables ------------------------

struct QueryRoutine
{
    const char *name;
    int argc;
    const char *sql;
};

const QueryRoutine queryRoutines[] = {
    {"kavlo_fin__saldo_anterior", 2,
     "SELECT kavlo__add(c.saldo_inicial, COALESCE((SELECT kavlo__sum(kavlo__sub("
     "COALESCE(s.valor_credito, 0), COALESCE(s.valor_debito, 0))) FROM kavlo_fin.saldo_conta s "
     "WHERE s.sequencial_conta_corrente = c.sequencial_conta_corrente AND s.data < date(?2)), 0)) "
     "FROM kavlo_fin.conta_corrente c WHERE c.sequencial_conta_corrente = ?1"},
    {"kavlo_fin__pkg_titulo_receber__valor_aberto", 2,
     "SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= date(?2) THEN 0 "
     "ELSE kavlo__sub(t.valor, COALESCE((SELECT kavlo__sum(r.valor) FROM "
     "kavlo_fin.recebimento_titulo r WHERE r.sequencial_titulo_receber = "
     "t.sequencial_titulo_receber AND r.data <= date(?2)), 0)) END FROM kavlo_fin.titulo_receber t "
     "WHERE t.sequencial_titulo_receber = ?1"},
    {"kavlo_fin__pkg_titulo_pagar__valor_aberto", 2,
     "SELECT CASE WHEN t.data_baixa IS NOT NULL AND t.data_baixa <= date(?2) THEN 0 "
     "ELSE kavlo__sub(t.valor, COALESCE((SELECT kavlo__sum(p.valor) FROM "
     "kavlo_fin.pagamento_titulo p WHERE p.sequencial_titulo_pagar = t.sequencial_titulo_pagar "
     "AND p.data <= date(?2)), 0)) END FROM kavlo_fin.titulo_pagar t WHERE "
     "t.sequencial_titulo_pagar = ?1"},
    {"kavlo_fin__pkg_titulo_pagar__valorcompensacaoadiantamento", 2,
     "SELECT kavlo__sum(c.valor) FROM kavlo_fin.compensacao_adiantamento c "
     "WHERE c.sequencial_titulo_pagar = ?1 AND c.data <= date(?2)"},
    {"kavlo_fin__pkg_adiantamento_fornecedor__valor_ressarcimento", 2,
     "SELECT COALESCE((SELECT kavlo__sum(r.valor) FROM kavlo_fin.adiantamento_resarcimento a "
     "JOIN kavlo_fin.recebimento_titulo r ON r.sequencial_titulo_receber = "
     "a.sequencial_titulo_receber "
     "WHERE a.id_adiantamento_fornecedor = af.id_adiantamento_fornecedor AND r.data <= date(?2)), "
     "0) "
     "FROM kavlo_fin.adiantamento_fornecedor af WHERE af.id_adiantamento_fornecedor = ?1"},
    {"kavlo_fin__valor_indice", 2,
     "SELECT i.valor FROM kavlo_fin.cotacao_indice i WHERE i.codigo_indice = ?1 "
     "AND i.data <= date(?2) ORDER BY i.data DESC LIMIT 1"},
    {"kavlo_mat__estoque_atual_almoxarifado", 3,
     "SELECT kavlo__sum(m.quantidade) FROM kavlo_mat.movimento_estoque m "
     "WHERE m.codigo_material = ?1 "
     "AND m.codigo_almoxarifado = ?2 AND m.data <= date(?3)"},
    {"kavlo_mat__custo_medio", 3,
     "SELECT c.custo FROM kavlo_mat.custo_medio_material c WHERE c.codigo_material = ?1 "
     "AND c.codigo_empresa = ?3 AND c.data <= date(?2) ORDER BY c.data DESC LIMIT 1"},
};

// The schemas of db (temp left out) and their files, or nothing when one is not a plain file
// or keeps a write-ahead log (a reader there could see commits made after db's snapshot).
std::vector<std::pair<std::string, std::string>> readableSchemas(sqlite3 *db)
{
    std::vector<std::pair<std::string, std::string>> schemas;
    sqlite3_stmt *list = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA database_list", -1, &list, nullptr) != SQLITE_OK) {
        sqlite3_finalize(list);
        return {};
    }
    while (sqlite3_step(list) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(list, 1));
        const auto *file = reinterpret_cast<const char *>(sqlite3_column_text(list, 2));
        if (name && std::strcmp(name, "temp") != 0)
            schemas.emplace_back(name, file ? file : "");
    }
    sqlite3_finalize(list);
    for (const auto &[name, file] : schemas) {
        if (file.empty())
            return {};
        const std::string pragma = "PRAGMA \"" + name + "\".journal_mode";
        sqlite3_stmt *mode = nullptr;
        const char *journal = nullptr;
        if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &mode, nullptr) == SQLITE_OK &&
            sqlite3_step(mode) == SQLITE_ROW)
            journal = reinterpret_cast<const char *>(sqlite3_column_text(mode, 0));
        const bool rollback = journal && sqlite3_stricmp(journal, "wal") != 0;
        sqlite3_finalize(mode);
        if (!rollback)
            return {};
    }
    return schemas;
}

bool execute(sqlite3 *db, const std::string &sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same files as db, read-only, with the same cache and map sizes and the decimal functions
// the routines' statements use.
sqlite3 *openReader(sqlite3 *db)
{
    const auto schemas = readableSchemas(db);
    if (schemas.empty() || schemas.front().first != "main")
        return nullptr;
    sqlite3 *reader = nullptr;
    if (sqlite3_open_v2(schemas.front().second.c_str(), &reader,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(reader);
        return nullptr;
    }
    bool ok = kavlo::suite::registerDecimalFunctions(reader, nullptr) == SQLITE_OK;
    for (std::size_t i = 1; ok && i < schemas.size(); ++i) {
        sqlite3_stmt *attach = nullptr;
        const std::string sql = "ATTACH DATABASE ?1 AS \"" + schemas[i].first + "\"";
        ok = sqlite3_prepare_v2(reader, sql.c_str(), -1, &attach, nullptr) == SQLITE_OK &&
             sqlite3_bind_text(attach, 1, schemas[i].second.c_str(), -1, SQLITE_TRANSIENT) ==
                 SQLITE_OK &&
             sqlite3_step(attach) == SQLITE_DONE;
        sqlite3_finalize(attach);
    }
    for (const auto &[name, file] : schemas) {
        for (const char *setting : {"cache_size", "mmap_size"}) {
            const std::string pragma = "PRAGMA \"" + name + "\"." + setting;
            sqlite3_stmt *value = nullptr;
            if (ok && sqlite3_prepare_v2(db, pragma.c_str(), -1, &value, nullptr) == SQLITE_OK &&
                sqlite3_step(value) == SQLITE_ROW)
                ok = execute(reader,
                             pragma + " = " + std::to_string(sqlite3_column_int64(value, 0)));
            sqlite3_finalize(value);
        }
    }
    if (!ok) {
        sqlite3_close(reader);
        return nullptr;
    }
    return reader;
}

// The reader sees what db's statements see while db has no transaction of its own open and
// no statement of db that writes is running: db's last writes are committed, and in rollback
// journal mode nobody can commit while db reads.
bool readerSeesAsDb(sqlite3 *db)
{
    if (!sqlite3_get_autocommit(db))
        return false;
    for (sqlite3_stmt *p = sqlite3_next_stmt(db, nullptr); p; p = sqlite3_next_stmt(db, p)) {
        if (sqlite3_stmt_busy(p) && !sqlite3_stmt_readonly(p))
            return false;
    }
    return true;
}

// The routine's statement on the reader when it sees as db does, else on db itself.
sqlite3_stmt *cachedStatement(Session *s, const char *name, const char *sql, std::string &error)
{
    if (!s->readerTried) {
        s->readerTried = true;
        s->reader = openReader(s->db);
    }
    const bool onReader = s->reader && readerSeesAsDb(s->db);
    sqlite3 *db = onReader ? s->reader : s->db;
    if (onReader && !s->readerReading)
        s->readerReading = execute(s->reader, "BEGIN");
    auto &statements = onReader ? s->readerStatements : s->statements;
    auto it = statements.find(name);
    if (it != statements.end())
        return it->second;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        error = std::string(name) + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements.emplace(name, stmt);
    return stmt;
}

// Runs `sql` with the arguments bound as ?1..?n; the result is the first column of the
// first row, or NULL without rows.
void runQuery(sqlite3_context *ctx, const char *name, const char *sql, int argc,
              sqlite3_value **argv)
{
    Session *s = session(ctx);
    std::string error;
    sqlite3_stmt *stmt = cachedStatement(s, name, sql, error);
    if (!stmt) {
        sqlite3_result_error(ctx, error.c_str(), -1);
        return;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(stmt, i + 1, argv[i]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_db_handle(stmt)), -1);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

template <std::size_t I> void queryRoutineAt(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QueryRoutine &r = queryRoutines[I];
    Session *s = session(ctx);
    if (s->calls.size() <= I)
        s->calls.resize(std::size(queryRoutines));
    ++s->calls[I];
    runQuery(ctx, r.name, r.sql, argc, argv);
}

// How many times this connection ran a routine: the benchmark's measure of work per row.
void routineCalls(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Session *s = session(ctx);
    const std::string name = text(argv[0]);
    sqlite3_int64 count = 0;
    for (std::size_t i = 0; i < std::size(queryRoutines) && i < s->calls.size(); ++i) {
        if (name == queryRoutines[i].name)
            count = s->calls[i];
    }
    sqlite3_result_int64(ctx, count);
}

template <std::size_t... I> constexpr auto makeQueryHandlers(std::index_sequence<I...>)
{
    using Handler = void (*)(sqlite3_context *, int, sqlite3_value **);
    return std::array<Handler, sizeof...(I)>{&queryRoutineAt<I>...};
}

// ---- Session routines --------------------------------------------------------------------

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session *s = session(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        s->empresa.reset();
    else
        s->empresa = sqlite3_value_double(argv[0]);
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    const Session *s = session(ctx);
    if (!s->empresa)
        sqlite3_result_null(ctx);
    else if (*s->empresa == std::trunc(*s->empresa))
        sqlite3_result_int64(ctx, sqlite3_int64(*s->empresa));
    else
        sqlite3_result_double(ctx, *s->empresa);
}

void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_null(ctx);
}

void sessionId(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, session(ctx)->id);
}

// A session id carries the process that opened it (see kavlo_suite_sqlite_register) and,
// when the bit below is set, a lock the session holds for as long as its connection is open:
// a read lock on the byte at its id in the lock file beside the main database ("main.db" +
// "-sessions"), an open file description lock, which the kernel releases when the connection
// closes or the process ends, and which every process that opens the same file sees, in any
// PID namespace. Process numbers are not shared across namespaces: a host in another one took
// a live session for ended. An id without the bit (a session whose lock could not be taken,
// or a connection without a database file) is alive while its process number runs here. A
// session that cannot be told keeps its rows: never a live session's rows lost.
constexpr int SessionRandomBits = 24;
constexpr sqlite3_int64 SessionLockedBit = sqlite3_int64(1) << 62;

std::string sessionLockPath(sqlite3 *db)
{
    const char *main = sqlite3_db_filename(db, "main");
    return main && *main ? std::string(main) + "-sessions" : std::string();
}

struct flock sessionLockRange(sqlite3_int64 id, short type)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = off_t(id & ~SessionLockedBit);
    range.l_len = 1;
    return range;
}

// Takes the session's lock; false when it cannot be had (no file, no right to create it).
bool lockSession(Session &s)
{
    const std::string path = sessionLockPath(s.db);
    if (path.empty())
        return false;
    // Readable by every user of the suite: a read lock needs only a descriptor open to read.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct flock range = sessionLockRange(s.id, F_RDLCK);
    if (fcntl(fd, F_OFD_SETLK, &range) != 0) {
        close(fd);
        return false;
    }
    s.lockFile = fd;
    return true;
}

bool sessionLockHeld(const Session &asking, sqlite3_int64 id)
{
    if (asking.lockFile < 0)
        return true; // this connection has no lock file to look in: keep the rows
    struct flock range = sessionLockRange(id, F_WRLCK);
    if (fcntl(asking.lockFile, F_OFD_GETLK, &range) != 0)
        return true;
    return range.l_type != F_UNLCK;
}

void sessionAlive(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const sqlite3_int64 id = sqlite3_value_int64(argv[0]);
    const auto pid = pid_t((id & ~SessionLockedBit) >> SessionRandomBits);
    bool alive = false;
    {
        // This process's own sessions: a lock never conflicts with the description holding it.
        std::lock_guard lock(sessionsMutex);
        for (const auto &[db, s] : sessions())
            alive = alive || s->id == id;
    }
    if (!alive && (id & SessionLockedBit))
        alive = sessionLockHeld(*session(ctx), id);
    else if (!alive && pid != getpid())
        alive = pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
    sqlite3_result_int(ctx, alive ? 1 : 0);
}

void user(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_text(ctx, session(ctx)->user.c_str(), -1, SQLITE_TRANSIENT);
}

void permissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session *s = session(ctx);
    std::string error;
    sqlite3_stmt *stmt =
        cachedStatement(s, "kavlo__permissao_empresa",
                        "SELECT 1 FROM kavlo.usuario_empresa WHERE upper(usuario) = upper(?1) "
                        "AND codigo_empresa = ?2",
                        error);
    if (!stmt) {
        sqlite3_result_error(ctx, error.c_str(), -1);
        return;
    }
    sqlite3_bind_text(stmt, 1, s->user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_value(stmt, 2, argv[0]);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        sqlite3_result_int(ctx, rc == SQLITE_ROW ? 1 : 0);
    else
        sqlite3_result_error(ctx, sqlite3_errmsg(sqlite3_db_handle(stmt)), -1);
    sqlite3_reset(stmt);
}

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Session *s = session(ctx);
    const std::string raw = text(argv[0]);
    std::string error;
    sqlite3_stmt *stmt = cachedStatement(
        s, "kavlo__pkg_erro__mensagem_erro",
        "SELECT mensagem FROM kavlo.mensagem_erro WHERE instr(lower(?1), lower(padrao)) > 0 "
        "ORDER BY length(padrao) DESC, padrao LIMIT 1",
        error);
    if (!stmt) {
        sqlite3_result_error(ctx, error.c_str(), -1);
        return;
    }
    sqlite3_bind_text(stmt, 1, raw.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    } else if (rc == SQLITE_DONE) {
        // Unknown errors keep their own text, so support can still recognise them.
        const std::string firstLine = trim(raw.substr(0, raw.find('\n')));
        const std::string message = "Erro no banco de dados: " + firstLine;
        sqlite3_result_text(ctx, message.c_str(), -1, SQLITE_TRANSIENT);
    } else {
        sqlite3_result_error(ctx, sqlite3_errmsg(s->db), -1);
    }
    sqlite3_reset(stmt);
}

void execInSession(sqlite3_context *ctx, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(session(ctx)->db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_result_error(ctx, error ? error : "erro", -1);
        sqlite3_free(error);
        return;
    }
    sqlite3_result_null(ctx);
}

void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    execInSession(ctx, "INSERT INTO kavlo_fis.inconsistencia_contabilizacao "
                       "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                       "SELECT codigo_empresa, data, chave, especie, documento, descricao_erro "
                       "FROM kavlo_fis.inconsistencia_pendente;"
                       "DELETE FROM kavlo_fis.inconsistencia_pendente;");
}

void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    execInSession(ctx, "DELETE FROM kavlo_fis.inconsistencia_pendente;");
}

// ---- Conversions that fail where Oracle fails -------------------------------------------

void divide(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double divisor = sqlite3_value_double(argv[1]);
    if (divisor == 0) {
        sqlite3_result_error(ctx, "division by zero", -1);
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / divisor);
}

// A plain decimal number: optional sign, digits, one decimal separator, digits.
std::optional<kavlo::Decimal> parseNumber(const std::string &raw, bool acceptComma)
{
    const std::string s = trim(raw);
    if (s.empty())
        return std::nullopt;
    std::string normal;
    bool digits = false;
    bool separator = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if ((c == '-' || c == '+') && i == 0) {
            normal += c;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            normal += c;
        } else if ((c == '.' || (acceptComma && c == ',')) && !separator) {
            separator = true;
            normal += '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return kavlo::Decimal::parse(normal);
}

void resultNumber(sqlite3_context *ctx, const kavlo::Decimal &value)
{
    if (const auto whole = value.toInteger())
        sqlite3_result_int64(ctx, *whole);
    else
        sqlite3_result_double(ctx, value.toDouble());
}

void toNumberWith(sqlite3_context *ctx, sqlite3_value *value, bool acceptComma)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, value);
        return;
    default:
        break;
    }
    const std::string s = text(value);
    if (trim(s).empty()) { // Oracle's empty text is NULL
        sqlite3_result_null(ctx);
        return;
    }
    const auto number = parseNumber(s, acceptComma);
    if (!number) {
        const std::string message = "invalid input syntax for type numeric: \"" + s + "\"";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    resultNumber(ctx, *number);
}

void toNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toNumberWith(ctx, argv[0], false);
}

// Numbers as the module writes them for the session: either decimal separator.
void toNumberNls(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    toNumberWith(ctx, argv[0], true);
}

bool validDate(int y, int m, int d)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

// "DD/MM/YYYY", optionally followed by " HH:MI" or " HH:MI:SS"; gives ISO text.
void toDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::string s = trim(text(argv[0]));
    if (s.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    int d = 0, m = 0, y = 0, hh = 0, mi = 0, ss = 0, used = 0;
    bool ok = false;
    if (std::sscanf(s.c_str(), "%2d/%2d/%4d%n", &d, &m, &y, &used) == 3 && used >= 8 &&
        validDate(y, m, d)) {
        const std::string rest = trim(s.substr(std::size_t(used)));
        int usedTime = 0;
        if (rest.empty()) {
            ok = true;
        } else if (std::sscanf(rest.c_str(), "%2d:%2d:%2d%n", &hh, &mi, &ss, &usedTime) == 3 &&
                   std::size_t(usedTime) == rest.size()) {
            ok = hh < 24 && mi < 60 && ss < 60;
        } else if (std::sscanf(rest.c_str(), "%2d:%2d%n", &hh, &mi, &usedTime) == 2 &&
                   std::size_t(usedTime) == rest.size()) {
            ok = hh < 24 && mi < 60;
        }
        ok = ok && s[0] >= '0' && s[0] <= '9';
    }
    if (!ok) {
        const std::string message = "invalid value for date (DD/MM/YYYY): \"" + s + "\"";
        sqlite3_result_error(ctx, message.c_str(), -1);
        return;
    }
    char out[32];
    if (hh == 0 && mi == 0 && ss == 0)
        std::snprintf(out, sizeof out, "%04d-%02d-%02d", y, m, d);
    else
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, hh, mi, ss);
    sqlite3_result_text(ctx, out, -1, SQLITE_TRANSIENT);
}

struct Registration
{
    const char *name;
    int argc;
    bool pure; // may appear in views, triggers and indexes
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

} // namespace

extern "C" int kavlo_suite_sqlite_register(sqlite3 *db, char **error)
{
    auto owned = std::make_unique<Session>();
    Session *s = owned.get();
    s->db = db;
    sqlite3_int64 random = 0;
    sqlite3_randomness(sizeof random, &random);
    s->id = (sqlite3_int64(getpid()) << SessionRandomBits) |
            (random & ((sqlite3_int64(1) << SessionRandomBits) - 1));
    if (lockSession(*s))
        s->id |= SessionLockedBit;
    {
        std::lock_guard lock(sessionsMutex);
        sessions()[db] = std::move(owned); // a second registration replaces the state
    }
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE | SQLITE_TRACE_PROFILE, onTrace, s);
    // The connection's busy timeout as it was set when it opened, kept by the busy handler.
    if (sqlite3_stmt *timeout = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &timeout, nullptr) == SQLITE_OK) {
        if (sqlite3_step(timeout) == SQLITE_ROW)
            s->busyTimeoutMs = sqlite3_column_int(timeout, 0);
        sqlite3_finalize(timeout);
    }
    sqlite3_busy_handler(db, onBusy, s);

    const Registration registrations[] = {
        {"kavlo__session_id", 0, true, sessionId},
        {"kavlo__session_alive", 1, true, sessionAlive},
        {"kavlo__user", 0, true, user},
        {"kavlo__set_nls_parameters", 0, false, setNlsParameters},
        {"kavlo__pkg_kavlo__set_empresa", 1, false, setEmpresa},
        {"kavlo__pkg_kavlo__get_empresa", 0, true, getEmpresa},
        {"kavlo__permissao_empresa", 1, true, permissaoEmpresa},
        {"kavlo__pkg_erro__mensagem_erro", 1, true, mensagemErro},
        {"kavlo_fis__pkg_inconsistencia_contabil__grava_inconsistencia", 0, false,
         gravaInconsistencia},
        {"kavlo_fis__pkg_inconsistencia_contabil__zera_inconsistencia", 0, false,
         zeraInconsistencia},
        {"kavlo__div", 2, true, divide},
        {"kavlo__routine_calls", 1, false, routineCalls},
        {"kavlo__to_number", 1, true, toNumber},
        {"kavlo__to_number_nls", 1, true, toNumberNls},
        {"kavlo__to_date", 1, true, toDate},
    };
    auto registerOne = [&](const char *name, int argc,
                           void (*fn)(sqlite3_context *, int, sqlite3_value **), bool pure) {
        const int flags = SQLITE_UTF8 | (pure ? SQLITE_INNOCUOUS : SQLITE_DIRECTONLY);
        const int rc =
            sqlite3_create_function_v2(db, name, argc, flags, s, fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && error)
            *error = sqlite3_mprintf("%s: %s", name, sqlite3_errmsg(db));
        return rc;
    };
    for (const Registration &r : registrations) {
        if (const int rc = registerOne(r.name, r.argc, r.fn, r.pure); rc != SQLITE_OK)
            return rc;
    }
    if (const int rc = kavlo::suite::registerDecimalFunctions(db, error); rc != SQLITE_OK)
        return rc;
    static constexpr auto handlers =
        makeQueryHandlers(std::make_index_sequence<std::size(queryRoutines)>{});
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        if (const int rc =
                registerOne(queryRoutines[i].name, queryRoutines[i].argc, handlers[i], true);
            rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

extern "C" int kavlo_suite_sqlite_set_user(sqlite3 *db, const char *name)
{
    Session *s = sessionOf(db);
    if (!s || !name || !*name)
        return SQLITE_MISUSE;
    s->user = name;
    return SQLITE_OK;
}
