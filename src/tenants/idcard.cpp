/*
 * Turns the card text file the reader writes into an IdCard. The UTF-16LE bytes become text up to
 * the first NUL. Each field is cut from its fixed run and stripped of padding at both ends. The
 * nation code is checked against the nation table and the sex code mapped to a name. fromFile only
 * feeds the whole file to fromBytes, and the identity-number check weighs the first seventeen
 * digits and tests the birth date the number holds.
 */
#include "tenants/idcard.h"

#include "platform/clock.h"

#include <QFile>

namespace {

// Where each field stands in the card text, counted in UTF-16 code units from 1.
struct FieldRun
{
    qsizetype position;
    qsizetype length;
};
constexpr FieldRun NameRun{1, 15};
constexpr FieldRun SexRun{16, 1};
constexpr FieldRun NationRun{17, 2};
constexpr FieldRun BirthRun{19, 8};
constexpr FieldRun AddressRun{27, 35};
constexpr FieldRun IdNumberRun{62, 18};
constexpr FieldRun AuthorityRun{80, 15};
constexpr FieldRun ValidFromRun{95, 8};
constexpr FieldRun ValidToRun{103, 8};
// The last run ends at 103 + 8 - 1 = 110, the shortest text that holds every field.
constexpr qsizetype CardTextLength = ValidToRun.position + ValidToRun.length - 1;

// The reader pads the fields with spaces; only spaces and control characters are cut, so that a name or an
// address keeps any other character it really holds (an ideographic space, say).
bool isPadding(QChar c)
{
    return c == QLatin1Char(' ') || c.category() == QChar::Other_Control;
}

QString field(const QString &text, FieldRun run)
{
    // Positions count from 1, so NameRun {1, 15} takes mid(0, 15); fromBytes has already ruled out
    // texts too short for any run.
    const QString raw = text.mid(run.position - 1, run.length);
    qsizetype begin = 0;
    qsizetype end = raw.size();
    // Padding is cut from both ends only; inner spaces stay, so "  ab c " becomes "ab c".
    while (begin < end && isPadding(raw.at(begin)))
        ++begin;
    while (end > begin && isPadding(raw.at(end - 1)))
        --end;
    return raw.mid(begin, end - begin);
}

// The code as a number, or 0 when it is not one made of digits alone.
int nationNumber(const QString &code)
{
    if (code.isEmpty())
        return 0;
    int number = 0;
    for (QChar c : code) {
        // Any non-digit makes the whole code 0, which fromBytes rejects; "07" gives 7.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        number = number * 10 + c.digitValue();
    }
    return number;
}

QString sexName(const QString &code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("男");
    if (code == QLatin1String("2"))
        return QStringLiteral("女");
    return QString();
}

} // namespace

const QStringList &IdCard::nationTable()
{
    static const QStringList table = {
        QStringLiteral("汉族"),       QStringLiteral("蒙古族"),     QStringLiteral("回族"),
        QStringLiteral("藏族"),       QStringLiteral("维吾尔族"),   QStringLiteral("苗族"),
        QStringLiteral("彝族"),       QStringLiteral("壮族"),       QStringLiteral("布依族"),
        QStringLiteral("朝鲜族"),     QStringLiteral("满族"),       QStringLiteral("侗族"),
        QStringLiteral("瑶族"),       QStringLiteral("白族"),       QStringLiteral("土家族"),
        QStringLiteral("哈尼族"),     QStringLiteral("哈萨克族"),   QStringLiteral("傣族"),
        QStringLiteral("黎族"),       QStringLiteral("傈僳族"),     QStringLiteral("佤族"),
        QStringLiteral("畲族"),       QStringLiteral("高山族"),     QStringLiteral("拉祜族"),
        QStringLiteral("水族"),       QStringLiteral("东乡族"),     QStringLiteral("纳西族"),
        QStringLiteral("景颇族"),     QStringLiteral("柯尔克孜族"), QStringLiteral("土族"),
        QStringLiteral("达翰尔族"),   QStringLiteral("仫佬族"),     QStringLiteral("羌族"),
        QStringLiteral("布朗族"),     QStringLiteral("撒拉族"),     QStringLiteral("毛南族"),
        QStringLiteral("仡佬族"),     QStringLiteral("锡伯族"),     QStringLiteral("阿昌族"),
        QStringLiteral("普米族"),     QStringLiteral("塔吉克族"),   QStringLiteral("怒族"),
        QStringLiteral("乌孜别克族"), QStringLiteral("俄罗斯族"),   QStringLiteral("鄂温克族"),
        QStringLiteral("德昂族"),     QStringLiteral("保安族"),     QStringLiteral("裕固族"),
        QStringLiteral("京族"),       QStringLiteral("塔塔尔族"),   QStringLiteral("独龙族"),
        QStringLiteral("鄂伦春族"),   QStringLiteral("赫哲族"),     QStringLiteral("门巴族"),
        QStringLiteral("珞巴族"),     QStringLiteral("基诺族"),     QStringLiteral("其它"),
        QStringLiteral("外国人入籍"),
    };
    return table;
}

