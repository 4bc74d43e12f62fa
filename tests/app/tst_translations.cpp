/*
 * Checks that the program's translation setup takes effect: installQtTranslations makes Qt's own
 * dialog strings come back in Chinese, and useChineseLocale makes Chinese of China the default
 * locale. cleanup removes the installed translators, so each test starts from untranslated text.
 */
#include "app/translations.h"
#include "common/testregistry.h"

#include <QTranslator>
#include <QtTest>

// Qt's own dialogs speak Chinese once the translations are installed and the program's locale is Chinese.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Only translators parented to the application are found here. Each is unregistered before
        // it is deleted, so no later lookup reaches a freed object.
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    void qtDialogsSpeakChinese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("file dialog") << "QFileDialog"
                                     << "Look in:"
                                     << "查找范围：";
        QTest::newRow("print preview") << "QPrintPreviewDialog"
                                       << "Print Preview"
                                       << "打印预览";
    }
    void qtDialogsSpeakChinese()
    {
        QFETCH(QString, context);
        QFETCH(QString, text);
        QFETCH(QString, chinese);
        // Before installing, the source text must come back unchanged; a translator left over from
        // elsewhere would otherwise make the next check prove nothing.
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(text)), text);
        QVERIFY2(installQtTranslations(), "Qt's translations are missing (package qt6-translations-l10n)");
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(text)), chinese);
    }

    // Dates in Qt's own widgets (the calendar, the file chooser) as the office writes them.
    void theProgramsLocaleIsChinese()
    {
        // The default locale is saved and put back before any comparison, so a failing check
        // cannot leave the Chinese default to later tests.
        const QLocale before;
        useChineseLocale();
        const QLocale locale;
        QLocale::setDefault(before);
        QCOMPARE(locale.language(), QLocale::Chinese);
        QCOMPARE(locale.territory(), QLocale::China);
        const QString date = locale.toString(QDate(2023, 12, 13), QLocale::LongFormat);
        QVERIFY2(date.contains(QStringLiteral("12月")) && !date.contains(QStringLiteral("Dec")), qPrintable(date));
    }
};

LANTING_TEST(TestTranslations)
#include "tst_translations.moc"
