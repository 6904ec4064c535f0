/*
 * Holds a fixed table of named SQL statements, each written out separately for Oracle, PostgreSQL
 * and SQLite, and looks them up by name. The table is built on first use and then stays unchanged,
 * so references into it remain valid for the rest of the run. A caller fetches an entry with
 * catalogueStatement and asks it for the texts of its dialect, which come back with their
 * placeholders still named. Beside the table sits one process-wide trace callback, which is told a
 * statement's name when traceCatalogueStatement is called; the lookup itself does not trigger it.
 */
#include "platform/db/statementcatalogue.h"

#include "platform/db/databaseerror.h"

namespace kavlo::db {

// Oracle entries are stored as the lines of a single statement. The line break put between them
// also separates words: in EmpresaLocal, "union" and "select codigo_empresa," would otherwise run
// together into one word.
QString CatalogueStatement::oracleText() const
{
    return oracleLines.join(QLatin1Char('\n'));
}

// Each string returned is one text to run, in list order. Oracle's lines are therefore joined into
// a single string, while the PostgreSQL and SQLite lists go out as stored. ZeraInconsistencia
// shows the difference: PostgreSQL gets one string with two commands separated by a semicolon, but
// SQLite gets two strings, because preparing a statement there compiles only the first command of
// a text.
QStringList CatalogueStatement::statements(Dialect dialect) const
{
    // There is no default case, so a compiler can warn when a dialect is added without a branch
    // here. The empty list below is reached only by a value outside the three.
    switch (dialect) {
    case Dialect::Oracle:
        return {oracleText()};
    case Dialect::PostgreSql:
        return postgresql;
    case Dialect::Sqlite:
        return sqlite;
    }
    return {};
}

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Each entry gives the name, the Oracle lines, the PostgreSQL texts and the SQLite texts, in that
// order. The three forms must keep the same parameter names and result columns, since callers bind
// and read by name whatever the database. PostgreSQL has no packages and SQLite functions take no
// schema, so KAVLO.PKG_KAVLO.SET_EMPRESA becomes kavlo.pkg_kavlo__set_empresa and then
// kavlo__pkg_kavlo__set_empresa, while table names keep their dot. SQLite has no roles either;
// "select 1" gives SetRole something to run there.
QList<CatalogueStatement> buildCatalogue()
{
    using namespace statements;
    // A company's caption, "(" code ") " name, joined as Oracle joins (a null name is empty).
    const QString pgCaption = s("concat('(', to_char(codigo_empresa, '00'), ') ', razao_social)");
    // Rebuilds the "00" model by hand. Code 7 gives "( 07) " before the name, -5 gives "(-05) ",
    // and 100 gives "(###) ". The size test uses the rounded value, as the printed digits do, so
    // 99.5 counts as 100 and also becomes "###". The coalesce is needed because || with a null
    // operand yields null in SQLite, which would lose the code along with the missing name; concat
    // in the PostgreSQL form skips nulls by itself.
    const QString sqliteCaption =
        s("'(' || case when abs(round(codigo_empresa)) >= 100 then '###' "
          "else case when codigo_empresa < 0 then '-' else ' ' end || "
          "printf('%02d', abs(round(codigo_empresa))) end || ') ' || coalesce(razao_social, '')");
    return {
        {s(SessionRead),
         {s("select * from kavlo.kavlo_session where name like '*BDE*%' order by n_value")},
         {s("select name, c_value, n_value from kavlo.kavlo_session where name like '*BDE*%' "
            "order by n_value")},
         // SQLite's LIKE ignores case: "*bde*" rows are not the module's.
         {s("select name, c_value, n_value from kavlo.kavlo_session "
            "where substr(name, 1, 5) = '*BDE*' order by n_value")}},
        {s(SessionDelete),
         {s("delete kavlo.kavlo_session where name like '*BDE*%'")},
         {s("delete from kavlo.kavlo_session where name like '*BDE*%'")},
         {s("delete from kavlo.kavlo_session where substr(name, 1, 5) = '*BDE*'")}},
        // The role password is appended by the caller once its form has been checked.
        {s(SetRole),
         {s("SET ROLE KAVLO_USER IDENTIFIED BY ")},
         {s("SET ROLE kavlo_user")},
         {s("select 1")}},
        {s(SetNlsParameters),
         {s("BEGIN KAVLO.SET_NLS_PARAMETERS; END;")},
         {s("select kavlo.set_nls_parameters()")},
         {s("select kavlo__set_nls_parameters()")}},
        {s(SetEmpresa),
         {s("BEGIN KAVLO.PKG_KAVLO.SET_EMPRESA(:empresa); END;")},
         {s("select kavlo.pkg_kavlo__set_empresa(:empresa)")},
         {s("select kavlo__pkg_kavlo__set_empresa(:empresa)")}},
        {s(NomeEmpresa),
         {s("select RAZAO_SOCIAL NOME from KAVLO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")},
         {s("select RAZAO_SOCIAL NOME from KAVLO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")},
         {s("select RAZAO_SOCIAL NOME from KAVLO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")}},
        {s(LogotipoEmpresa),
         {s("SELECT LOGOTIPO FROM KAVLO_FIS.EMPRESA"),
          s(" WHERE CODIGO_EMPRESA = KAVLO.PKG_KAVLO.GET_EMPRESA")},
         {s("SELECT LOGOTIPO FROM KAVLO_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
            "kavlo.pkg_kavlo__get_empresa()")},
         {s("SELECT LOGOTIPO FROM KAVLO_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
            "kavlo__pkg_kavlo__get_empresa()")}},
        // Oracle's USER is the session user; PostgreSQL's is the current role, which SET ROLE
        // changes.
        {s(UsuarioBanco),
         {s("select user \"USER\" from dual")},
         {s("select session_user \"USER\"")},
         {s("select kavlo__user() \"USER\"")}},
        {s(EmpresaAtual),
         {s("select KAVLO.PKG_KAVLO.Get_Empresa EMPRESA from dual")},
         {s("select kavlo.pkg_kavlo__get_empresa() EMPRESA")},
         {s("select kavlo__pkg_kavlo__get_empresa() EMPRESA")}},
        {s(DataHoraServidor),
         {s("SELECT SYSDATE \"Data\" FROM DUAL")},
         {s("SELECT CAST(clock_timestamp() AS timestamp(0)) \"Data\"")},
         {s("SELECT datetime('now', 'localtime') \"Data\"")}},
        {s(ExcluiClausulaIn),
         {s("DELETE KAVLO.CLAUSULA_IN WHERE CHAVE = :Chave")},
         {s("DELETE FROM KAVLO.CLAUSULA_IN WHERE CHAVE = :Chave")},
         {s("DELETE FROM KAVLO.CLAUSULA_IN WHERE CHAVE = :Chave")}},
        // The value arrives as text in the session's formats, which the database converts.
        {s(InsereClausulaInNumero),
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , "), s("NUMERO ) "),
          s("VALUES ( :CHAVE , :DADOS )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , "
            "kavlo.to_number_nls(:DADOS) )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , "
            "kavlo__to_number_nls(:DADOS) )")}},
        {s(InsereClausulaInData),
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , "), s("DATA )"),
          s("VALUES ( :CHAVE , :DADOS )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , "
            "kavlo.to_date_ddmmyyyy(:DADOS) )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , DATA ) VALUES ( :CHAVE , "
            "kavlo__to_date(:DADOS) )")}},
        {s(InsereClausulaInCaracter),
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , "), s("CARACTER ) "),
          s("VALUES ( :CHAVE , :DADOS )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )")},
         {s("INSERT INTO KAVLO.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )")}},
        {s(MensagemErro),
         {s("select kavlo.pkg_erro.mensagem_erro(:1) mensagem from dual")},
         {s("select kavlo.pkg_erro__mensagem_erro(:1) mensagem")},
         {s("select kavlo__pkg_erro__mensagem_erro(:1) mensagem")}},
        {s(GravaInconsistencia),
         {s("BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;")},
         {s("select kavlo_fis.pkg_inconsistencia_contabil__grava_inconsistencia()")},
         {s("select kavlo_fis__pkg_inconsistencia_contabil__grava_inconsistencia()")}},
        {s(ZeraInconsistencia),
         {s("BEGIN  KAVLO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
            "KAVLO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;")},
         {s("select kavlo_fis.pkg_inconsistencia_contabil__zera_inconsistencia(); "
            "delete from kavlo_fis.inconsistencia_contabilizacao")},
         {s("select kavlo_fis__pkg_inconsistencia_contabil__zera_inconsistencia()"),
          s("delete from kavlo_fis.inconsistencia_contabilizacao")}},
        {s(Inconsistencias),
         {s("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO"),
          s("from kavlo_fis.inconsistencia_contabilizacao i"), s("order by i.data, i.especie")},
         {s("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO "
            "from kavlo_fis.inconsistencia_contabilizacao i order by i.data, i.especie")},
         {s("select i.*, substr(i.descricao_erro, 1, 250) DESCRICAO "
            "from kavlo_fis.inconsistencia_contabilizacao i order by i.data, i.especie")}},
        // The company pick lists. Oracle writes the code with the model "00": a blank for the
        // sign, two digits, "###" when it does not fit; PostgreSQL's to_char does the same but
        // keeps the sign's place on overflow (" ##"); SQLite has no to_char and prints Oracle's.
        {s(Empresa),
         {s("select codigo_empresa,"),
          s("       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social razao_social"),
          s("  from kavlo_fis.empresa"), s(" where kavlo.permissao_empresa(codigo_empresa) = 1"),
          s(" order by codigo_empresa")},
         {s("select codigo_empresa, ") + pgCaption +
          s(" razao_social from kavlo_fis.empresa "
            "where kavlo.permissao_empresa(codigo_empresa) = 1 order by codigo_empresa")},
         {s("select codigo_empresa, ") + sqliteCaption +
          s(" razao_social from kavlo_fis.empresa "
            "where kavlo__permissao_empresa(codigo_empresa) = 1 order by codigo_empresa")}},
        {s(EmpresaLocal),
         {s("select 0 codigo_empresa, ' <Todas>' razao_social"), s("  from kavlo.dual"), s("union"),
          s("select codigo_empresa,"),
          s("       '(' || to_char(codigo_empresa, '00') || ') ' || razao_social razao_social"),
          s("  from kavlo_fis.empresa"), s(" where kavlo.permissao_empresa(codigo_empresa) = 1"),
          s(" order by codigo_empresa")},
         {s("select 0 codigo_empresa, ' <Todas>' razao_social from kavlo.dual union "
            "select codigo_empresa, ") +
          pgCaption +
          s(" razao_social from kavlo_fis.empresa "
            "where kavlo.permissao_empresa(codigo_empresa) = 1 order by codigo_empresa")},
         {s("select 0 codigo_empresa, ' <Todas>' razao_social from kavlo.dual union "
            "select codigo_empresa, ") +
          sqliteCaption +
          s(" razao_social from kavlo_fis.empresa "
            "where kavlo__permissao_empresa(codigo_empresa) = 1 order by codigo_empresa")}},
    };
}

} // namespace

