/*
 * Tests the Decimal amount type: parsing typed text, its exact, shown and receipt forms, checked
 * arithmetic, reading from QVariant and double, and round trips through both engines' columns. As
 * the rows and the Oracle script show, a Decimal keeps six decimals rounded half away from zero,
 * within 2^63-1 millionths either way. An overflow appears as an empty std::optional and carries
 * through a whole chain of operations. arithmeticAgreesWithPythonDecimal pipes 5000 random pairs
 * into /usr/bin/python3 running Oracle and compares each output line with the same seven values
 * computed by Decimal. randomNumber and randomStorable supply the random inputs, and toString lets
 * QCOMPARE print Decimals.
 */
#include "common/testdb.h"
#include "common/testregistry.h"
#include "data/decimal.h"
#include "data/query.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// How QCOMPARE shows a Decimal.
static char *toString(const Decimal &value)
{
    // QTest finds this overload by argument type. The exact form shows every kept decimal with no
    // rounding, so a failed comparison shows the full values.
    return QTest::toString(value.toExactString());
}

namespace {

// Python's decimal module as the independent arithmetic: for each line "a b" it answers the exact values of a
// and b, a+b, a-b, a*b (each rounded half away from zero to six places), the shortest form and the receipt
// form of a, or "overflow" where a value leaves the range of 2^63-1 millionths.
const char Oracle[] = R"(
import sys
from decimal import Decimal, getcontext, localcontext, ROUND_HALF_UP
getcontext().prec = 300
UNIT = Decimal('0.000001')
LIMIT = Decimal(2**63 - 1) * UNIT

def fix(x):
    if x is None:
        return None
    r = x.quantize(UNIT, rounding=ROUND_HALF_UP)
    return None if abs(r) > LIMIT else r

def plain(x):
    if x is None:
        return 'overflow'
    if x == 0:
        return '0'
    t = format(x, 'f')
    return t.rstrip('0').rstrip('.') if '.' in t else t

def shown(x):
    if x is None:
        return 'overflow'
    with localcontext() as c:
        c.prec = 15
        c.rounding = ROUND_HALF_UP
        return plain(+x)

def receipt(x):
    if x is None:
        return 'overflow'
    r = x.quantize(Decimal('0.01'), rounding=ROUND_HALF_UP)
    whole, cents = format(abs(r), 'f').split('.')
    t = whole.rjust(2, '0') + '.' + cents
    return '-' + t if r < 0 else t

def both(f, a, b):
    return None if a is None or b is None else fix(f(a, b))

for line in sys.stdin:
    a_text, b_text = line.split()
    a, b = fix(Decimal(a_text)), fix(Decimal(b_text))
    print(plain(a), plain(b), plain(both(lambda x, y: x + y, a, b)), plain(both(lambda x, y: x - y, a, b)),
          plain(both(lambda x, y: x * y, a, b)), shown(a), receipt(a))
)";

QString orNothing(const std::optional<Decimal> &value)
{
    // Uses the word Oracle prints for a missing value, so overflows compare as plain text.
    return value ? value->toExactString() : QStringLiteral("overflow");
}

// A decimal text as an operator might type it: mostly small, with up to nine decimals (beyond the six kept), now
// and then a sign, an exponent, or a size at the edge of the range.
QString randomNumber(QRandomGenerator &random)
{
    // One number in ten gets 12 to 14 whole digits, at or past the 13 that fit in the range. The
    // rest get 0 to 7.
    const int wholeDigits = random.bounded(100) < 10 ? 12 + random.bounded(3) : random.bounded(8);
    // Up to nine decimals, so as many as three digits beyond the six kept take part in rounding.
    const int decimals = random.bounded(10);
    QString text;
    // About three in ten get a minus sign and one in ten an explicit plus.
    const int sign = random.bounded(10);
    if (sign < 3)
        text += QLatin1Char('-');
    else if (sign == 3)
        text += QLatin1Char('+');
    for (int i = 0; i < wholeDigits; ++i)
        text += QChar(u'0' + random.bounded(10));
    // A number with no whole digits always gets a point and at least one decimal, so the text is
    // never empty or a bare sign. For example, zero whole digits and zero decimals gives ".7".
    if (decimals > 0 || wholeDigits == 0) {
        text += QLatin1Char('.');
        for (int i = 0; i < std::max(decimals, 1); ++i)
            text += QChar(u'0' + random.bounded(10));
    }
    // One in ten gets an exponent from -8 to 8, which moves digits across the sixth decimal or
    // toward the edge of the range.
    if (random.bounded(10) == 0)
        text += QStringLiteral("e%1").arg(random.bounded(-8, 9));
    return text;
}

