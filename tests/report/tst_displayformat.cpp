// The display format interpreter, with the separators of different locales.

#include "platform/decimal/decimalvariant.h"
#include "platform/report/displayformat.h"

#include <QTest>

using kavlo::report::DisplayFormat;

// Qt Test runs the private slots in order. A slot ending in _data fills a table, and the slot of
// the same name without the ending is then run once for each row of it.
class TestDisplayFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // A pattern holds up to three sections, for positive, negative and zero. Its comma and
        // point mark places; the characters printed for them come from the locale, so one pattern
        // gives 1,234.56 in C and 1.234,56 in pt_BR.
        const QString amount = QStringLiteral("#,0.00;(#,0.00)");
        auto row = [](const char *name, const QString &pattern, double value, const char *locale,
                      const char *expected) {
            QTest::newRow(name) << pattern << value << QString::fromLatin1(locale)
                                << QString::fromUtf8(expected);
        };
        row("positive", amount, 1234.56, "C", "1,234.56");
        row("negative in parentheses", amount, -1234.56, "C", "(1,234.56)");
        row("brazilian negative", amount, -1234.56, "pt_BR", "(1.234,56)");
        row("brazilian millions", amount, 1234567.891, "pt_BR", "1.234.567,89");
        row("zero", amount, 0, "pt_BR", "0,00");
        // The section is chosen by the rounded amount: -0.004 becomes 0.00 at two decimals, so the
        // negative section and its parentheses are not used.
        row("negative rounding to zero has no parentheses", amount, -0.004, "C", "0.00");
        row("below one keeps the zero", amount, -0.5, "C", "(0.50)");
        row("rounds half up as written", amount, 0.125, "C", "0.13");
        // Rounding 999.995 carries into a fourth integer digit, so the grouping has to follow the
        // rounding.
        row("rounding carries", amount, 999.995, "C", "1,000.00");
        row("exactly a thousand", amount, 1000, "C", "1,000.00");
        row("no grouping without comma", QStringLiteral("0.00"), 1234.5, "C", "1234.50");
        row("single section negative gets minus", QStringLiteral("#,0.00"), -3, "C", "-3.00");
        // An empty second section falls back to the first with a minus, while the third replaces
        // the whole output for zero.
        row("empty negative section uses minus", QStringLiteral("0.0;;\"nada\""), -2, "C", "-2.0");
        row("zero section", QStringLiteral("0.0;;\"nada\""), 0, "C", "nada");
        row("optional decimals", QStringLiteral("0.##"), 1.5, "C", "1.5");
        // With both optional decimals gone the decimal point goes too.
        row("optional decimals dropped", QStringLiteral("0.##"), 2, "C", "2");
        row("no integer digit", QStringLiteral("#.00"), 0.5, "C", ".50");
        row("padded", QStringLiteral("000"), 7, "C", "007");
        row("no decimals", QStringLiteral("#,0"), 1234567.4, "pt_BR", "1.234.567");
        row("prefix and suffix", QStringLiteral("R$ #,0.00 \"un\""), 12, "pt_BR", "R$ 12,00 un");
    }
    void numbers()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QString error;
        const auto format = DisplayFormat::parse(pattern, &error);
        QVERIFY2(format, qPrintable(error));
        QCOMPARE(format->kind(), DisplayFormat::Kind::Number);
        QCOMPARE(format->format(value, QLocale(locale)), expected);
    }

    // Amounts carried as decimals print every digit they hold, beyond what a double keeps.
    void exactAmounts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        auto exact = [](const char *text) {
            return kavlo::decimalVariant(*kavlo::Decimal::parse(text));
        };
        // Near 10^14 doubles are 1/64 apart, so 99999999999999.99 would turn into
        // 99999999999999.984375 and print .98; the .99 survives because the digits stay decimal.
        QTest::newRow("sixteen digits") << exact("99999999999999.99") << "99,999,999,999,999.99";
        QTest::newRow("sixteen digits, negative")
            << exact("-99999999999999.99") << "(99,999,999,999,999.99)";
        // Above 2^53 a double cannot even hold the odd whole number 12345678901234567; here the
        // half cent is still there to be rounded up to .13.
        QTest::newRow("half a cent of a large amount")
            << exact("12345678901234567.125") << "12,345,678,901,234,567.13";
        QTest::newRow("numeric text") << QVariant(QStringLiteral("0.005")) << "0.01";
        QTest::newRow("negative below half a cent") << exact("-0.00499") << "0.00";
    }
    void exactAmounts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const auto format = DisplayFormat::parse(QStringLiteral("#,0.00;(#,0.00)"));
        QCOMPARE(format->format(value, QLocale::c()), expected);
    }

    void processLocale()
    {
        // A default-constructed QLocale is the current default. It is put back before the
        // comparison because a failing QCOMPARE returns at once and would leave pt_BR in force for
        // the tests that follow.
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        const auto format = DisplayFormat::parse(QStringLiteral("#,0.00;(#,0.00)"));
        // Without a locale argument, format() takes the default one.
        const QString text = format->format(-1234.56);
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("(1.234,56)"));
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("print date") << QStringLiteral("dd/mm/yyyy hh:nn") << QStringLiteral("pt_BR")
                                    << QStringLiteral("05/01/2026 14:07");
        // The slash stands for the locale's date separator, a point in de_DE.
        QTest::newRow("locale date separator")
            << QStringLiteral("dd/mm/yyyy hh:nn") << QStringLiteral("de_DE")
            << QStringLiteral("05.01.2026 14:07");
        QTest::newRow("short forms")
            << QStringLiteral("d/m/yy h:n") << QStringLiteral("C") << QStringLiteral("5/1/26 14:7");
        // The same mm that is the month after dd is the minutes after hh: 07 here, not 01.
        QTest::newRow("m after hour is minutes")
            << QStringLiteral("hh:mm:ss") << QStringLiteral("C") << QStringLiteral("14:07:09");
        QTest::newRow("quoted text") << QStringLiteral("yyyy 'às' hh") << QStringLiteral("C")
                                     << QStringLiteral("2026 às 14");
    }
    void dateTimes()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QString error;
        const auto format = DisplayFormat::parse(pattern, &error);
        QVERIFY2(format, qPrintable(error));
        QCOMPARE(format->kind(), DisplayFormat::Kind::DateTime);
        // Day, month, hour, minute and second all differ, so a mix-up of two of them shows, and
        // all but the hour have one digit, which tests the padding.
        const QDateTime when(QDate(2026, 1, 5), QTime(14, 7, 9));
        QCOMPARE(format->format(when, QLocale(locale)), expected);
    }

    void dateValuePrintsAtMidnight()
    {
        // A QDate carries no time; the time fields still print, as 00:00.
        const auto format = DisplayFormat::parse(QStringLiteral("dd/mm/yyyy hh:nn"));
        QCOMPARE(format->format(QDate(2026, 1, 5), QLocale::c()),
                 QStringLiteral("05/01/2026 00:00"));
    }

    void rejectsUnknownPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("scientific") << QStringLiteral("0.00E+00");
        QTest::newRow("unknown letter") << QStringLiteral("dd/mm/qq");
        QTest::newRow("plain word") << QStringLiteral("abc");
        QTest::newRow("unclosed quote") << QStringLiteral("0.00 \"un");
        QTest::newRow("four sections") << QStringLiteral("0;0;0;0");
        // Text may stand before or after the digits, as in "R$ #,0.00", but not between them.
        QTest::newRow("text inside the digits") << QStringLiteral("0x0");
        // Sections choose by sign, which a date does not have.
        QTest::newRow("sections on a date") << QStringLiteral("dd;mm");
    }
    void rejectsUnknownPatterns()
    {
        QFETCH(QString, pattern);
        QString error;
        // parse() returns nothing and must quote the whole pattern in its message.
        QVERIFY(!DisplayFormat::parse(pattern, &error));
        QVERIFY2(error.contains(pattern), qPrintable(error));
    }

    void plainValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << QStringLiteral("C") << QString();
        QTest::newRow("whole number has no decimals")
            << QVariant(9998.0) << QStringLiteral("pt_BR") << QStringLiteral("9998");
        QTest::newRow("fraction with locale point, no grouping")
            << QVariant(1234.5) << QStringLiteral("pt_BR") << QStringLiteral("1234,5");
        QTest::newRow("text") << QVariant(QStringLiteral("BANCOS")) << QStringLiteral("C")
                              << QStringLiteral("BANCOS");
        QTest::newRow("date") << QVariant(QDate(2026, 3, 9)) << QStringLiteral("pt_BR")
                              << QStringLiteral("09/03/2026");
    }
    void plainValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // A default-constructed DisplayFormat has no pattern and must print as plainText() does.
        QCOMPARE(DisplayFormat::plainText(value, QLocale(locale)), expected);
        QCOMPARE(DisplayFormat().format(value, QLocale(locale)), expected);
    }

    void nullPrintsNothing()
    {
        const auto format = DisplayFormat::parse(QStringLiteral("#,0.00;(#,0.00)"));
        QCOMPARE(format->format(QVariant()), QString());
        // A typed null converts to 0.0, so it must be recognised before the value is read as a
        // number, or it would print 0.00.
        QCOMPARE(format->format(QVariant(QMetaType(QMetaType::Double))), QString());
    }
};

QObject *createTestDisplayFormat()
{
    return new TestDisplayFormat;
}

#include "tst_displayformat.moc"
