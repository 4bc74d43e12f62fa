/*
 * Reads and writes ini files as an ordered list of sections, each an ordered list of key and value
 * pairs, so a save keeps the order that load found. Section names and keys are matched without
 * regard to case, and on lookup the first match wins.
 */
#include "app/inifile.h"

#include "data/gbk.h"

#include <QFile>
#include <algorithm>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextCodec>

QString IniFile::decode(const QByteArray &bytes)
{
    QByteArray data = bytes;
    // A UTF-8 byte order mark is dropped so it does not become part of the first line.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // The whole buffer is decoded at once, and any invalid byte sets hasError and sends the text
    // to the GBK fallback; without a GBK codec, Latin-1 keeps each byte as one character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Older installations wrote their ini files in the GBK code page.
    QTextCodec *gbk = gbkCodec();
    return gbk ? gbk->toUnicode(data) : QString::fromLatin1(data);
}

static QString unquoted(const QString &value)
{
    // Only a pair of quotes around the whole value is removed: "a b" gives a b, while a lone quote
    // is kept.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

bool IniFile::load(const QString &path)
{
    m_sections.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = decode(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // A line with no '=', with '=' first (an empty key), or before any section header is
        // dropped.
        if (equals <= 0 || m_sections.isEmpty())
            continue;
        // The line is split at the first '=', so values may contain '=': k=a=b gives the key k and
        // the value a=b.
        m_sections.last().entries.append({line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return true;
}

const IniFile::Section *IniFile::find(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Section *found = find(section);
    if (!found)
        return fallback;
    for (const auto &entry : found->entries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
            return entry.second;
    }
    return fallback;
}

void IniFile::setSection(const QString &section, const Entries &entries)
{
    // The given entries come first, followed by the old entries whose keys they do not name. A
    // section that exists keeps its position, and a new one is appended at the end.
    Entries merged = entries;
    int position = static_cast<int>(m_sections.size());
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto &old : m_sections[i].entries) {
            const bool replaced = std::any_of(entries.cbegin(), entries.cend(), [&](const auto &entry) {
                return entry.first.compare(old.first, Qt::CaseInsensitive) == 0;
            });
            if (!replaced)
                merged.append(old);
        }
        position = i;
        m_sections.removeAt(i);
        break;
    }
    m_sections.insert(position, {section, merged});
}

bool IniFile::save(const QString &path) const
{
    QByteArray out;
    for (const Section &section : m_sections) {
        if (!out.isEmpty())
            out += '\n';
        // Files are always written as UTF-8 without a byte order mark, even when they were read as
        // GBK.
        out += '[' + section.name.toUtf8() + "]\n";
        for (const auto &entry : section.entries)
            out += entry.first.toUtf8() + '=' + entry.second.toUtf8() + '\n';
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(out);
    return file.commit();
}