// Values that SQLite's numeric columns (eight-byte floating point) keep exactly: up to 15 significant digits.
Decimal randomStorable(QRandomGenerator &random)
{
    // Draws 1 to 10^15-1 millionths, then divides by a power of ten so that some values have fewer
    // decimals. For example, 123456789012345 / 1000 gives 123456789012 millionths, which is
    // 123456.789012.
    const qint64 digits = random.bounded(Q_INT64_C(1), Q_INT64_C(1000000000000000));
    const qint64 scale = QList<qint64>{1, 10, 100, 1000, 1000000, 1000000000}.at(random.bounded(6));
    const std::optional<Decimal> value = Decimal::fromMillionths(digits / scale * (random.bounded(2) ? 1 : -1));
    // Values this small sit far inside the range, so value_or only unwraps the optional.
    return value.value_or(Decimal());
}

} // namespace

// Exact amounts: parsing, the shortest and receipt forms, arithmetic against an independent decimal
// arithmetic, and the way through the columns of both engines.
class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // exact form; empty: refused
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("integer") << "12"
                                 << "12" << false;
        QTest::newRow("blanks around") << " 7 "
                                       << "7" << false;
        QTest::newRow("trailing zeros") << "1500.500"
                                        << "1500.5" << false;
        QTest::newRow("plus sign") << "+5"
                                   << "5" << false;
        QTest::newRow("point last") << "5."
                                    << "5" << false;
        QTest::newRow("point first") << ".5"
                                     << "0.5" << false;
        QTest::newRow("exponent") << "1.5E-2"
                                  << "0.015" << false;
        QTest::newRow("large exponent") << "2e12"
                                        << "2000000000000" << false;
        // Half a millionth rounds away from zero for both signs.
        QTest::newRow("seventh decimal rounds up") << "0.0000005"
                                                   << "0.000001" << false;
        QTest::newRow("negative rounds away from zero") << "-0.0000005"
                                                        << "-0.000001" << false;
        QTest::newRow("below half") << "0.00000049999"
                                    << "0" << false;
        QTest::newRow("no minus zero") << "-0.0000004"
                                       << "0" << false;
        QTest::newRow("minus zero") << "-0"
                                    << "0" << false;
        // An exponent far beyond any integer type must give zero rather than fail.
        QTest::newRow("tiny exponent") << "1e-999999999999999999999"
                                       << "0" << false;
        QTest::newRow("largest") << "9223372036854.775807"
                                 << "9223372036854.775807" << false;
        QTest::newRow("smallest") << "-9223372036854.775807"
                                  << "-9223372036854.775807" << false;
        // A seventh decimal of 4 rounds down and stays in range, while the same figure ending in 5
        // rounds one millionth past the largest value.
        QTest::newRow("rounds into the largest") << "9223372036854.7758074"
                                                 << "9223372036854.775807" << false;
        QTest::newRow("one past the largest") << "9223372036854.775808"
                                              << "" << true;
        QTest::newRow("one past the smallest") << "-9223372036854.775808"
                                               << "" << true;
        QTest::newRow("rounds out of range") << "9223372036854.7758075"
                                             << "" << true;
        QTest::newRow("huge exponent") << "1e99999999999999999999"
                                       << "" << true;
        QTest::newRow("many digits") << "123456789012345678901234567890"
                                     << "" << true;
        // Every refused text gives no value and leaves tooLarge false. The list includes
        // full-width and Arabic-Indic digits, which are not accepted.
        for (const char *text : {"", "   ", "-", ".", "+.", "e5", "1e", "1..2", "--1", "1,500", "12a", "0x10", "inf",
                                 "nan", "1 2", "１２", "٣"})
            QTest::addRow("refused: '%s'", text) << QString::fromUtf8(text) << "" << false;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(bool, outOfRange);
        // tooLarge starts at the opposite of the expected value, so a parse that never writes it
        // is caught.
        bool tooLarge = !outOfRange;
        const std::optional<Decimal> value = Decimal::parse(text, &tooLarge);
        QCOMPARE(value ? value->toExactString() : QString(), expected);
        QCOMPARE(tooLarge, outOfRange);
    }

    void shownAndReceiptForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("receipt");
        QTest::newRow("zero") << "0"
                              << "0"
                              << "00.00";
        // The receipt form pads the whole part to at least two digits, as in 00.00 and 03.50, and
        // leaves longer whole parts unchanged.
        QTest::newRow("whole") << "1500"
                               << "1500"
                               << "1500.00";
        QTest::newRow("one digit") << "3.5"
                                   << "3.5"
                                   << "03.50";
        // The receipt form rounds to cents half up, while the shown form keeps every stored
        // decimal.
        QTest::newRow("cents round half up") << "2.345"
                                             << "2.345"
                                             << "02.35";
        QTest::newRow("negative") << "-12.5"
                                  << "-12.5"
                                  << "-12.50";
        // -0.005 rounds away from zero to -00.01, while -0.004 rounds to zero and loses its sign.
        QTest::newRow("negative rounds away") << "-0.005"
                                              << "-0.005"
                                              << "-00.01";
        QTest::newRow("negative to zero") << "-0.004"
                                          << "-0.004"
                                          << "00.00";
        QTest::newRow("no exponent when small") << "0.00001"
                                                << "0.00001"
                                                << "00.00";
        QTest::newRow("fifteen digits kept") << "123456789.123456"
                                             << "123456789.123456"
                                             << "123456789.12";
        // The shown form keeps 15 significant digits, so 1234567890.123456 with 16 digits becomes
        // 1234567890.12346.
        QTest::newRow("sixteen rounded") << "1234567890.123456"
                                         << "1234567890.12346"
                                         << "1234567890.12";
        // Rounding to 15 digits carries into an extra whole digit.
        QTest::newRow("rounding carries") << "9999999999.999999"
                                          << "10000000000"
                                          << "10000000000.00";
        QTest::newRow("largest") << "9223372036854.775807"
                                 << "9223372036854.78"
                                 << "9223372036854.78";
    }

    void shownAndReceiptForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(QString, receipt);
        const std::optional<Decimal> value = Decimal::parse(text);
        QVERIFY(value);
        QCOMPARE(value->toString(), shown);
        QCOMPARE(value->toReceiptString(), receipt);
    }

    void sumsStayExact()
    {
        const Decimal tenth = *Decimal::parse("0.1");
        // 0.1 + 0.2 equals exactly 0.3, which doubles cannot give. The sum is an optional,
        // compared with the optional that parse returns.
        QCOMPARE(tenth + *Decimal::parse("0.2"), Decimal::parse("0.3"));
        // total is an optional so that + with an optional on the left is exercised, the form a
        // chain uses. A thousand additions of 0.01 must give exactly 10.
        std::optional<Decimal> total = Decimal();
        for (int i = 0; i < 1000; ++i)
            total = total + *Decimal::parse("0.01");
        QCOMPARE(total, std::optional<Decimal>(Decimal(10)));
        // An overflow anywhere in a chain reaches its end.
        const Decimal large = *Decimal::parse("9000000000000");
        // 9000000000000 doubled is past the largest amount of about 9.22e12, so the result stays
        // empty even after the subtraction.
        QVERIFY(!(large + large - large));
        QVERIFY(!(large * Decimal(2) + Decimal(0)));
        QCOMPARE(-large, *Decimal::parse("-9000000000000"));
        QVERIFY(Decimal(-1) < Decimal() && Decimal() < tenth);
    }

    void arithmeticAgreesWithPythonDecimal()
    {
        // A fixed seed gives the same 5000 cases on every run, so a failure can be repeated.
        QRandomGenerator random(20240607);
        QList<QPair<QString, QString>> cases;
        QByteArray input;
        for (int i = 0; i < 5000; ++i) {
            cases.append({randomNumber(random), randomNumber(random)});
            input += (cases.last().first + QLatin1Char(' ') + cases.last().second + QLatin1Char('\n')).toLatin1();
        }
        QProcess python;
        // The script goes in through -c and the pairs through stdin. Closing the write channel
        // ends Python's read loop.
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(Oracle)});
        QVERIFY2(python.waitForStarted(10000), "/usr/bin/python3 did not start");
        python.write(input);
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(120000));
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList answers = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Each output line ends with a newline, so the split yields one more entry than there are
        // cases.
        QVERIFY(answers.size() > cases.size());

        int overflows = 0;
        for (int i = 0; i < cases.size(); ++i) {
            const std::optional<Decimal> a = Decimal::parse(cases.at(i).first);
            const std::optional<Decimal> b = Decimal::parse(cases.at(i).second);
            const QStringList mine = {orNothing(a),
                                      orNothing(b),
                                      orNothing(a + b),
                                      orNothing(a - b),
                                      orNothing(a * b),
                                      a ? a->toString() : QStringLiteral("overflow"),
                                      a ? a->toReceiptString() : QStringLiteral("overflow")};
            // Counts the pairs whose product is empty, either because it overflowed or because an
            // operand was out of range.
            overflows += a * b ? 0 : 1;
            // The input pair is appended to both sides, so a failure report shows which pair went
            // wrong.
            QCOMPARE(mine.join(QLatin1Char(' ')) + QStringLiteral("  <- ") + cases.at(i).first + QLatin1Char(' ') +
                         cases.at(i).second,
                     answers.at(i) + QStringLiteral("  <- ") + cases.at(i).first + QLatin1Char(' ') +
                         cases.at(i).second);
        }
        // The cases reach both sides of the range.
        QVERIFY(overflows > 100 && overflows < cases.size() / 2);
    }

    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected"); // empty: not read (ok false, value 0)
        QTest::newRow("numeric text") << QVariant(QStringLiteral("123.4500")) << "123.45";
        QTest::newRow("negative numeric text") << QVariant(QStringLiteral("-0.000001")) << "-0.000001";
        QTest::newRow("double 0.1") << QVariant(0.1) << "0.1";
        // A double is read by its shortest text, so 0.1+0.2, whose shortest text is
        // 0.30000000000000004, reads as 0.3 once rounded to six decimals.
        QTest::newRow("double sum 0.1+0.2") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("double with sixteen digits") << QVariant(1234567890.123456) << "1234567890.123456";
        QTest::newRow("double below a millionth") << QVariant(4e-7) << "0";
        QTest::newRow("integer") << QVariant(qlonglong(42)) << "42";
        QTest::newRow("int") << QVariant(-3) << "-3";
        // A null or invalid variant reads as zero with ok set to true.
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << "0";
        QTest::newRow("invalid") << QVariant() << "0";
        // 10^13 whole units is past the largest amount.
        QTest::newRow("integer out of range") << QVariant(qlonglong(10000000000000)) << "";
        QTest::newRow("double out of range") << QVariant(1e300) << "";
        QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << "";
        QTest::newRow("NaN text") << QVariant(QStringLiteral("NaN")) << "";
        // A variant of an unrelated type is not read: ok is false and the value is zero.
        QTest::newRow("a date") << QVariant(QDate(2024, 1, 1)) << "";
    }

    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        bool ok = false;
        const Decimal read = Decimal::fromVariant(value, &ok);
        QCOMPARE(ok, !expected.isEmpty());
        QCOMPARE(read.toExactString(), ok ? expected : QStringLiteral("0"));
    }

    // Counted on the text as typed, before six decimals are kept, so that a long figure is never judged by its
    // rounded value.
    void significantDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("digits");
        QTest::newRow("zero") << "0.000" << 0;
        QTest::newRow("leading and trailing zeros") << "-0.0120" << 2;
        QTest::newRow("zeros of the integer") << "9000000000000" << 1;
        QTest::newRow("fifteen") << "1234567890.12345" << 15;
        // Digits are counted on the typed text, so the digits past the sixth decimal still count.
        QTest::newRow("sixteen beyond the sixth decimal") << "1200.123456789012" << 16;
        QTest::newRow("rounding would hide them") << "0.1234567890123456" << 16;
        QTest::newRow("nineteen") << " 1234567890123.456789 " << 19;
        // 1.25e3 has three significant digits, 1, 2 and 5. The exponent adds none.
        QTest::newRow("an exponent moves the point only") << "1.25e3" << 3;
        QTest::newRow("no number") << "12a" << 0;
    }
    void significantDigits()
    {
        QFETCH(QString, text);
        QFETCH(int, digits);
        QCOMPARE(Decimal::significantDigits(text), digits);
    }

    // A double SQLite hands back reads as the number of its shortest text, whether the quick way finds it or not.
    void fromDoubleReadsTheShortestText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected"); // empty: nothing
        QTest::newRow("a tenth") << 0.1 << "0.1";
        QTest::newRow("a sum of doubles") << 0.1 + 0.2 << "0.3";
        QTest::newRow("a cent below a billion") << 999999999.99 << "999999999.99";
        QTest::newRow("a millionth below a billion") << -999999999.999999 << "-999999999.999999";
        QTest::newRow("above a billion") << 1234567890.25 << "1234567890.25";
        // The shortest text 0.1234565 has a 5 in the seventh decimal, so it rounds half away from
        // zero to 0.123457, whatever the double's binary value.
        QTest::newRow("seven decimals round half away") << 0.1234565 << "0.123457";
        QTest::newRow("half a millionth") << 5e-7 << "0.000001";
        QTest::newRow("negative zero") << -0.0 << "0";
        // The shortest text of the nearest double to this figure is still within range.
        QTest::newRow("near the largest amount") << 9223372036854.775 << "9223372036854.775";
        QTest::newRow("beyond the amounts") << 1e13 << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void fromDoubleReadsTheShortestText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        const std::optional<Decimal> read = Decimal::fromDouble(value);
        QCOMPARE(read.has_value(), !expected.isEmpty());
        if (read)
            QCOMPARE(read->toExactString(), expected);
    }

    void storedDoublesReadBackExactly()
    {
        QRandomGenerator random(23);
        for (int i = 0; i < 20000; ++i) {
            // Each value is turned into text, parsed into a double as SQLite would hold it, and
            // must read back unchanged.
            const Decimal value = randomStorable(random);
            const std::optional<Decimal> read = Decimal::fromDouble(value.toExactString().toDouble());
            QVERIFY(read);
            QCOMPARE(*read, value);
        }
    }

    // The figures every engine keeps exactly: at most 15 digits from the first to the last that is not zero.
    void keptExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("a cent") << "0.01" << true;
        QTest::newRow("fifteen digits") << "123456789.012345" << true;
        QTest::newRow("fifteen digits, negative") << "-1234567890123.45" << true;
        QTest::newRow("sixteen digits") << "1234567890.123456" << false;
        QTest::newRow("nineteen digits") << "1234567890123.456789" << false;
        QTest::newRow("trailing zeros of the integer count for nothing") << "9000000000000" << true;
        QTest::newRow("a millionth beside a trillion") << "1000000000000.000001" << false;
        // The largest amount has 19 significant digits.
        QTest::newRow("the largest amount") << "9223372036854.775807" << false;
    }
    void keptExactly()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        const std::optional<Decimal> value = Decimal::parse(text);
        QVERIFY(value);
        QCOMPARE(value->isKeptExactly(), kept);
    }

    // What is bound comes back unchanged: on PostgreSQL any value, on SQLite (whose numeric columns keep a
    // double) any value of up to 15 significant digits.
    void roundTripThroughColumns_data() { testdb::addEngineRows(); }
    void roundTripThroughColumns()
    {
        LANTING_FETCH_ENGINE(engine);
        testdb::ScratchDatabase scratch(engine);
        const QSqlDatabase db = scratch.open(QStringLiteral("decimals"));
        QVERIFY(db.isOpen());
        QList<Decimal> values = {*Decimal::parse("0.1"), *Decimal::parse("-0.000001"), *Decimal::parse("0.3"),
                                 *Decimal::parse("999999999.999999"), *Decimal::parse("123456789012345")};
        if (engine == Engine::Postgres)
            values << *Decimal::parse("9223372036854.775807") << *Decimal::parse("-9223372036854.775807")
                   << *Decimal::parse("1234567890123.456789");
        QRandomGenerator random(7);
        for (int i = 0; i < 300; ++i)
            values << (engine == Engine::Postgres ? Decimal::parse(randomNumber(random)).value_or(Decimal())
                                                  : randomStorable(random));
        {
            // All inserts go in one transaction, which is committed before anything is read back.
            Transaction transaction(db);
            for (int i = 0; i < values.size(); ++i)
                QVERIFY(execute(
                    db, QStringLiteral("insert into zf_cwb(sm,je) values(:sm,:je)"),
                    {{QStringLiteral("sm"), QString::number(i)}, {QStringLiteral("je"), values.at(i).toVariant()}}));
            QVERIFY(transaction.commit());
        }
        // Ordering by iid follows insert order, so row i pairs with values[i].
        Query query(db, QStringLiteral("select sm, je from zf_cwb order by iid"));
        QVERIFY(query.exec());
        int row = 0;
        for (; query.next(); ++row) {
            bool ok = false;
            QCOMPARE(Decimal::fromVariant(query.value(QStringLiteral("je")), &ok), values.at(row));
            QVERIFY(ok);
        }
        QCOMPARE(row, values.size());

        // A thousand cents summed by the database read back as exactly ten.
        QVERIFY(execute(db, QStringLiteral("delete from zf_cwb")));
        for (int i = 0; i < 1000; ++i)
            QVERIFY(execute(db, QStringLiteral("insert into zf_cwb(je) values(:je)"),
                            {{QStringLiteral("je"), Decimal::parse("0.01")->toVariant()}}));
        // Called without an ok pointer, fromVariant returns zero for anything it cannot read, so a
        // wrong sum also fails this comparison.
        QCOMPARE(Decimal::fromVariant(scalar(db, QStringLiteral("select sum(je) from zf_cwb"))), Decimal(10));
    }
};

LANTING_TEST(TestDecimal)
#include "tst_decimal.moc"
