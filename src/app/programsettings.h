#pragma once

#include <QString>

// The ini-backed settings of the program. Field names are the ini keys.
class ProgramSettings
{
public:
    // programFile: the program's own path; the ini file sits beside it, named after it with ".ini".
    explicit ProgramSettings(const QString &programFile);
    ~ProgramSettings(); // writes the ini file
    ProgramSettings(const ProgramSettings &) = delete;
    ProgramSettings &operator=(const ProgramSettings &) = delete;

    static QString iniPathFor(const QString &programFile);
    // The settings object of the running program, or nullptr before it exists.
    static ProgramSettings *instance();

    void read();
    bool write() const;
    // The ini file can be written now; nothing is changed by asking.
    bool isWritable() const;

    QString IniPath;
    QString strfd = QStringLiteral("01");
    QString str_pass = QStringLiteral("580947");
    QString str_server = QStringLiteral("127.0.0.1");
    QString strmj = QStringLiteral("是");
    QString strdysd = QStringLiteral("0");
    // Never set by the program; written back empty.
    QString server_name, strzdjf, strlab1, strlab2, strlab3, strlab4, strlab5, strjfz, stryjezjf;
};
