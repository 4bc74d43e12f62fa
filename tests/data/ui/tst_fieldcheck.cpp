/*
 * Tests the number, integer and date readers of the field-check module against a real, shown
 * window. Each case builds a Form, shows it so that the second box holds the focus, then calls the
 * reader on the first box. The test checks the value returned, the messages recorded by a
 * ScriptedPrompt, and where the focus ends up. In the number and date cases, an accepted value
 * leaves the focus on the other box and shows nothing. A refusal shows exactly one message and
 * moves the focus back to the box, and the box text is never changed. The long-figure cases also
 * place the box in grid, form, row or buddy layouts, to check which caption the refusal names.
 */
#include "common/scriptedprompt.h"
#include "common/testregistry.h"
#include "data/textformat.h"
#include "data/ui/fieldcheck.h"

#include "data/ui/entryfields.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace {

// A window with the box under test and another box that holds the focus before the check.
struct Form
{
    // The window is declared first so that it is constructed before the two boxes that take it as
    // parent; the boxes are then destroyed along with it.
    QWidget window;
    QLineEdit *box = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    // The text is set before the window is shown, so the reader sees it exactly as if it had been
    // typed, including blanks.
    explicit Form(const QString &text)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setText(text);
    }

    // Focus goes to the other box so that a refusal moving it onto the box is observable. Returns
    // false when the window is not activated or the focus cannot be placed; the cases then stop at
    // QVERIFY instead of running the reader with the focus elsewhere.
    bool show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        other->setFocus();
        return QApplication::focusWidget() == other;
    }
};

} // namespace

