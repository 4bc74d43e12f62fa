#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The card record: the fields of the text file the reader library writes for a second-generation identity
// card (UTF-16LE, fixed runs of characters). A record is only ever made whole from one file.
class IdCard
{
public:
    // Nothing when the file cannot be read, is shorter than the fields, or holds a nation code that is not a
    // number from 1 to 58.
    static std::optional<IdCard> fromFile(const QString &path);
    static std::optional<IdCard> fromBytes(const QByteArray &bytes);

    QString name() const { return m_name; }
    QString sexCode() const { return m_sexCode; }
    // "男" for code 1, "女" for code 2, empty for any other code.
    QString sex() const { return m_sex; }
    QString nationCode() const { return m_nationCode; }
    QString nation() const { return m_nation; }
    QString birthDate() const { return m_birthDate; }
    QString address() const { return m_address; }
    QString idNumber() const { return m_idNumber; }
    QString authority() const { return m_authority; }
    QString validFrom() const { return m_validFrom; }
    QString validTo() const { return m_validTo; }

    // The names of the nations in the order of their codes: entry 1 (index 0) is "汉族"; 57 and 58 are the
    // two entries beyond the national standard.
    static const QStringList &nationTable();

private:
    IdCard() = default;

    QString m_name, m_sexCode, m_sex, m_nationCode, m_nation, m_birthDate, m_address, m_idNumber, m_authority,
        m_validFrom, m_validTo;
};

namespace tenants {
// The text of UTF-16 little-endian bytes up to the first NUL (the whole text when there is none); an odd last
// byte counts as a code unit with a zero high byte.
QString textUpToNul(const QByteArray &utf16le);

// An 18-character resident identity number whose check character (the 18th: a digit, or X for 10) matches
// the first seventeen digits by the national standard, and whose birth date (characters 7 to 14, yyyyMMdd) is
// a real day no later than today.
bool idNumberChecksumOk(const QString &number);
} // namespace tenants
