/*
 * Builds a reproducible demonstration book in the database: companies, bank accounts, receivables,
 * payables, unidentified credits, sales returns and stock. generateSuiteData() opens a
 * transaction, lets BookGenerator run its sections, stores the logos, commits and then refreshes
 * the planner's statistics. The sections draw from one Random and hand their rows to one Writer,
 * which groups them into multi-row INSERT statements. They share key counters and lists of keys,
 * so a later section can refer to rows an earlier one queued. Changing the number or order of
 * draws therefore changes what is generated after that point for the same seed.
 */
#include "suite/generator.h"

#include "platform/db/databaseerror.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>

#include <random>

namespace kavlo::suite {

using db::DatabaseError;

// Returns the options value-initialised, so the defaults declared in GeneratorOptions apply
// unchanged.
GeneratorOptions demoOptions()
{
    return {};
}

// A scale of 3 asks for 30,000 receivables; zero or a negative scale counts as 1. The product is
// computed in int, so with a 32-bit int the scale must not exceed 214,748.
GeneratorOptions scaleOptions(int scale)
{
    GeneratorOptions options;
    options.receivables = 10'000 * std::max(1, scale);
    return options;
}

namespace {

// A value written into a generated INSERT: every one comes from this generator, never from
// outside input, so literals are safe here and keep the bulk load fast.
struct Value
{
    QString sql;
};

// Unquoted, so the database reads SQL NULL and not a word in a string.
Value null()
{
    return {QStringLiteral("NULL")};
}
Value num(qint64 v)
{
    return {QString::number(v)};
}
Value money(qint64 cents)
{
    // The sign is taken off first because integer division drops it for small amounts: -5 / 100 is
    // 0, so -5 cents would lose its minus. Kept apart, -5 gives -0.05, and 123405 gives 1234.05
    // with the remainder padded to two digits.
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    cents = std::abs(cents);
    return {sign + QString::number(cents / 100) + QLatin1Char('.') +
            QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'))};
}
// QString::number ignores the user's locale and writes a decimal point, which SQL literals need:
// 5.13 with 6 decimals gives 5.130000.
Value real(double v, int decimals)
{
    return {QString::number(v, 'f', decimals)};
}
Value text(const QString &v)
{
    QString escaped = v;
    // A quote inside the text is doubled, the SQL way to keep it from ending the literal: D'OESTE
    // becomes 'D''OESTE'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return {QLatin1Char('\'') + escaped + QLatin1Char('\'')};
}
// A default-constructed QDate is invalid and becomes NULL, which is how titles not yet settled are
// written without a settlement date.
Value date(QDate d)
{
    return d.isValid() ? text(d.toString(Qt::ISODate)) : null();
}

// Collects rows as SQL text and sends them in multi-row INSERT statements. It keeps a reference to
// the connection, which must outlive it. Rows stay in memory until a batch fills or flushAll()
// runs, and nothing is sent on destruction, so the caller must finish with flushAll().
class Writer
{
public:
    Writer(QSqlDatabase &db, db::Dialect dialect) : m_db(db), m_dialect(dialect) {}

    // `values` must match `columns` in number and order; nothing here checks it, and a mismatch
    // shows up at the earliest when the batch is sent.
    void insert(const QString &table, const QString &columns, const QList<Value> &values)
    {
        // Batches are kept per table and column list, flushed in first-use order so that
        // referenced rows always go in before the rows that refer to them.
        const QString key = table + QLatin1Char('(') + columns;
        // operator[] creates the batch on first use. Its empty column list marks it as new, and
        // only then is the key added to m_order, so each key is listed once.
        Batch &batch = m_batches[key];
        if (batch.columns.isEmpty()) {
            batch.table = table;
            batch.columns = columns;
            m_order << key;
        }
        QString row = QStringLiteral("(");
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i)
                row += QLatin1Char(',');
            row += values[i].sql;
        }
        row += QLatin1Char(')');
        batch.rows << row;
        ++m_count;
        // One full batch flushes them all: sending it alone could put a row in the database while
        // the row it refers to still waits in another batch. The limit also bounds the length of a
        // statement.
        if (batch.rows.size() >= 400)
            flushAll();
    }

    void flushAll()
    {
        for (const QString &key : m_order)
            flush(key);
    }

    // Runs at once instead of being queued, because the bytes are bound as a parameter and not
    // written as a literal. The statement needs its placeholders in the order bytes, key. The row
    // it updates must already have been flushed: an UPDATE that matches no row is not an error and
    // would pass unnoticed.
    void blob(const QString &sql, const QByteArray &bytes, qint64 key)
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        q.addBindValue(bytes);
        q.addBindValue(key);
        if (!q.exec())
            throw DatabaseError(q.lastError().databaseText());
    }

    // Counts rows as they are queued, so it includes rows not yet sent; blob() updates are not
    // counted.
    int count() const { return m_count; }

private:
    struct Batch
    {
        QString table;
        QString columns;
        QStringList rows;
    };

    void flush(const QString &key)
    {
        Batch &batch = m_batches[key];
        // flushAll() visits each known key, also those with nothing queued since the last flush;
        // an INSERT without rows would be a syntax error.
        if (batch.rows.isEmpty())
            return;
        QSqlQuery q(m_db);
        // The three texts go in through a single arg() call, which replaces the markers in one
        // pass. Chained calls would also replace a %1 that happens to occur in the data.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(batch.table, batch.columns, batch.rows.join(QLatin1Char(',')));
        if (!q.exec(sql))
            throw DatabaseError(
                QStringLiteral("%1: %2").arg(batch.table, q.lastError().databaseText()));
        // Only the rows are cleared: the table, the columns and the key's place in m_order stay
        // for the next rows.
        batch.rows.clear();
    }

    QSqlDatabase &m_db;
    db::Dialect m_dialect;
    QHash<QString, Batch> m_batches;
    // Keys in order of first use. It is kept apart because QHash iterates in arbitrary order and
    // could not give the parents-first order.
    QStringList m_order;
    int m_count = 0;
};

// Deterministic across platforms: no standard distributions, whose output is unspecified.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    qint64 between(qint64 low, qint64 high) // inclusive
    {
        // The count of possible values is the modulus: for 1 to 100 it is 100, so the result is 1
        // plus 0 to 99. `high` must not be below `low`; one below would make the modulus 0. Each
        // call takes one engine step, even when both ends are equal.
        return low + qint64(m_engine() % quint64(high - low + 1));
    }
    // chance(0) is never true and chance(100) always is, yet both use up a draw.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Both ends can come up; `last` must not precede `first`.
    QDate dateBetween(QDate first, QDate last)
    {
        return first.addDays(between(0, first.daysTo(last)));
    }
    // The list must not be empty, as between(0, -1) would divide by zero. The result refers into
    // the list, so the list must outlive its use.
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list[between(0, list.size() - 1)];
    }

private:
    std::mt19937_64 m_engine;
};

// Draws a rounded square holding the initials with a word beside it, and returns the picture as
// BMP bytes, with or without the 8-byte header. Drawing text needs a running QGuiApplication.
QByteArray logo(const QColor &color, const QString &initials, bool withGraphicHeader)
{
    QImage image(160, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has a block of its own so that it has ended before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(4, 4, 52, 52), 8, 8);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("Liberation Sans"), 20, QFont::Bold);
        p.setFont(font);
        p.drawText(QRectF(4, 4, 52, 52), Qt::AlignCenter, initials);
        p.setPen(color);
        font.setPointSize(16);
        p.setFont(font);
        p.drawText(QRectF(62, 4, 96, 52), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("KAVLO"));
    }
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    if (!withGraphicHeader)
        return bmp;
    // The suite's graphic field header: count 1, type 0x0100, size of what follows.
    QByteArray header(8, '\0');
    // Bytes 0 to 3 become 01 00 00 01, which as little-endian 16-bit words are 1 and 0x0100.
    header[0] = 1;
    header[3] = 1;
    // The length goes into bytes 4 to 7, lowest byte first: 0x1234 becomes 34 12 00 00. It counts
    // the BMP alone, not the header.
    const quint32 size = quint32(bmp.size());
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((size >> (8 * i)) & 0xff);
    return header + bmp;
}