class TestFieldCheck : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        // The value is compared with toExactString; outOfRange picks which refusal message is
        // expected when the value is empty.
        QTest::addColumn<QString>("value"); // exact form; empty: refused
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("integer") << "12"
                                 << "12" << false;
        QTest::newRow("decimal") << "1500.50"
                                 << "1500.5" << false;
        QTest::newRow("negative") << "-3.5"
                                  << "-3.5" << false;
        QTest::newRow("blanks around") << " 7 "
                                       << "7" << false;
        QTest::newRow("exact tenths") << "0.1"
                                      << "0.1" << false;
        // Empty or all-blank text is not refused: the reader returns the fallback passed to it, 42
        // in this test.
        QTest::newRow("empty gives the empty value") << ""
                                                     << "42" << false;
        QTest::newRow("blank gives the empty value") << "   "
                                                     << "42" << false;
        QTest::newRow("letters") << "12a"
                                 << "" << false;
        QTest::newRow("two points") << "1..2"
                                    << "" << false;
        QTest::newRow("two signs") << "--1"
                                   << "" << false;
        QTest::newRow("lone minus") << "-"
                                    << "" << false;
        QTest::newRow("thousands separator") << "1,500"
                                             << "" << false;
        // Fourteen digits are refused with the out-of-range message rather than the not-a-number
        // one.
        QTest::newRow("too large to keep") << "99999999999999"
                                           << "" << true;
        // Ten integer digits plus five decimals make fifteen significant digits, which are still
        // kept exactly.
        QTest::newRow("fifteen significant digits") << "1234567890.12345"
                                                    << "1234567890.12345" << false;
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(bool, outOfRange);
        ScriptedPrompt prompt;
        Form form(text);
        QVERIFY(form.show());
        // Decimal(42) is the fallback that the reader returns for empty or blank text.
        const std::optional<Decimal> result = readNumber(form.box, Decimal(42));
        QCOMPARE(result.has_value(), !value.isEmpty());
        if (result) {
            QCOMPARE(result->toExactString(), value);
            QVERIFY(prompt.shown().isEmpty());
            QCOMPARE(QApplication::focusWidget(), form.other);
        } else {
            // The expected texts come from the textformat builders, so only the choice of message
            // is tested here, not its wording.
            QCOMPARE(prompt.texts(), QStringList{outOfRange ? textformat::numberOutOfRangeMessage(text)
                                                            : textformat::notANumberMessage(text)});
            // Independently of the wording, the refused text itself must appear in the message.
            QVERIFY(prompt.lastText().contains(text));
            QCOMPARE(QApplication::focusWidget(), form.box);
        }
        // Even an accepted, trimmed value such as " 7 " leaves the box text as typed.
        QCOMPARE(form.box->text(), text);
    }

    // A figure with more digits than every engine keeps is refused by the caption the operator reads beside it,
    // wherever the window put that caption.
    void longFiguresAreRefusedByCaption_data()
    {
        QTest::addColumn<QString>("placement");
        QTest::addColumn<QString>("caption"); // as the message names it
        QTest::newRow("left of it in a grid") << "grid"
                                              << "实收金额";
        QTest::newRow("its row of a form, colon dropped") << "form"
                                                          << "押金";
        QTest::newRow("before it in a row") << "row"
                                            << "单价";
        QTest::newRow("its buddy") << "buddy"
                                   << "房间面积";
        QTest::newRow("given where none is shown") << "given"
                                                   << "电表度数";
        QTest::newRow("none at all") << "none" << QString();
    }
    void longFiguresAreRefusedByCaption()
    {
        QFETCH(QString, placement);
        QFETCH(QString, caption);
        // Thirteen integer digits plus six decimals give nineteen significant digits, more than
        // the fifteen that are kept, so every placement is refused.
        const QString text = QStringLiteral("1234567890123.456789");
        ScriptedPrompt prompt;
        Form form(text);
        // Form's constructor installed a QVBoxLayout on the window, which is what makes this cast
        // hold.
        auto *outer = static_cast<QVBoxLayout *>(form.window.layout());
        auto *grid = new QGridLayout;
        auto *formLayout = new QFormLayout;
        auto *row = new QHBoxLayout;
        outer->addLayout(grid);
        outer->addLayout(formLayout);
        outer->addLayout(row);
        // For these placements the box is taken out of the outer layout so that it sits only in
        // the layout under test.
        if (placement == "grid" || placement == "form" || placement == "row")
            outer->removeWidget(form.box);
        // In every case a decoy caption occupies row 0 of the grid with no field beside it, so the
        // reader must find the caption next to the box, not just the first caption it meets.
        grid->addWidget(fieldCaption(QStringLiteral("应收金额"), &form.window), 0, 0);
        if (placement == "grid") {
            grid->addWidget(fieldCaption(QStringLiteral("实收金额"), &form.window), 1, 0);
            grid->addWidget(form.box, 1, 1);
        } else if (placement == "form") {
            // The label carries a full-width colon, and the expected caption is the same text
            // without it.
            formLayout->addRow(QStringLiteral("押金："), form.box);
        } else if (placement == "row") {
            row->addWidget(new QLabel(QStringLiteral("单价"), &form.window));
            row->addWidget(form.box);
        } else if (placement == "buddy") {
            // The buddy label is placed away from the box, at grid cell 2,3, so only the buddy
            // link can connect the two; its ASCII colon is dropped as well.
            auto *label = new QLabel(QStringLiteral("房间面积:"), &form.window);
            grid->addWidget(label, 2, 3);
            label->setBuddy(form.box);
        }
        QVERIFY(form.show());
        const std::optional<Decimal> result =
            placement == "given" ? readNumber(form.box, QStringLiteral("电表度数")) : readNumber(form.box);
        QVERIFY(!result);
        QCOMPARE(prompt.texts(), QStringList{textformat::figureNotKeptMessage(caption, text)});
        QCOMPARE(QApplication::focusWidget(), form.box);
        QCOMPARE(form.box->text(), text);
    }

    void integers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::newRow("integer") << "30" << true << 30;
        QTest::newRow("negative") << "-2" << true << -2;
        // Empty text returns the fallback, 5, and is counted as accepted.
        QTest::newRow("empty") << "" << true << 5;
        QTest::newRow("decimal") << "2.5" << false << 0;
        QTest::newRow("letters") << "x" << false << 0;
        // Eleven digits exceed the int range, yet this refusal uses the same not-a-number message
        // as letters do.
        QTest::newRow("too large") << "99999999999" << false << 0;
    }

    void integers()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        ScriptedPrompt prompt;
        Form form(text);
        QVERIFY(form.show());
        const std::optional<int> result = readInteger(form.box, 5);
        QCOMPARE(result.has_value(), accepted);
        if (accepted) {
            QCOMPARE(*result, value);
            QVERIFY(prompt.shown().isEmpty());
        } else {
            QCOMPARE(prompt.texts(), QStringList{textformat::notANumberMessage(text)});
            QCOMPARE(QApplication::focusWidget(), form.box);
        }
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("value");
        QTest::newRow("iso") << "2024-03-05" << QDate(2024, 3, 5);
        // Month and day need not be zero-padded.
        QTest::newRow("single digits") << "2024-3-5" << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        // 2023 is not a leap year, so February 29 is refused like any other date that does not
        // exist.
        QTest::newRow("no leap day") << "2023-02-29" << QDate();
        QTest::newRow("month 13") << "2024-13-01" << QDate();
        QTest::newRow("slashes") << "2024/03/05" << QDate();
        // Unlike the number readers, the date reader has no fallback: empty text is refused.
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("words") << "明天" << QDate();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, value);
        ScriptedPrompt prompt;
        Form form(text);
        QVERIFY(form.show());
        const std::optional<QDate> result = readDate(form.box);
        // An invalid QDate in the data row stands for "refused".
        QCOMPARE(result.has_value(), value.isValid());
        if (value.isValid()) {
            QCOMPARE(*result, value);
            QVERIFY(prompt.shown().isEmpty());
            QCOMPARE(QApplication::focusWidget(), form.other);
        } else {
            QCOMPARE(prompt.texts(), QStringList{textformat::notADateMessage(text)});
            // The refusal message is titled with the application title.
            QCOMPARE(prompt.shown().constFirst().title, applicationTitle());
            QCOMPARE(QApplication::focusWidget(), form.box);
        }
    }
};

LANTING_TEST(TestFieldCheck)
#include "tst_fieldcheck.moc"