std::optional<IdCard> IdCard::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromBytes(file.readAll());
}

std::optional<IdCard> IdCard::fromBytes(const QByteArray &bytes)
{
    const QString text = tenants::textUpToNul(bytes);
    // A text cut short by a NUL counts only the characters before it, so a NUL inside the fields
    // rejects the record.
    if (text.size() < CardTextLength)
        return std::nullopt;
    IdCard card;
    card.m_nationCode = field(text, NationRun);
    const int nation = nationNumber(card.m_nationCode);
    // The nation is checked before any other field is cut: 0 from a bad code fails here, as does
    // any code past the table's 58 entries; code 1 maps to index 0.
    if (nation < 1 || nation > nationTable().size())
        return std::nullopt;
    card.m_nation = nationTable().at(nation - 1);
    card.m_name = field(text, NameRun);
    card.m_sexCode = field(text, SexRun);
    card.m_sex = sexName(card.m_sexCode);
    card.m_birthDate = field(text, BirthRun);
    card.m_address = field(text, AddressRun);
    card.m_idNumber = field(text, IdNumberRun);
    card.m_authority = field(text, AuthorityRun);
    card.m_validFrom = field(text, ValidFromRun);
    card.m_validTo = field(text, ValidToRun);
    return card;
}

namespace tenants {

QString textUpToNul(const QByteArray &utf16le)
{
    QString text;
    // Two bytes per code unit, plus one for an odd last byte.
    text.reserve(utf16le.size() / 2 + 1);
    for (qsizetype i = 0; i < utf16le.size(); i += 2) {
        const auto low = static_cast<uint8_t>(utf16le.at(i));
        const auto high = i + 1 < utf16le.size() ? static_cast<uint8_t>(utf16le.at(i + 1)) : uint8_t(0);
        // Little-endian: bytes 0x41 0x00 give unit 0x0041, and bytes 0x00 0x4E give 0x4E00.
        const auto unit = static_cast<char16_t>(low | (high << 8));
        // Reading stops at the first zero unit; every byte after it is dropped.
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool idNumberChecksumOk(const QString &number)
{
    static constexpr int Weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr char CheckCharacters[] = "10X98765432";
    if (number.size() != 18)
        return false;
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        const QChar c = number.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        sum += c.digitValue() * Weights[i];
    }
    // The check character is CheckCharacters[sum % 11]: a weighted sum of 189 gives 189 % 11 = 2
    // and so "X"; toUpper lets a lowercase x pass too.
    if (number.at(17).toUpper() != QLatin1Char(CheckCharacters[sum % 11]))
        return false;
    // A day past the month's end, such as 20230230, gives an invalid date and so false, as does a
    // birth date later than today().
    const QDate birth = QDate::fromString(number.mid(6, 8), QStringLiteral("yyyyMMdd"));
    return birth.isValid() && birth <= today();
}

} // namespace tenants