// Issue dates, account balances and stock movements are drawn between these two days. Dates
// counted from them, such as due dates and receipts, may fall after yearEnd.
const QDate historyStart(2025, 7, 1);
const QDate yearEnd(2026, 12, 31);

// Contracts 3, 6, 9, 12 are loans granted (CL); 1, 4, 7, 10 financing taken (FO).
const QList<int> &contratosCL()
{
    static const QList<int> list = {3, 6, 9, 12};
    return list;
}
const QList<int> &contratosFO()
{
    static const QList<int> list = {1, 4, 7, 10};
    return list;
}

// receivables() and payables() both insert with this list, so their rows share one batch. Their
// value lists must keep these 16 columns in this order.
QString titulosReceberColumns()
{
    return QStringLiteral("sequencial_titulo_receber, numero_titulo, origem, codigo_empresa, "
                          "codigo_empresa_local, "
                          "codigo_cliente, id_especie_cobranca, sequencial_especie_titulo, "
                          "id_contrato, codigo_empenho, "
                          "data_emissao, data_vencimento, data_baixa, valor, codigo_indice, "
                          "valor_fechamento_cambio");
}

// Used by payables() and salesReturns(), whose value lists must keep these 15 columns in this
// order.
QString titulosPagarColumns()
{
    return QStringLiteral(
        "sequencial_titulo_pagar, numero_titulo, origem, codigo_empresa, codigo_empresa_local, "
        "codigo_fornecedor, id_contrato, sequencial_nota_entrada, data_emissao, "
        "data_vencimento, "
        "data_baixa, valor, situacao_aprovacao, codigo_indice, valor_fechamento_cambio");
}

// One book, section by section. The sections run in a fixed order from one random sequence,
// so a seed always gives the same book; later sections refer to rows of earlier ones.
class BookGenerator
{
public:
    // At least 10 titles are generated whatever the options ask, so zero or a negative count still
    // gives a book.
    BookGenerator(QSqlDatabase &db, db::Dialect dialect, const GeneratorOptions &options)
        : m_w(db, dialect), m_r(options.seed), m_n(std::max(10, options.receivables))
    {}

    // banks() fills m_contas and referenceTables() the highest customer, supplier and kind keys,
    // which later sections draw from; run earlier, those draws would have an empty range.
    // payables() and bankCredits() go on from the counters receivables() left. The closing
    // flushAll() sends the partly filled batches and must come before any blob() update.
    void run()
    {
        companies();
        banks();
        referenceTables();
        currencyIndex();
        receivables();
        payables();
        bankCredits();
        salesReturns();
        stock();
        m_w.flushAll();
    }
    Writer &writer() { return m_w; }
    GeneratorStats stats() const
    {
        GeneratorStats stats = m_stats;
        stats.rows = m_w.count();
        return stats;
    }

private:
    void companies();
    void banks();
    void referenceTables();
    void currencyIndex();
    void receivables();
    void payables();
    void bankCredits();
    void salesReturns();
    void stock();
    int pickEmpresa()
    {
        // Company 1 gets 60 in 100, company 2 the 30 from 61 to 90, company 3 the last 10.
        const qint64 x = m_r.between(1, 100);
        return x <= 60 ? 1 : x <= 90 ? 2 : 3;
    }

    Writer m_w;
    Random m_r;
    // Number of receivables and also of payables. Titles made outside those two main loops take
    // keys above it, as m_n + t or m_n + b.
    const int m_n;
    GeneratorStats m_stats;
    // Rows later sections refer to, and the last keys of tables several sections fill.
    QList<int> m_contas;
    // Highest key of its table, as are the two below. Keys run from 1 without gaps, so a draw from
    // 1 to this number finds a row.
    int m_especies = 0;
    int m_clientes = 0;
    int m_fornecedores = 0;
    // Last key given out. Each use increments it first, so the numbering carries on from one
    // section to the next and no key repeats. The receipt, invoice and transaction counters below
    // work the same way.
    int m_movimento = 0;
    int m_recebimento = 0;
    // Filled by receivables(); bankCredits() asks only whether it is empty.
    QList<int> m_recebimentosComMovimento;
    int m_nota = 0;
    int m_transacao = 0;
};

void BookGenerator::companies()
{
    // Companies, and who may see them. "KAVLO" is the embedded database's user.
    const QStringList empresas = {
        QStringLiteral("KAVLO DEMONSTRAÇÃO LTDA"),
        QStringLiteral("KAVLO COMÉRCIO DE PEÇAS S.A."),
        QStringLiteral("Kavlo Serviços Técnicos Ltda"),
    };
    // Codes follow the list, 1 to 3. Other sections repeat them as literal numbers, in
    // pickEmpresa(), the accounts, the warehouses and the costs, so a company added here needs
    // changes there too.
    for (int i = 0; i < empresas.size(); ++i) {
        m_w.insert(QStringLiteral("kavlo_fis.empresa"),
                   QStringLiteral("codigo_empresa, razao_social"), {num(i + 1), text(empresas[i])});
        m_w.insert(QStringLiteral("kavlo.usuario_empresa"),
                   QStringLiteral("usuario, codigo_empresa"),
                   {text(QStringLiteral("KAVLO")), num(i + 1)});
        // Occurrence 7 is also the code payables() writes to historico_ocorrencia for an offset
        // advance; the two must stay equal.
        m_w.insert(QStringLiteral("kavlo_fin.parametros"),
                   QStringLiteral("codigo_empresa, ocorrencia_adiantamento"), {num(i + 1), num(7)});
    }
}

