// Amounts between doubles and decimals: the quick path agrees with the shortest text's value.
#include "platform/decimal/decimal.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

using kavlo::Decimal;

class TestDecimal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromDouble_data();
    void fromDouble();
    void sweepAgreesWithText();
    void toDoubleAgreesWithText_data();
    void toDoubleAgreesWithText();
    void sumsAndComparisons_data();
    void sumsAndComparisons();
};

namespace {

// The decimal of the shortest text that reads back as the double.
std::optional<Decimal> throughText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return std::nullopt;
    return Decimal::parse(std::string_view(buffer, std::size_t(result.ptr - buffer)));
}

} // namespace

void TestDecimal::fromDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("cents") << 18264066.37 << "18264066.37";
    QTest::newRow("a tenth") << 0.1 << "0.1";
    QTest::newRow("negative cents") << -5756.75 << "-5756.75";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("whole") << 30254.0 << "30254";
    QTest::newRow("six decimals") << 12.345678 << "12.345678";
    QTest::newRow("beyond the quick path") << 1.5e30 << "1500000000000000000000000000000";
    QTest::newRow("seventeen digits") << 0.30000000000000004 << "0.30000000000000004";
    QTest::newRow("tiny") << 5e-324 << QString::fromStdString(throughText(5e-324)->toString());
    QTest::newRow("largest exact integer") << 9007199254740993.0 << "9007199254740992";
}

void TestDecimal::fromDouble()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    const auto decimal = Decimal::fromDouble(value);
    QVERIFY(decimal);
    QCOMPARE(QString::fromStdString(decimal->toString()), expected);
}

void TestDecimal::sweepAgreesWithText()
{
    QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!Decimal::fromDouble(std::numeric_limits<double>::infinity()));
    QRandomGenerator random(23);
    for (int i = 0; i < 30'000; ++i) {
        // Amounts at the cent and at six decimals, and doubles of any bits.
        double value = 0;
        switch (i % 3) {
        case 0:
            value = double(qint64(random.generate64() % 100'000'000'000'000)) / 100.0;
            break;
        case 1:
            value = double(qint64(random.generate64() % 1'000'000'000'000)) / 1e6;
            break;
        default: {
            const quint64 bits = random.generate64();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value) || std::fabs(value) > 1e30 || std::fabs(value) < 1e-20)
                continue;
        }
        }
        if (i % 2)
            value = -value;
        const auto quick = Decimal::fromDouble(value);
        const auto text = throughText(value);
        if (!quick || !text || *quick != *text || quick->toDouble() != value)
            QFAIL(qPrintable(QString::number(value, 'g', 17)));
    }
}

void TestDecimal::toDoubleAgreesWithText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cents") << "18264066.37";
    QTest::newRow("half way in binary") << "9007199254740993";
    QTest::newRow("many decimals") << "0.1234567890123456789";
    QTest::newRow("negative") << "-24497.71";
    QTest::newRow("large") << "123456789012345678901234567890.5";
}

void TestDecimal::toDoubleAgreesWithText()
{
    QFETCH(QString, text);
    const auto decimal = Decimal::parse(text.toStdString());
    QVERIFY(decimal);
    QCOMPARE(decimal->toDouble(), std::strtod(decimal->toString().c_str(), nullptr));
}

void TestDecimal::sumsAndComparisons_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<int>("order"); // of a against b
    QTest::newRow("scales differ") << "12.3"
                                   << "4.56"
                                   << "16.86" << 1;
    QTest::newRow("trailing zeros") << "0.10"
                                    << "0.20"
                                    << "0.3" << -1;
    QTest::newRow("same value, other scale") << "1.50"
                                             << "1.5"
                                             << "3" << 0;
    QTest::newRow("cancelling") << "-5756.75"
                                << "5756.750"
                                << "0" << -1;
    QTest::newRow("past 64 bits") << "12345678901234567890123.40"
                                  << "0.6"
                                  << "12345678901234567890124" << 1;
    QTest::newRow("at the 64-bit edge") << "-922337203685477580.8"
                                        << "-0.2"
                                        << "-922337203685477581" << -1;
}

void TestDecimal::sumsAndComparisons()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(int, order);
    const Decimal x = *Decimal::parse(a.toStdString());
    const Decimal y = *Decimal::parse(b.toStdString());
    QCOMPARE(QString::fromStdString((x + y).toString()), sum);
    QCOMPARE(QString::fromStdString((y + x).toString()), sum);
    QCOMPARE(x < y, order < 0);
    QCOMPARE(x == y, order == 0);
    QCOMPARE(y<x, order> 0);
    QVERIFY(x + y - y == x);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
