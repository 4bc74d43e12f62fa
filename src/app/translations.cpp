/*
 * Installs Qt's own Chinese texts into the application and makes Chinese (China) the default
 * locale for Qt's built-in widgets.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations()
{
    // Parented to the application so it outlives its installation; deleted at once if loading
    // fails.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The program speaks Chinese whatever the desk's own language.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void useChineseLocale()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}
