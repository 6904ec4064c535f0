// The search dialog's statement pieces, pure functions of their arguments: tested once, with
// no database (the dialog's tests run each search on every backend).
#include "dialogs/SearchStatement.h"
#include "platform/db/dialect.h"

#include <QTest>

#include <stdexcept>

using namespace kavlo;

class TestSearchStatement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void predicateForms_data();
    void predicateForms();
    void filterLines_data();
    void filterLines();
};

void TestSearchStatement::predicateForms_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("bound");
    QTest::newRow("Contendo") << "Contendo"
                              << "  ab c "
                              << "LIKE :pesquisa_valor"
                              << "%ab c%";
    QTest::newRow("Iniciado") << "Iniciado"
                              << " ab"
                              << "LIKE :pesquisa_valor"
                              << "ab%";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "ab "
                                << "LIKE :pesquisa_valor"
                                << "%ab";
    QTest::newRow("Iniciado empty") << "Iniciado"
                                    << "   "
                                    << "LIKE :pesquisa_valor"
                                    << "%";
    for (const char *op : {"=", "<", "<=", ">", ">=", "<>"})
        QTest::newRow(op) << op << " 1' or 1=1 " << QStringLiteral("%1 :pesquisa_valor").arg(op)
                          << "1' or 1=1";
}

void TestSearchStatement::predicateForms()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, condition);
    QFETCH(QString, bound);
    const dialogs::Predicate predicate = dialogs::predicate(operador, valor);
    QCOMPARE(predicate.condition, condition);
    QCOMPARE(predicate.value, bound);
    // Only the operator list reaches the statement text.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             dialogs::predicate(QStringLiteral("= 1 OR 1 ="), valor));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dialogs::predicate(QString(), valor));
}

void TestSearchStatement::filterLines_data()
{
    using dialogs::ColumnKind;
    using dialogs::LetterCase;
    QTest::addColumn<db::Dialect>("dialect");
    QTest::addColumn<ColumnKind>("kind");
    QTest::addColumn<LetterCase>("letterCase");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("value");
    const auto oracle = db::Dialect::Oracle, postgres = db::Dialect::PostgreSql,
               sqlite = db::Dialect::Sqlite;
    const auto number = ColumnKind::Number, text = ColumnKind::Text, date = ColumnKind::Date,
               unknown = ColumnKind::Unknown;
    const auto upper = LetterCase::Upper, lower = LetterCase::Lower,
               identical = LetterCase::Identical;

    // Oracle converts by itself: the text stays as simple as the original's.
    QTest::newRow("oracle upper") << oracle << number << upper << "Iniciado"
                                  << "WHERE @UPPER(\"C\"\"d\") LIKE :pesquisa_valor@NO_ESCAPE"
                                  << "A_B%";
    QTest::newRow("oracle lower") << oracle << text << lower << "<"
                                  << "WHERE @LOWER(\"C\"\"d\") < :pesquisa_valor"
                                  << "a_b";
    QTest::newRow("oracle identical") << oracle << number << identical << ">="
                                      << "WHERE \"C\"\"d\" >= :pesquisa_valor"
                                      << "a_B";
    QTest::newRow("oracle identical like") << oracle << number << identical << "Finalizado"
                                           << "WHERE \"C\"\"d\" LIKE :pesquisa_valor@NO_ESCAPE"
                                           << "%a_B";
    // PostgreSQL: text for Upper, Lower and LIKE; the value read in the column's type.
    QTest::newRow("postgresql upper number")
        << postgres << number << upper << "Contendo"
        << "WHERE @UPPER(CAST(\"C\"\"d\" AS text)) LIKE :pesquisa_valor@NO_ESCAPE"
        << "%A_B%";
    QTest::newRow("postgresql lower text") << postgres << text << lower << "="
                                           << "WHERE @LOWER(\"C\"\"d\") = :pesquisa_valor"
                                           << "a_b";
    QTest::newRow("postgresql identical number")
        << postgres << number << identical << "<>"
        << "WHERE \"C\"\"d\" <> CAST(:pesquisa_valor AS numeric)"
        << "a_B";
    QTest::newRow("postgresql identical date") << postgres << date << identical << "<"
                                               << "WHERE \"C\"\"d\" < @TO_DATE(:pesquisa_valor)"
                                               << "a_B";
    QTest::newRow("postgresql identical unknown")
        << postgres << unknown << identical << ">"
        << "WHERE CAST(\"C\"\"d\" AS text) > :pesquisa_valor"
        << "a_B";
    QTest::newRow("postgresql identical like number")
        << postgres << number << identical << "Iniciado"
        << "WHERE CAST(\"C\"\"d\" AS text) LIKE :pesquisa_valor@NO_ESCAPE"
        << "a_B%";
    // SQLite: GLOB is its case-sensitive LIKE; the typed wildcards keep their meaning.
    QTest::newRow("sqlite identical like") << sqlite << text << identical << "Contendo"
                                           << "WHERE \"C\"\"d\" GLOB :pesquisa_valor@NO_ESCAPE"
                                           << "*a?B*";
    QTest::newRow("sqlite upper like") << sqlite << number << upper << "Contendo"
                                       << "WHERE @UPPER(\"C\"\"d\") LIKE :pesquisa_valor@NO_ESCAPE"
                                       << "%A_B%";
    QTest::newRow("sqlite identical number") << sqlite << number << identical << "="
                                             << "WHERE \"C\"\"d\" = :pesquisa_valor"
                                             << "a_B";
}

void TestSearchStatement::filterLines()
{
    QFETCH(db::Dialect, dialect);
    QFETCH(dialogs::ColumnKind, kind);
    QFETCH(dialogs::LetterCase, letterCase);
    QFETCH(QString, operador);
    QFETCH(QString, line);
    QFETCH(QString, value);
    const dialogs::SearchFilter filter = dialogs::searchFilter(
        QStringLiteral("C\"d"), kind, letterCase, operador, QStringLiteral(" a_B "), dialect);
    QCOMPARE(filter.line, line);
    QCOMPARE(filter.value, value);
}

QObject *createTestSearchStatement()
{
    return new TestSearchStatement;
}

#include "tst_searchstatement.moc"
