/*
 * Tests the parsing of card text bytes into an IdCard record and the check of an identity number.
 * The text is UTF-16LE and split into fields at fixed code unit positions. Only spaces and control
 * characters are trimmed as padding, and sex and nation codes are mapped to names. The number
 * check runs under a fixed test clock, so a birth date "after today" is judged against a known
 * day.
 */
#include "common/scriptedcardreader.h"
#include "common/testclock.h"
#include "common/testregistry.h"
#include "tenants/idcard.h"

#include <QSet>
#include <QtTest>

// The card text read into a card record, and the check of an identity number.
class TestIdCard : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives raw card bytes, whether parsing succeeds, and the expected name, sex, nation,
    // address and identity number.
    void parsesTheFixedFields_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("expected"); // name, sex, nation, address, identity number

        // Builds card bytes from the default fields after one change, so each row differs from the
        // standard card in one place.
        auto card = [](auto change) {
            CardTextFields fields;
            change(fields);
            return cardText(fields);
        };
        const QStringList standard = {"测试甲", "男", "汉族", "示例省示例市测试路1号", "99000020000229001X"};
        // Copies the standard expectations and replaces one entry, using the same order as the
        // columns.
        auto with = [&](int index, const QString &value) {
            QStringList list = standard;
            list[index] = value;
            return list;
        };

        QTest::newRow("whole card") << cardText() << true << standard;
        QTest::newRow("fifteen characters of name")
            << card([](CardTextFields &f) { f.name = QStringLiteral("一二三四五六七八九十一二三四五"); }) << true
            << with(0, "一二三四五六七八九十一二三四五");
        // Only spaces and control characters are padding; an ideographic space belongs to the text.
        QTest::newRow("controls trimmed")
            << card([](CardTextFields &f) { f.name = QStringLiteral("\t测试乙\x7f"); }) << true << with(0, "测试乙");
        QTest::newRow("ideographic space kept")
            << card([](CardTextFields &f) { f.name = QStringLiteral("测试\u3000丙\u3000"); }) << true
            << with(0, "测试\u3000丙\u3000");
        // Positions count UTF-16 code units: a character beyond the basic plane takes two of the fifteen.
        QTest::newRow("surrogate pair in name")
            << card([](CardTextFields &f) { f.name = QStringLiteral("测\U00020000试"); }) << true
            << with(0, "测\U00020000试");
        QTest::newRow("sex 2") << card([](CardTextFields &f) { f.sexCode = "2"; }) << true << with(1, "女");
        QTest::newRow("sex unknown") << card([](CardTextFields &f) { f.sexCode = "9"; }) << true << with(1, "");
        QTest::newRow("nation 07") << card([](CardTextFields &f) { f.nationCode = "07"; }) << true << with(2, "彝族");
        QTest::newRow("nation 56") << card([](CardTextFields &f) { f.nationCode = "56"; }) << true << with(2, "基诺族");
        QTest::newRow("nation 57") << card([](CardTextFields &f) { f.nationCode = "57"; }) << true << with(2, "其它");
        QTest::newRow("nation 58") << card([](CardTextFields &f) { f.nationCode = "58"; }) << true
                                   << with(2, "外国人入籍");
        QTest::newRow("nation padded") << card([](CardTextFields &f) { f.nationCode = " 3"; }) << true
                                       << with(2, "回族");
        // Bytes after a NUL code unit that follows the fields are ignored, so the record equals
        // the standard one.
        QTest::newRow("text after NUL ignored")
            << cardText() + QByteArray(2, '\0') + utf16le("垃圾") << true << standard;

        // A nation code must be one of 01 to 58 once padding is trimmed. Zero, out-of-range
        // values, letters, signs and blank codes all make the whole parse fail.
        for (const char *code : {"00", "97", "59", "A1", "-1", "  ", "+7"})
            QTest::addRow("nation %s fails", code)
                << card([&](CardTextFields &f) { f.nationCode = code; }) << false << QStringList();
        const QByteArray whole = cardText();
        // The last field ends at code unit 110.
        QTest::newRow("short file") << whole.left(109 * 2) << false << QStringList();
        // An odd last byte is a code unit with a zero high byte (here the padding space of the last field).
        QTest::newRow("odd last byte") << whole.left(109 * 2 + 1) << true << standard;
        // Code units 40 and 41 are replaced by NULs, which cuts a field short. The parse fails
        // instead of stopping early.
        QTest::newRow("NUL inside the fields")
            << whole.left(40 * 2) + QByteArray(2, '\0') + whole.mid(42 * 2) << false << QStringList();
        // An empty input gives no card, just like a short file does.
        QTest::newRow("empty file") << QByteArray() << false << QStringList();
    }
    void parsesTheFixedFields()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, expected);
        // Bytes are parsed directly, without going through a file.
        const std::optional<IdCard> card = IdCard::fromBytes(bytes);
        QCOMPARE(card.has_value(), ok);
        if (!ok)
            return;
        QCOMPARE((QStringList{card->name(), card->sex(), card->nation(), card->address(), card->idNumber()}), expected);
    }

    // Fields that the parse test does not compare keep their raw codes and text, including a
    // non-date valid-to value.
    void keepsTheOtherFields()
    {
        CardTextFields fields;
        fields.validTo = QStringLiteral("长期");
        const std::optional<IdCard> card = IdCard::fromBytes(cardText(fields));
        QVERIFY(card);
        QCOMPARE(card->sexCode(), QStringLiteral("1"));
        QCOMPARE(card->nationCode(), QStringLiteral("01"));
        QCOMPARE(card->birthDate(), QStringLiteral("19900101"));
        QCOMPARE(card->authority(), QStringLiteral("示例市公安局"));
        QCOMPARE(card->validFrom(), QStringLiteral("20200101"));
        QCOMPARE(card->validTo(), QStringLiteral("长期"));
    }

    // The table is indexed by nation code minus one. It has 58 entries with no duplicates, from
    // code 01 to the naturalised-citizen entry at 58.
    void nationTableFollowsTheCodes()
    {
        const QStringList &table = IdCard::nationTable();
        QCOMPARE(table.size(), 58);
        QCOMPARE(table.first(), QStringLiteral("汉族"));
        // Spot checks in the middle of the table guard against an entry being shifted or misspelt.
        QCOMPARE(table.at(7 - 1), QStringLiteral("彝族"));
        QCOMPARE(table.at(16 - 1), QStringLiteral("哈尼族"));
        QCOMPARE(table.at(31 - 1), QStringLiteral("达翰尔族"));
        QCOMPARE(table.at(36 - 1), QStringLiteral("毛南族"));
        QCOMPARE(table.at(43 - 1), QStringLiteral("乌孜别克族"));
        QCOMPARE(table.last(), QStringLiteral("外国人入籍"));
        QCOMPARE(QSet<QString>(table.begin(), table.end()).size(), 58);
    }

    // A file path that cannot be opened gives no card.
    void missingFileFails() { QVERIFY(!IdCard::fromFile(QStringLiteral("/nonexistent/wz.txt"))); }

    // Valid numbers take an upper-case or lower-case X as the check character, or a digit. A
    // number still fails if its length is wrong, it has a letter in the body, its check is wrong,
    // or its birth date is impossible or in the future.
    void checksIdentityNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("ok");
        QTest::newRow("standard's example, X") << "11010519491231002X" << true;
        QTest::newRow("lower-case x") << "11010519491231002x" << true;
        QTest::newRow("digit check") << "990000199001011239" << true;
        QTest::newRow("leap day") << "99000020000229001X" << true;
        QTest::newRow("wrong check digit") << "990000199001011238" << false;
        // An X is accepted only where the computed check value calls for it; here the check must
        // be a digit.
        QTest::newRow("X where a digit belongs") << "99000019900101123X" << false;
        QTest::newRow("no leap day") << "990000190002290013" << false;
        // The year 2099 birth date only counts as "after today" against the fixed clock set below.
        QTest::newRow("born after today") << "990000209912310017" << false;
        QTest::newRow("seventeen characters") << "99000019900101123" << false;
        QTest::newRow("nineteen characters") << "9900001990010112390" << false;
        QTest::newRow("letter inside") << "99000019900A011239" << false;
        QTest::newRow("empty") << "" << false;
    }
    void checksIdentityNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, ok);
        // The clock is fixed at 2024-03-15 for as long as this object lives, so the future-date
        // row gives the same result on any day.
        const TestClock clock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        QCOMPARE(tenants::idNumberChecksumOk(number), ok);
    }
};

LANTING_TEST(TestIdCard)
#include "tst_idcard.moc"