void BookGenerator::banks()
{
    // Banks and accounts.
    const QList<std::pair<int, QString>> bancos = {
        {1, QStringLiteral("BANCO DO BRASIL S.A.")},
        {237, QStringLiteral("BANCO BRADESCO S.A.")},
        {341, QStringLiteral("ITAÚ UNIBANCO S.A.")},
    };
    int agencia = 0;
    for (const auto &[codigo, nome] : bancos) {
        m_w.insert(QStringLiteral("kavlo_fin.banco"), QStringLiteral("codigo_banco, nome"),
                   {num(codigo), text(nome)});
        ++agencia;
        // Branch keys run from 1 to 3, the range the accounts below reach with 1 + conta % 3. The
        // branch numbers come out as 1037, 1074 and 1111.
        m_w.insert(QStringLiteral("kavlo_fin.agencia"),
                   QStringLiteral("sequencial_agencia, codigo_banco, numero, nome"),
                   {num(agencia), num(codigo), text(QString::number(1000 + agencia * 37)),
                    text(QStringLiteral("AGÊNCIA CENTRO ") + QString::number(agencia))});
    }
    int conta = 0;
    const QStringList nomesConta = {
        QStringLiteral("CONTA MOVIMENTO"), QStringLiteral("CONTA COBRANÇA"),
        QStringLiteral("CONTA APLICAÇÃO"), QStringLiteral("CONTA PAGAMENTOS")};
    for (int empresa = 1; empresa <= 3; ++empresa) {
        for (int k = 0; k < 4; ++k) {
            ++conta;
            // Only account 12 is inactive, and only account 7 has incide_fluxo 0, so each flag has
            // a row that shows its effect.
            const bool ativa = !(empresa == 3 && k == 3);
            const bool fluxo = !(k == 2 && empresa == 2);
            // The second account of each company (2, 6 and 10) has a NULL digito. Opening balances
            // run from -5,000.00 to 80,000.00.
            m_w.insert(QStringLiteral("kavlo_fin.conta_corrente"),
                       QStringLiteral(
                           "sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, "
                           "numero_conta, digito, ativa, incide_fluxo, saldo_inicial"),
                       {num(conta), num(empresa), num(1 + (conta % 3)),
                        text(nomesConta[k] + QLatin1Char(' ') + QString::number(empresa)),
                        text(QString::number(10000 + conta * 731)),
                        k == 1 ? null() : text(QString::number(conta % 10)),
                        text(ativa ? QStringLiteral("S") : QStringLiteral("N")), num(fluxo ? 1 : 0),
                        money(m_r.between(-500'000, 8'000'000))});
            // The other sections pick the account of a bank movement from this list.
            m_contas << conta;
            // Daily movements through the year, always one on the last day.
            QDate day = historyStart;
            // The larger the book, the closer the movements: 10 titles allow gaps of up to 3,000
            // days, 10,000 give 3000 / 1000 = 3, and 20,000 give 1, a movement every day. For much
            // larger books the division gives 0, and the outer max() keeps the range 1 to step
            // from becoming empty.
            const int step = std::max(1, 3000 / std::max(1, m_n / 10));
            while (day <= yearEnd) {
                m_w.insert(
                    QStringLiteral("kavlo_fin.saldo_conta"),
                    QStringLiteral("sequencial_conta_corrente, data, valor_debito, valor_credito"),
                    {num(conta), date(day), money(m_r.between(0, 900'000)),
                     money(m_r.between(0, 1'000'000))});
                const QDate next = day.addDays(m_r.between(1, step));
                // A step that would jump past yearEnd lands on it: from 20 December 2026, 30 days
                // lead to the 31st. From yearEnd itself the next day is later, which ends the
                // loop.
                day = (day < yearEnd && next > yearEnd) ? yearEnd : next;
            }
        }
    }
    // A zero-balance account, hidden when the user asks for it.
    ++conta;
    // Account 13. It is not added to m_contas and gets no saldo_conta rows, so no generated
    // movement touches it and its balance stays at zero.
    m_w.insert(
        QStringLiteral("kavlo_fin.conta_corrente"),
        QStringLiteral("sequencial_conta_corrente, codigo_empresa, sequencial_agencia, nome, "
                       "numero_conta, digito, ativa, incide_fluxo, saldo_inicial"),
        {num(conta), num(1), num(2), text(QStringLiteral("CONTA ENCERRADA 1")),
         text(QStringLiteral("99001")), text(QStringLiteral("0")), text(QStringLiteral("S")),
         num(1), money(0)});
}

void BookGenerator::referenceTables()
{
    // Reference tables.
    const QStringList especies = {
        QStringLiteral("DUPLICATA MERCANTIL"), QStringLiteral("BOLETO BANCÁRIO"),
        QStringLiteral("CHEQUE PRÉ-DATADO"), QStringLiteral("CARTÃO DE CRÉDITO")};
    m_especies = int(especies.size());
    for (int i = 0; i < m_especies; ++i)
        m_w.insert(QStringLiteral("kavlo_fin.especie_cobranca"),
                   QStringLiteral("id_especie_cobranca, descricao"),
                   {num(i + 1), text(especies[i])});
    const QStringList tiposTitulo = {QStringLiteral("TÍTULO NORMAL"),
                                     QStringLiteral("RENEGOCIAÇÃO"), QStringLiteral("DEVOLUÇÃO")};
    // The position in the list gives the key, which receivables() uses literally: 2 for origin O,
    // 3 for D and 1 for the others.
    for (int i = 0; i < tiposTitulo.size(); ++i)
        m_w.insert(QStringLiteral("kavlo_fin.especie_titulo"),
                   QStringLiteral("sequencial_especie_titulo, descricao"),
                   {num(i + 1), text(tiposTitulo[i])});
    // 10,000 titles give 1,005 customers and the minimum of 10 titles gives 6, so the range to
    // draw from is never empty.
    m_clientes = m_n / 10 + 5;
    for (int i = 1; i <= m_clientes; ++i)
        m_w.insert(QStringLiteral("kavlo_fin.cliente"), QStringLiteral("codigo_cliente, nome"),
                   {num(i), text(QStringLiteral("CLIENTE %1").arg(i, 5, 10, QLatin1Char('0')))});
    m_fornecedores = m_n / 10 + 5;
    for (int i = 1; i <= m_fornecedores; ++i)
        m_w.insert(QStringLiteral("kavlo_mat.fornecedor"),
                   QStringLiteral("codigo_fornecedor, nome"),
                   {num(i), text(QStringLiteral("FORNECEDOR %1").arg(i, 5, 10, QLatin1Char('0')))});
    // receivables() writes type 1 when net equals gross and type 2 when a discount was taken off.
    m_w.insert(QStringLiteral("kavlo_fin.tipo_baixa"),
               QStringLiteral("codigo_tipo_baixa, descricao"),
               {num(1), text(QStringLiteral("LIQUIDAÇÃO"))});
    m_w.insert(QStringLiteral("kavlo_fin.tipo_baixa"),
               QStringLiteral("codigo_tipo_baixa, descricao"),
               {num(2), text(QStringLiteral("LIQUIDAÇÃO COM DESCONTO"))});
    const QList<std::pair<QString, QString>> tiposContrato = {
        {QStringLiteral("CL"), QStringLiteral("MÚTUO CONCEDIDO")},
        {QStringLiteral("FO"), QStringLiteral("FINANCIAMENTO OBTIDO")},
        {QStringLiteral("OU"), QStringLiteral("OUTROS CONTRATOS")}};
    for (int i = 0; i < tiposContrato.size(); ++i)
        m_w.insert(QStringLiteral("kavlo_fin.tipo_contrato"),
                   QStringLiteral("id_tipo_contrato, descricao, tipo"),
                   {num(i + 1), text(tiposContrato[i].second), text(tiposContrato[i].first)});
    // 1 + i % 3 deals out the types in turn: contract 1 gets 2 (FO), contract 2 gets 3 (OU),
    // contract 3 gets 1 (CL). contratosCL() and contratosFO() repeat the outcome as fixed lists
    // and must change with it.
    for (int i = 1; i <= 12; ++i)
        m_w.insert(QStringLiteral("kavlo_fin.contrato"),
                   QStringLiteral("id_contrato, numero, id_tipo_contrato"),
                   {num(i), text(QStringLiteral("CT-%1").arg(i)), num(1 + (i % 3))});

    m_w.insert(QStringLiteral("kavlo_ger.grupo_empenho"),
               QStringLiteral("codigo_grupo_empenho, descricao, tipo"),
               {num(1), text(QStringLiteral("PASSIVO")), text(QStringLiteral("P"))});
    m_w.insert(QStringLiteral("kavlo_ger.grupo_empenho"),
               QStringLiteral("codigo_grupo_empenho, descricao, tipo"),
               {num(2), text(QStringLiteral("RESULTADO")), text(QStringLiteral("R"))});
    // The one group whose tipo is NULL. Account 3102 belongs to it, so some payables are allocated
    // to an unclassified group.
    m_w.insert(QStringLiteral("kavlo_ger.grupo_empenho"),
               QStringLiteral("codigo_grupo_empenho, descricao, tipo"),
               {num(3), text(QStringLiteral("SEM CLASSIFICAÇÃO")), null()});
    // `codigo` is the row's key and `conta` its account number. The number also serves as the key
    // of the matching kavlo_ger.empenho row.
    struct Conta
    {
        int codigo;
        int conta;
        const char *descricao;
        int grupo;
    };
    const QList<Conta> contasContabeis = {
        {1, 57, "FORNECEDORES NACIONAIS", 1},
        {2, 1801, "EMPRESTIMOS A COLIGADAS", 2},
        {3, 1802, "MUTUOS A RECEBER DE SOCIOS", 2},
        {4, 1991, "ADIANTAMENTOS A FUNCIONARIOS", 2},
        {5, 1992, "DEPOSITOS JUDICIAIS", 2},
        {6, 2801, "FINANCIAMENTOS BANCARIOS", 1},
        {7, 2802, "CAPITAL DE GIRO", 1},
        {8, 2991, "IMPOSTOS A RECOLHER", 1},
        {9, 2992, "SALARIOS A PAGAR", 1},
        {10, 3101, "DESPESAS ADMINISTRATIVAS", 2},
        {11, 3102, "DESPESAS SEM GRUPO", 3},
        {12, 1101, "CLIENTES NACIONAIS", 2},
    };
    for (const Conta &c : contasContabeis) {
        m_w.insert(
            QStringLiteral("kavlo_fis.conta_contabil"),
            QStringLiteral("codigo_conta_contabil, conta, descricao, codigo_grupo_empenho"),
            {num(c.codigo), num(c.conta), text(QString::fromUtf8(c.descricao)), num(c.grupo)});
    }
    // Account 57 and those above 2000 also become empenho rows: 57, 2801, 2802, 2991, 2992, 3101
    // and 3102. payables() allocates to these very codes, so one dropped here would leave
    // allocations without a row to refer to.
    for (const Conta &c : contasContabeis) {
        if (c.conta == 57 || c.conta > 2000)
            m_w.insert(
                QStringLiteral("kavlo_ger.empenho"),
                QStringLiteral(
                    "codigo_empenho, descricao, codigo_grupo_empenho, codigo_conta_contabil"),
                {num(c.conta), text(QString::fromUtf8(c.descricao)), num(c.grupo), num(c.codigo)});
    }
}

// There is one quote on the first of each month from July 2025 to December 2026, 18 in all,
// between 4.90 and 5.50. payables() gives index 2 to some supplier advances; the other titles use
// index 1 with rate 1.
void BookGenerator::currencyIndex()
{
    // Foreign currency index 2 (a dollar), quoted monthly.
    for (QDate d = historyStart; d <= yearEnd; d = d.addMonths(1))
        m_w.insert(QStringLiteral("kavlo_fin.cotacao_indice"),
                   QStringLiteral("codigo_indice, data, valor"),
                   {num(2), date(d), real(4.9 + double(m_r.between(0, 60)) / 100.0, 6)});
}

// For each title the receipts are planned before its row is written, because the row holds the
// settlement date. The invoices and the receipt rows follow, as they refer to the title. A last
// loop adds receipts that straddle the year end.
void BookGenerator::receivables()
{
    // Receivables with their invoices, receipts and bank movements.
    int notaSaida = 0;
    QList<int> faturadasEmpresa1; // receivables whose late bank movements show in line 9998
    for (int t = 1; t <= m_n; ++t) {
        const qint64 x = m_r.between(1, 100);
        // Shares out of 100: F 60, O 8, D 12, T 8, M 12. The origin decides below which account,
        // contract, kind and invoice the title gets.
        const QString origem = x <= 60   ? QStringLiteral("F")
                               : x <= 68 ? QStringLiteral("O")
                               : x <= 80 ? QStringLiteral("D")
                               : x <= 88 ? QStringLiteral("T")
                                         : QStringLiteral("M");
        const int emp = pickEmpresa();
        const QDate emissao = m_r.dateBetween(historyStart, yearEnd);
        // Amounts held in qint64 are cents, here 50.00 to 25,000.00.
        const qint64 valor = m_r.between(5'000, 2'500'000);
        Value empenho = null();
        Value contrato = null();
        // About 15 in 100 T titles refer to an FO contract instead of a CL one.
        if (origem == u"T") {
            empenho = num(m_r.chance(50) ? 1801 : 1802);
            contrato = num(m_r.chance(85) ? m_r.pick(contratosCL()) : m_r.pick(contratosFO()));
        } else if (origem == u"D") {
            // The outer draw leaves 3 in 100 with 9999, a number no generated account has. The
            // rest split 60 to 40 between 1991 and 1992.
            empenho = num(m_r.chance(97) ? (m_r.chance(60) ? 1991 : 1992) : 9999);
        } else if (origem == u"F" || origem == u"O") {
            // 1102 likewise matches no generated account.
            empenho = num(m_r.chance(97) ? 1101 : 1102);
        }
        // Receipts: none, partial or full.
        qint64 recebido = 0;
        // Stays invalid, and so is written as NULL, unless the receipts reach the full amount.
        QDate baixa;
        // Date, gross amount and net amount of each receipt.
        QList<std::tuple<QDate, qint64, qint64>> receipts;
        if (m_r.chance(55)) {
            const int parcelas = int(m_r.between(1, 2));
            // The second condition ends the loop once the title is fully received, which also
            // keeps the range 1 to valor - recebido from becoming empty.
            for (int p = 0; p < parcelas && recebido < valor; ++p) {
                const QDate d = emissao.addDays(m_r.between(5, 120));
                // The last receipt settles the rest in 60 cases of 100. For 10,000 cents with
                // 4,000 received it is then 6,000, otherwise anything from 1 to 6,000.
                const qint64 v = (p == parcelas - 1 && m_r.chance(60))
                                     ? valor - recebido
                                     : m_r.between(1, valor - recebido);
                // One receipt in five loses 2%: 10,000 gross gives 9,800 net. Below 50 cents v /
                // 50 is 0, so net stays equal to gross.
                receipts << std::make_tuple(d, v, v - (m_r.chance(20) ? v / 50 : 0));
                // Gross amounts are added up, so a discount does not keep the title open.
                recebido += v;
                if (recebido == valor)
                    baixa = d;
            }
        }
        // Draws inside a braced list are evaluated from left to right, unlike plain function
        // arguments, so the random sequence is the same with every compiler. Keep new draws inside
        // the braces or in statements of their own.
        m_w.insert(QStringLiteral("kavlo_fin.titulo_receber"), titulosReceberColumns(),
                   {num(t), text(QStringLiteral("R%1").arg(t, 7, 10, QLatin1Char('0'))),
                    text(origem), num(emp), num(m_r.chance(80) ? emp : m_r.between(1, 3)),
                    num(m_r.between(1, m_clientes)),
                    m_r.chance(98) ? num(m_r.between(1, m_especies)) : null(),
                    m_r.chance(98) ? num(origem == u"O"   ? 2
                                         : origem == u"D" ? 3
                                                          : 1)
                                   : null(),
                    contrato, empenho, date(emissao), date(emissao.addDays(30)), date(baixa),
                    money(valor), num(1), real(1, 6)});
        ++m_stats.receivables;
        // Only F and O titles of company 1 take part in the year-end loop at the end of this
        // method.
        if (emp == 1 && (origem == u"F" || origem == u"O"))
            faturadasEmpresa1 << t;
        // F and O titles always get an invoice, D titles in 30 cases of 100. Through
        // short-circuiting only D titles use a draw here.
        if (origem == u"F" || origem == u"O" || (origem == u"D" && m_r.chance(30))) {
            // Four in 100 of these titles are linked to two invoices, so a join through
            // relacionamento_titulo_receber can return a title twice.
            const int links = m_r.chance(4) ? 2 : 1;
            for (int l = 0; l < links; ++l) {
                ++notaSaida;
                // About one in ten invoices of F and O titles gets situacao C; those of D titles
                // always get I.
                m_w.insert(QStringLiteral("kavlo_mat.nota_saida"),
                           QStringLiteral("sequencial_nota_saida, numero, codigo_empresa, "
                                          "data_emissao, situacao"),
                           {num(notaSaida), text(QString::number(notaSaida)), num(emp),
                            date(emissao),
                            text(origem == u"D" || m_r.chance(90) ? QStringLiteral("I")
                                                                  : QStringLiteral("C"))});
                m_w.insert(QStringLiteral("kavlo_fin.relacionamento_titulo_receber"),
                           QStringLiteral("sequencial_titulo_receber, sequencial_nota_saida"),
                           {num(t), num(notaSaida)});
                if (origem == u"D")
                    m_w.insert(QStringLiteral("kavlo_mat.nota_devolucao"),
                               QStringLiteral("sequencial_nota_saida"), {num(notaSaida)});
            }
        }
        // Each receipt makes one bank movement and one receipt row, linked by the movement key.
        // The movement carries the net amount, the receipt row both gross and net.
        for (const auto &[d, v, liquido] : receipts) {
            ++m_movimento;
            ++m_recebimento;
            // Most movements land the same day; some a few days later, across month ends.
            const QDate dMov = d.addDays(m_r.chance(80) ? 0 : m_r.between(1, 4));
            m_w.insert(QStringLiteral("kavlo_fin.movimento_bancario"),
                       QStringLiteral("sequencial_movimento_bancario, sequencial_conta_corrente, "
                                      "data, valor, historico"),
                       {num(m_movimento), num(m_r.pick(m_contas)), date(dMov), money(liquido),
                        text(QStringLiteral("RECEBIMENTO"))});
            m_w.insert(QStringLiteral("kavlo_fin.recebimento_titulo"),
                       QStringLiteral("id_recebimento_titulo, sequencial_titulo_receber, "
                                      "sequencial_movimento_bancario, "
                                      "codigo_tipo_baixa, data, valor, valor_liquido"),
                       {num(m_recebimento), num(t), num(m_movimento), num(liquido == v ? 1 : 2),
                        date(d), money(v), money(liquido)});
            m_recebimentosComMovimento << m_recebimento;
        }
    }
    // Receipts on the last day of the year whose bank movement comes in January.
    const int regularizar = std::max(3, m_n / 80);
    for (int i = 0; i < regularizar && !faturadasEmpresa1.isEmpty(); ++i) {
        const int t = m_r.pick(faturadasEmpresa1);
        ++m_movimento;
        ++m_recebimento;
        const qint64 v = m_r.between(10'000, 300'000);
        // The movement is dated 2 to 5 January 2027 and the receipt 20 to 31 December 2026, so
        // each pair lies on both sides of the year end.
        m_w.insert(QStringLiteral("kavlo_fin.movimento_bancario"),
                   QStringLiteral("sequencial_movimento_bancario, sequencial_conta_corrente, "
                                  "data, valor, historico"),
                   {num(m_movimento), num(m_r.pick(m_contas)),
                    date(QDate(2027, 1, int(m_r.between(2, 5)))), money(v),
                    text(QStringLiteral("RECEBIMENTO A COMPENSAR"))});
        m_w.insert(QStringLiteral("kavlo_fin.recebimento_titulo"),
                   QStringLiteral("id_recebimento_titulo, sequencial_titulo_receber, "
                                  "sequencial_movimento_bancario, "
                                  "codigo_tipo_baixa, data, valor, valor_liquido"),
                   {num(m_recebimento), num(t), num(m_movimento), num(1),
                    date(QDate(2026, 12, int(m_r.between(20, 31)))), money(v), money(v)});
    }
}

// As in receivables(), the payment is decided before the title row is written, since that row
// holds the settlement date. Supplier advances (origin A) take their own path: a settlement date
// in each case, no pagamento_titulo rows, no cost allocation, and follow-up records chosen by
// `kind`.
void BookGenerator::payables()
{
    // Payables, their cost allocations and payments.
    int adiantamento = 0;
    QList<int> adiantamentos;
    for (int t = 1; t <= m_n; ++t) {
        const qint64 x = m_r.between(1, 100);
        // Shares out of 100: M 55, O 10, A 6, T 8, D 12, F 9.
        const QString origem = x <= 55   ? QStringLiteral("M")
                               : x <= 65 ? QStringLiteral("O")
                               : x <= 71 ? QStringLiteral("A")
                               : x <= 79 ? QStringLiteral("T")
                               : x <= 91 ? QStringLiteral("D")
                                         : QStringLiteral("F");
        const int emp = pickEmpresa();
        const QDate emissao = m_r.dateBetween(historyStart, yearEnd);
        const qint64 valor = m_r.between(10'000, 3'000'000);
        Value contrato = null();
        // Here FO contracts are the rule and CL ones the exception, the reverse of receivables().
        if (origem == u"T")
            contrato = num(m_r.chance(85) ? m_r.pick(contratosFO()) : m_r.pick(contratosCL()));
        QDate baixa;
        qint64 pago = 0;
        QList<std::pair<QDate, qint64>> payments;
        Value situacao = null();
        Value indice = num(1);
        Value cambio = real(1, 6);
        Value notaEntrada = null();
        if (origem == u"A") {
            const qint64 s = m_r.between(1, 100);
            // Of 100 advances about 82 get A, 9 get R and 9 have no approval status.
            situacao = s <= 82   ? text(QStringLiteral("A"))
                       : s <= 91 ? text(QStringLiteral("R"))
                                 : null();
            // Drawn without regard to the issue date. For an advance it is always valid, and the
            // follow-up records below count their dates from it.
            baixa = m_r.dateBetween(QDate(2025, 11, 1), yearEnd); // paid out to the supplier
            // About 15 in 100 advances use index 2, half of them with a rate from 5.10 to 5.50 and
            // half with rate 0.
            if (m_r.chance(15)) {
                indice = num(2);
                cambio =
                    m_r.chance(50) ? real(5.1 + double(m_r.between(0, 40)) / 100.0, 6) : real(0, 6);
            }
        } else if (m_r.chance(50)) {
            const QDate d = emissao.addDays(m_r.between(10, 90));
            // Seven in ten payments cover the full amount; the others can be anything from one
            // cent up. Only a payment of the full amount sets the settlement date.
            const qint64 v = m_r.chance(70) ? valor : m_r.between(1, valor);
            payments << std::make_pair(d, v);
            pago = v;
            if (pago == valor)
                baixa = d;
        }
        m_w.insert(QStringLiteral("kavlo_fin.titulo_pagar"), titulosPagarColumns(),
                   {num(t), text(QStringLiteral("P%1").arg(t, 7, 10, QLatin1Char('0'))),
                    text(origem), num(emp), num(m_r.chance(80) ? emp : m_r.between(1, 3)),
                    num(m_r.between(1, m_fornecedores)), contrato, notaEntrada, date(emissao),
                    date(emissao.addDays(28)), date(baixa), money(valor), situacao, indice,
                    cambio});
        // Counts the titles of this loop only. The refunds below and the reimbursements of
        // salesReturns() add rows but are in neither title count.
        ++m_stats.payables;
        for (const auto &[d, v] : payments)
            m_w.insert(QStringLiteral("kavlo_fin.pagamento_titulo"),
                       QStringLiteral("sequencial_titulo_pagar, data, valor, valor_bruto"),
                       {num(t), date(d), money(v), money(v)});
        // Queues one share of the current title's cost. The shares of a title have to add up to
        // `valor`, so the last one is computed by subtraction.
        auto allocate = [&](int empenho, qint64 v) {
            m_w.insert(QStringLiteral("kavlo_fin.custo_titulo_pagar"),
                       QStringLiteral("sequencial_titulo_pagar, codigo_empenho, valor"),
                       {num(t), num(empenho), money(v)});
        };
        if (origem == u"M" || origem == u"O" || origem == u"F") {
            if (m_r.chance(70)) {
                allocate(57, valor);
            } else {
                // An odd amount keeps its cent this way: 10,001 splits into 5,000 and 5,001.
                allocate(57, valor / 2);
                allocate(3101, valor - valor / 2);
            }
        } else if (origem == u"T") {
            allocate(m_r.chance(50) ? 2801 : 2802, valor);
        } else if (origem == u"D") {
            // Three in four D titles go whole to 2991 or 2992. The others are split, a third to
            // 2991 and the rest to 3101 or 3102: 10,000 gives 3,333 and 6,667.
            if (m_r.chance(75)) {
                allocate(m_r.chance(50) ? 2991 : 2992, valor);
            } else {
                allocate(2991, valor / 3);
                allocate(m_r.chance(50) ? 3101 : 3102, valor - valor / 3);
            }
        } else if (origem == u"A") {
            adiantamentos << t;
            // One number selects from overlapping ranges: up to 70 registers the advance, 41 to 75
            // offsets it against an invoice, 76 to 85 pays another payable, 86 to 92 records an
            // occurrence. So 50 gives both of the first two, 72 the invoice alone, and 93 or more
            // no follow-up at all.
            const qint64 kind = m_r.between(1, 100);
            if (kind <= 70) { // a registered supplier advance
                ++adiantamento;
                // Fifteen in 100 are registered for less than the title, short by at most a
                // quarter: for 10,000 cents, 7,500 to 9,999.
                const qint64 registrado =
                    m_r.chance(85) ? valor : valor - m_r.between(1, valor / 4);
                m_w.insert(QStringLiteral("kavlo_fin.adiantamento_fornecedor"),
                           QStringLiteral("id_adiantamento_fornecedor, sequencial_titulo_pagar, "
                                          "valor_adiantamento"),
                           {num(adiantamento), num(t), money(registrado)});
                if (m_r.chance(6))
                    m_w.insert(QStringLiteral("kavlo_ven.adiantamento_viagem"),
                               QStringLiteral("id_adiantamento_fornecedor"), {num(adiantamento)});
                if (m_r.chance(40))
                    m_w.insert(QStringLiteral("kavlo_fin.compensacao_adiantamento"),
                               QStringLiteral("sequencial_titulo_pagar, data, valor"),
                               {num(t), date(baixa.addDays(m_r.between(5, 60))),
                                money(m_r.between(1, valor / 2))});
                if (m_r.chance(10)) { // the supplier paid part of it back
                    // t is at least 1 and differs for each title, so m_n + t lies above the keys
                    // receivables() used and never repeats.
                    const int titulo = m_n + t;
                    const qint64 devolvido = m_r.between(1, valor / 3);
                    const QDate emissaoR = baixa.addDays(m_r.between(5, 40));
                    m_w.insert(QStringLiteral("kavlo_fin.titulo_receber"), titulosReceberColumns(),
                               {num(titulo), text(QStringLiteral("RA%1").arg(t)),
                                text(QStringLiteral("R")), num(emp), num(emp), null(), null(),
                                null(), null(), null(), date(emissaoR), date(emissaoR.addDays(30)),
                                null(), money(devolvido), num(1), real(1, 6)});
                    m_w.insert(
                        QStringLiteral("kavlo_fin.adiantamento_resarcimento"),
                        QStringLiteral("id_adiantamento_fornecedor, sequencial_titulo_receber"),
                        {num(adiantamento), num(titulo)});
                    ++m_recebimento;
                    // This receipt has no bank movement. Its shorter column list gives it a key of
                    // its own in the Writer, so these rows never mix with the longer ones of the
                    // same table.
                    m_w.insert(QStringLiteral("kavlo_fin.recebimento_titulo"),
                               QStringLiteral("id_recebimento_titulo, sequencial_titulo_receber, "
                                              "data, valor, valor_liquido"),
                               {num(m_recebimento), num(titulo), date(emissaoR.addDays(10)),
                                money(devolvido), money(devolvido)});
                }
            }
            if (kind > 40 && kind <= 75) { // offset against an incoming invoice's instalment
                ++m_nota;
                const QDate entrada = baixa.addDays(m_r.between(3, 90));
                // Between a quarter of the advance and all of it. The instalment below carries the
                // same total.
                const qint64 total = m_r.between(valor / 4, valor);
                m_w.insert(QStringLiteral("kavlo_mat.nota_entrada"),
                           QStringLiteral("sequencial_nota_entrada, numero, codigo_empresa, "
                                          "data_emissao, data_entrada, "
                                          "valor_total"),
                           {num(m_nota), text(QString::number(m_nota)), num(emp),
                            date(entrada.addDays(-2)), date(entrada), money(total)});
                m_w.insert(
                    QStringLiteral("kavlo_mat.vencimentos_nota"),
                    QStringLiteral("sequencial_nota_entrada, sequencial_titulo_pagar, valor_pago"),
                    {num(m_nota), num(t), money(total)});
            }
            if (kind > 75 && kind <= 85) { // used to pay other payables
                ++m_transacao;
                m_w.insert(QStringLiteral("kavlo_fin.transacao_titulo_pagar"),
                           QStringLiteral("id_transacao_titulo_pagar, data"),
                           {num(m_transacao), date(baixa.addDays(m_r.between(1, 60)))});
                // The payable being paid is one queued earlier, from 1 to t - 1. For t = 1 that
                // range would be empty and between() would divide by zero, hence the max().
                m_w.insert(
                    QStringLiteral("kavlo_fin.pagamento_tit_com_adiantamento"),
                    QStringLiteral("sequencial_titulo_adiantamento, sequencial_titulo_pagar, "
                                   "id_transacao_titulo_pagar, valor_pago"),
                    {num(t), num(m_r.between(1, std::max(1, t - 1))), num(m_transacao),
                     money(m_r.between(1, valor / 2))});
            }
            if (kind > 85 && kind <= 92) { // offset recorded as an occurrence
                const QDate d = baixa.addDays(m_r.between(1, 60));
                // The date is repeated as text, and half the rows end it with a full stop
                // (15/03/2026.), so code that parses complemento meets both forms.
                QString complemento = d.toString(QStringLiteral("dd/MM/yyyy"));
                if (m_r.chance(50))
                    complemento += QLatin1Char('.');
                m_w.insert(QStringLiteral("kavlo_fin.historico_ocorrencia"),
                           QStringLiteral(
                               "sequencial_titulo_pagar, id_ocorrencia_pagar, data, complemento"),
                           {num(t), num(7), date(d), text(complemento)});
            }
        }
    }
}

// Each credit gets a bank movement and a credito_indefinido row that refers to it, then optional
// follow-ups: a receipt, a cheque entry and a partial return. The first two refer to the credit's
// own movement through m_movimento, so they must stay ahead of the return, which advances that
// counter.
void BookGenerator::bankCredits()
{
    // Bank credits not yet identified.
    const int creditos = std::max(12, m_n / 20);
    int credito = 0;
    for (int i = 0; i < creditos; ++i) {
        ++credito;
        ++m_movimento;
        const QDate d = m_r.dateBetween(QDate(2026, 1, 1), yearEnd);
        const qint64 valor = m_r.between(20'000, 900'000);
        m_w.insert(QStringLiteral("kavlo_fin.movimento_bancario"),
                   QStringLiteral("sequencial_movimento_bancario, sequencial_conta_corrente, "
                                  "data, valor, historico"),
                   {num(m_movimento), num(m_r.pick(m_contas)), date(d), money(valor),
                    text(QStringLiteral("CRÉDITO EM CONTA"))});
        const qint64 k = m_r.between(1, 100);
        // Shares out of 100: A 40, I 40, V 20.
        const QString tipo = k <= 40   ? QStringLiteral("A")
                             : k <= 80 ? QStringLiteral("I")
                                       : QStringLiteral("V");
        Value identificacao = null();
        Value estorno = null();
        Value devolucao = null();
        // Only A credits may get an identification date and only V credits a return date, each in
        // about half the cases; otherwise the column is NULL.
        if (tipo == u"A" && m_r.chance(50))
            identificacao = date(d.addDays(m_r.between(5, 120)));
        if (m_r.chance(8))
            estorno = text(QStringLiteral("SUPERVISOR"));
        if (tipo == u"V" && m_r.chance(50))
            devolucao = date(d.addDays(m_r.between(3, 60)));
        m_w.insert(QStringLiteral("kavlo_fin.credito_indefinido"),
                   QStringLiteral("id_credito_indefinido, sequencial_movimento_bancario, "
                                  "codigo_cliente, tipo, valor, "
                                  "data_identificacao, usuario_estorno, data_devolucao"),
                   {num(credito), num(m_movimento),
                    m_r.chance(80) ? num(m_r.between(1, m_clientes)) : null(), text(tipo),
                    money(valor), identificacao, estorno, devolucao});
        // V credits are left out here and in the two blocks below. The receivable is drawn from 1
        // to m_n, the keys receivables() filled without a gap.
        if (tipo != u"V" && m_r.chance(50) && !m_recebimentosComMovimento.isEmpty()) {
            // Part of it identified as a receipt on the credit's own movement.
            ++m_recebimento;
            // From one cent up to the whole credit, so a part may remain unidentified.
            const qint64 v = m_r.between(1, valor);
            m_w.insert(QStringLiteral("kavlo_fin.recebimento_titulo"),
                       QStringLiteral("id_recebimento_titulo, sequencial_titulo_receber, "
                                      "sequencial_movimento_bancario, "
                                      "codigo_tipo_baixa, data, valor, valor_liquido"),
                       {num(m_recebimento), num(m_r.between(1, m_n)), num(m_movimento), num(1),
                        date(d.addDays(m_r.between(0, 40))), money(v), money(v)});
            m_w.insert(QStringLiteral("kavlo_fin.credito_identificado"),
                       QStringLiteral("id_credito_indefinido, id_recebimento_titulo"),
                       {num(credito), num(m_recebimento)});
        }
        if (tipo != u"V" && m_r.chance(15))
            m_w.insert(QStringLiteral("kavlo_fin.movimento_cheque_pre"),
                       QStringLiteral("sequencial_movimento_bancario, data, valor_liquido"),
                       {num(m_movimento), date(d.addDays(m_r.between(1, 30))),
                        money(m_r.between(1, valor / 2))});
        if (tipo != u"V" && m_r.chance(10)) {
            // The return is a bank movement of its own, worth at most half the credit and written
            // with a positive amount. The link row below ties it to the credit.
            ++m_movimento;
            const qint64 v = m_r.between(1, valor / 2);
            m_w.insert(QStringLiteral("kavlo_fin.movimento_bancario"),
                       QStringLiteral("sequencial_movimento_bancario, sequencial_conta_corrente, "
                                      "data, valor, historico"),
                       {num(m_movimento), num(m_r.pick(m_contas)),
                        date(d.addDays(m_r.between(1, 30))), money(v),
                        text(QStringLiteral("DEVOLUÇÃO DE CRÉDITO"))});
            m_w.insert(QStringLiteral("kavlo_fin.credito_identificado_devolucao"),
                       QStringLiteral("id_credito_indefinido, sequencial_movimento_bancario"),
                       {num(credito), num(m_movimento)});
        }
    }
}

// Each return is an incoming invoice plus a boletim_ocorrencia_dev row. Three independent draws
// then decide whether it is reduced by an instruction, offset against an invoice payment or
// reimbursed through a payable, so a return may have all three or none.
void BookGenerator::salesReturns()
{
    // Sales returns still to be settled (company 1).
    const QList<std::tuple<int, const char *, const char *>> instrucoes = {
        {1, "ABATIMENTO", "A"}, {2, "CANCELAMENTO DE ABATIMENTO", "S"}, {3, "PRORROGAÇÃO", "P"}};
    // Instructions 1 and 2 are used by number further down, so their codes must stay as they are.
    for (const auto &[codigo, descricao, tipo] : instrucoes)
        m_w.insert(
            QStringLiteral("kavlo_fin.instrucao_cobranca"),
            QStringLiteral("codigo_instrucao_cobranca, descricao, tipo_modificacao"),
            {num(codigo), text(QString::fromUtf8(descricao)), text(QString::fromUtf8(tipo))});
    const int boletins = std::max(6, m_n / 50);
    int faturas = 0;
    for (int b = 1; b <= boletins; ++b) {
        // Continues the numbering of the incoming invoices payables() made; starting over would
        // repeat their keys.
        ++m_nota;
        const QDate entrada = m_r.dateBetween(QDate(2026, 1, 1), yearEnd);
        const qint64 total = m_r.between(30'000, 1'500'000);
        m_w.insert(QStringLiteral("kavlo_mat.nota_entrada"),
                   QStringLiteral("sequencial_nota_entrada, numero, codigo_empresa, "
                                  "data_emissao, data_entrada, valor_total"),
                   {num(m_nota), text(QStringLiteral("DEV%1").arg(b)), num(m_r.chance(85) ? 1 : 2),
                    date(entrada.addDays(-1)), date(entrada), money(total)});
        m_w.insert(
            QStringLiteral("kavlo_ven.boletim_ocorrencia_dev"),
            QStringLiteral("id_boletim_ocorrencia_dev, codigo_cliente, sequencial_nota_entrada"),
            {num(b), num(m_r.between(1, m_clientes)), num(m_nota)});
        if (m_r.chance(40)) {
            const qint64 abatimento = m_r.between(1, total / 2);
            // The amount goes into a text column as a plain number in currency units: 123,456
            // cents becomes 1234.56.
            m_w.insert(
                QStringLiteral("kavlo_fin.instrucao_titulo"),
                QStringLiteral(
                    "codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, data, complemento"),
                {num(1), num(b), date(entrada.addDays(m_r.between(1, 20))),
                 text(QString::number(double(abatimento) / 100.0, 'f', 2))});
            // A quarter of the reductions are cancelled by an instruction 2 for the same amount.
            // It is dated 21 to 40 days after entry and the reduction 1 to 20, so the cancellation
            // is always the later one.
            if (m_r.chance(25))
                m_w.insert(QStringLiteral("kavlo_fin.instrucao_titulo"),
                           QStringLiteral("codigo_instrucao_cobranca, id_boletim_ocorrencia_dev, "
                                          "data, complemento"),
                           {num(2), num(b), date(entrada.addDays(m_r.between(21, 40))),
                            text(QString::number(double(abatimento) / 100.0, 'f', 2))});
        }
        if (m_r.chance(30)) { // offset against an invoice payment
            ++faturas;
            // Goes on from the transactions payables() numbered. The same key in the last two rows
            // of this block joins the return's invoice to the payment.
            ++m_transacao;
            m_w.insert(QStringLiteral("kavlo_fin.pagamento_fatura"),
                       QStringLiteral("id_pagamento_fatura, data, valor_bruto"),
                       {num(faturas), date(entrada.addDays(m_r.between(5, 50))),
                        money(m_r.between(1, total / 2))});
            m_w.insert(QStringLiteral("kavlo_fin.transacao_receber_pagar"),
                       QStringLiteral("id_transacao_pagamento, sequencial_nota_entrada"),
                       {num(m_transacao), num(m_nota)});
            m_w.insert(QStringLiteral("kavlo_fin.transacao_pagar_efetuada"),
                       QStringLiteral("id_transacao_pagamento, id_pagamento_fatura"),
                       {num(m_transacao), num(faturas)});
        }
        if (m_r.chance(30)) { // reimbursed through a payable instalment
            // Above the keys 1 to m_n that payables() used, so the two sets do not clash.
            const int titulo = m_n + b;
            const qint64 v = m_r.between(1, total / 3);
            m_w.insert(QStringLiteral("kavlo_fin.titulo_pagar"), titulosPagarColumns(),
                       {num(titulo), text(QStringLiteral("PD%1").arg(b)), text(QStringLiteral("V")),
                        num(1), num(1), null(), null(), null(), date(entrada),
                        date(entrada.addDays(28)), null(), money(v), null(), num(1), real(1, 6)});
            m_w.insert(
                QStringLiteral("kavlo_mat.vencimentos_nota"),
                QStringLiteral("sequencial_nota_entrada, sequencial_titulo_pagar, valor_pago"),
                {num(m_nota), num(titulo), money(v)});
            m_w.insert(
                QStringLiteral("kavlo_fin.pagamento_titulo"),
                QStringLiteral("sequencial_titulo_pagar, data, valor, valor_bruto"),
                {num(titulo), date(entrada.addDays(m_r.between(5, 40))), money(v), money(v)});
        }
    }
}

// The classification and the warehouses come first, since the material loop refers to them. Each
// material then gets its products, the warehouses that hold it with their movements, and a cost
// history for each company, even when no warehouse holds it.
void BookGenerator::stock()
{
    // Stock: families, groups, materials, products, warehouses and their movements.
    for (int f = 1; f <= 3; ++f)
        m_w.insert(QStringLiteral("kavlo_mat.familia"), QStringLiteral("codigo_familia, descricao"),
                   {num(f), text(QStringLiteral("FAMÍLIA %1").arg(f))});
    // (g - 1) / 2 puts two groups in each family: 1 and 2 in family 1, 3 and 4 in family 2, 5 and
    // 6 in family 3.
    for (int g = 1; g <= 6; ++g)
        m_w.insert(QStringLiteral("kavlo_mat.grupo"),
                   QStringLiteral("codigo_grupo, codigo_familia, descricao"),
                   {num(g), num(1 + (g - 1) / 2), text(QStringLiteral("GRUPO %1").arg(g))});
    // Warehouses are active with 1, as the warehouse pick asks for them.
    const QList<std::tuple<int, const char *, int, int>> almoxarifados = {
        {1, "ALMOXARIFADO CENTRAL", 1, 1},
        {2, "ALMOXARIFADO MANUTENÇÃO", 1, 1},
        {4, "DEPÓSITO DE PRODUTOS ACABADOS", 1, 1},
        {5, "DEPÓSITO DE TERCEIROS", 2, 0},
        {8, "DEPÓSITO FILIAL SUL", 2, 1},
        {9, "ALMOXARIFADO SERVIÇOS", 3, 1},
        {12, "ALMOXARIFADO OBRAS", 3, 1}};
    // The codes have gaps, so they are taken from the list; the material loop walks the same list
    // instead of drawing from a range.
    for (const auto &[codigo, nome, emp, ativo] : almoxarifados)
        m_w.insert(QStringLiteral("kavlo_mat.almoxarifado"),
                   QStringLiteral("codigo_almoxarifado, nome, codigo_empresa, ativo"),
                   {num(codigo), text(QString::fromUtf8(nome)), num(emp), num(ativo)});
    // 10,000 titles give 500 materials; 20 is the least.
    const int materiais = std::max(20, m_n / 20);
    int produto = 0;
    for (int mat = 1; mat <= materiais; ++mat) {
        const int grupo = int(m_r.between(1, 6));
        // The first formula is the one used for the groups. The other gives 2, 3, 1, 2, 3, 1 for
        // groups 1 to 6, so it differs from the group's own family for 1, 2, 3 and 6, while 4 and
        // 5 still match.
        const int familia =
            m_r.chance(95) ? 1 + (grupo - 1) / 2 : 1 + grupo % 3; // a few mismatched
        // 85 in 100 get aplicacao_direta 0, 10 get 1 and 5 get NULL.
        const qint64 ad = m_r.between(1, 100);
        m_w.insert(
            QStringLiteral("kavlo_mat.material"),
            QStringLiteral(
                "codigo_material, descricao, codigo_familia, codigo_grupo, aplicacao_direta"),
            {num(mat), text(QStringLiteral("MATERIAL %1").arg(mat, 5, 10, QLatin1Char('0'))),
             num(familia), num(grupo),
             ad <= 85   ? num(0)
             : ad <= 95 ? num(1)
                        : null()});
        if (m_r.chance(85)) {
            // One in twenty of these materials has two products. In the braced list below
            // ++produto is evaluated before the name is built, so key and name carry the same
            // number.
            const int produtos = m_r.chance(5) ? 2 : 1;
            for (int p = 0; p < produtos; ++p)
                m_w.insert(
                    QStringLiteral("kavlo_ven.produto"),
                    QStringLiteral("codigo_produto, codigo_material, descricao"),
                    {num(++produto), num(mat), text(QStringLiteral("PRODUTO %1").arg(produto))});
        }
        // May stay empty, and then the material has no stock rows or stock movements.
        QList<int> onde;
        for (const auto &[codigo, nome, emp, ativo] : almoxarifados) {
            // Warehouses 4 and 8 are chosen half the time, the others, the inactive 5 included, in
            // 30 cases of 100.
            if (m_r.chance(codigo == 4 || codigo == 8 ? 50 : 30))
                onde << codigo;
        }
        for (int alm : onde) {
            m_w.insert(QStringLiteral("kavlo_mat.estoque"),
                       QStringLiteral("codigo_material, codigo_almoxarifado"),
                       {num(mat), num(alm)});
            // Quantities run from -20.0 to 150.0 in tenths and are drawn independently, so a
            // running balance can be negative.
            const int movimentos = int(m_r.between(1, 4));
            for (int k = 0; k < movimentos; ++k)
                m_w.insert(QStringLiteral("kavlo_mat.movimento_estoque"),
                           QStringLiteral("codigo_material, codigo_almoxarifado, data, quantidade"),
                           {num(mat), num(alm), date(m_r.dateBetween(historyStart, yearEnd)),
                            real(double(m_r.between(-200, 1500)) / 10.0, 4)});
        }
        // Quarterly costs from July 2025 to October 2026 make 6 rows per company and 18 per
        // material, between 1.50 and 900.00.
        for (int emp = 1; emp <= 3; ++emp) {
            for (QDate d = historyStart; d <= yearEnd; d = d.addMonths(3))
                m_w.insert(QStringLiteral("kavlo_mat.custo_medio_material"),
                           QStringLiteral("codigo_material, codigo_empresa, data, custo"),
                           {num(mat), num(emp), date(d),
                            real(double(m_r.between(150, 90'000)) / 100.0, 6)});
        }
    }
}

} // namespace

// Writes the whole book in one transaction, so a failure while filling it leaves nothing behind.
// The tables must exist beforehand, nothing already in them is removed, and most keys are numbered
// from 1 again on each call.
GeneratorStats generateSuiteData(QSqlDatabase &db, db::Dialect dialect,
                                 const GeneratorOptions &options)
{
    BookGenerator book(db, dialect, options);
    if (!db.transaction())
        throw DatabaseError(db.lastError().databaseText());
    try {
        book.run();
        // Comes after run(), because the updates need the company rows in the database. Company 1
        // gets a logo with the header, company 2 one without and company 3 none, so a reader of
        // the column meets all three cases.
        if (options.withLogos) {
            const QString update = QStringLiteral(
                "UPDATE kavlo_fis.empresa SET logotipo = ? WHERE codigo_empresa = ?");
            book.writer().blob(update, logo(QColor(0, 70, 140), QStringLiteral("KD"), true), 1);
            book.writer().blob(update, logo(QColor(150, 40, 30), QStringLiteral("KC"), false), 2);
        }
    } catch (...) {
        // Everything is caught so that no exception leaves the transaction open; the bare throw
        // then passes the same exception on with its type.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw DatabaseError(db.lastError().databaseText());
    // Without statistics the planners guess join orders, and SQLite's guess for the balance
    // sheet is quadratic: a freshly filled book must be analysed like any real one. PostgreSQL
    // reads a covering index alone only where its visibility map says the rows are visible to
    // all, which autovacuum would set at some later time: vacuumed now, as a settled book is.
    QSqlQuery analyze(db);
    // Must follow the commit, as PostgreSQL refuses VACUUM inside a transaction block. A failure
    // here throws although the book is already stored.
    if (!analyze.exec(dialect == db::Dialect::PostgreSql ? QStringLiteral("VACUUM ANALYZE")
                                                         : QStringLiteral("ANALYZE")))
        throw DatabaseError(analyze.lastError().databaseText());
    return book.stats();
}

} // namespace kavlo::suite
