/*
 * Loads and saves the program's ini settings beside the program file. The constructor reads five
 * keys, and the first object made becomes the one instance() returns. The destructor writes the
 * fields back and clears that pointer only if it points to itself. Reading takes keys from the
 * section judge, with built-in defaults. Writing first loads the existing file, then sets the
 * section Judge with all fourteen keys and saves.
 */
#include "app/programsettings.h"

#include "app/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
ProgramSettings *s_instance = nullptr;
const QString ReadSection = QStringLiteral("judge");
const QString WriteSection = QStringLiteral("Judge");
} // namespace

ProgramSettings::ProgramSettings(const QString &programFile) : IniPath(iniPathFor(programFile))
{
    read();
    // Only the first object registers; a later one leaves instance() pointing at the first.
    if (!s_instance)
        s_instance = this;
}

ProgramSettings::~ProgramSettings()
{
    // The result of write() is dropped here, because a destructor has no way to report a failed
    // save.
    write();
    if (s_instance == this)
        s_instance = nullptr;
}

ProgramSettings *ProgramSettings::instance()
{
    return s_instance;
}

QString ProgramSettings::iniPathFor(const QString &programFile)
{
    // X.exe uses X.ini; a program file without an extension (as on Linux) simply gains ".ini".
    const QFileInfo info(programFile);
    // Example: /opt/x/lanting gives /opt/x/lanting.ini, and a.b.exe gives a.b.ini, since
    // completeBaseName drops only the last suffix.
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".ini"));
}

void ProgramSettings::read()
{
    IniFile ini;
    ini.load(IniPath);
    // A key missing from the file gets the default given here, the same value as the field's
    // initialiser.
    strfd = ini.value(ReadSection, QStringLiteral("strfd"), QStringLiteral("01"));
    str_pass = ini.value(ReadSection, QStringLiteral("str_pass"), QStringLiteral("580947"));
    str_server = ini.value(ReadSection, QStringLiteral("str_server"), QStringLiteral("127.0.0.1"));
    strmj = ini.value(ReadSection, QStringLiteral("strmj"), QStringLiteral("是"));
    strdysd = ini.value(ReadSection, QStringLiteral("strdysd"), QStringLiteral("0"));
}

bool ProgramSettings::isWritable() const
{
    // QSaveFile opens a temporary file beside the ini file, so a successful open shows writing is
    // possible there; cancelWriting makes sure the real file is never replaced.
    QSaveFile probe(IniPath);
    const bool writable = probe.open(QIODevice::WriteOnly);
    probe.cancelWriting();
    return writable;
}

bool ProgramSettings::write() const
{
    IniFile ini;
    ini.load(IniPath);
    // The section is written as Judge, while read() looks up judge.
    ini.setSection(WriteSection, {
                                     {QStringLiteral("server_name"), server_name},
                                     {QStringLiteral("strfd"), strfd},
                                     {QStringLiteral("strzdjf"), strzdjf},
                                     {QStringLiteral("strlab1"), strlab1},
                                     {QStringLiteral("strlab2"), strlab2},
                                     {QStringLiteral("strlab3"), strlab3},
                                     {QStringLiteral("strlab4"), strlab4},
                                     {QStringLiteral("strlab5"), strlab5},
                                     {QStringLiteral("strjfz"), strjfz},
                                     {QStringLiteral("stryjezjf"), stryjezjf},
                                     {QStringLiteral("str_pass"), str_pass},
                                     {QStringLiteral("str_server"), str_server},
                                     {QStringLiteral("strmj"), strmj},
                                     {QStringLiteral("strdysd"), strdysd},
                                 });
    return ini.save(IniPath);
}