// Callers share this one list and must not expect to change it. catalogueStatement hands out
// references to its elements, so it has to stay constant once built.
const QList<CatalogueStatement> &statementCatalogue()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const QList<CatalogueStatement> catalogue = buildCatalogue();
    return catalogue;
}

namespace {
// Kept inside a function so that it exists before its first use, even if that comes from another
// static's initialisation. It starts empty, which means no tracing.
CatalogueTrace &catalogueTrace()
{
    static CatalogueTrace trace;
    return trace;
}
} // namespace

// Replaces the previous trace, as there is room for only one; an empty one turns tracing off. The
// swap takes no lock, so it must happen while no other thread is tracing.
void setCatalogueTrace(CatalogueTrace trace)
{
    catalogueTrace() = std::move(trace);
}

// Runs the callback on the caller's thread and returns after it has finished. The name is passed
// on without being checked against the catalogue.
void traceCatalogueStatement(const QString &name)
{
    if (catalogueTrace())
        catalogueTrace()(name);
}

// Names are compared exactly, case included, unlike the parameter and column names of a Query. The
// search goes through the list in order, so if two entries shared a name the first would win.
const CatalogueStatement &catalogueStatement(const QString &name)
{
    // Iterating by reference matters: the result must refer to the element in the static list, not
    // to a copy that dies with the loop.
    for (const CatalogueStatement &statement : statementCatalogue()) {
        if (statement.name == name)
            return statement;
    }
    // A reference cannot stand for "not found", so an unknown name raises an error that quotes it.
    throw DatabaseError(QStringLiteral("Instrução desconhecida no catálogo: %1").arg(name));
}

} // namespace kavlo::db
