/*
 * Tests TextFields, which binds named widgets of a form to members of a plain struct. setTexts
 * fills the fields from a Texts value and texts() reads them back. walkEnter makes Return move the
 * focus to the next shown field, and refuse shows its message and focuses the named field. Form
 * builds a line edit, an editable and a fixed combo box, a date field, a hidden bound field and an
 * unbound last field.
 */
#include "common/scriptedprompt.h"
#include "common/testregistry.h"
#include "common/widgets.h"
#include "data/ui/datefield.h"
#include "data/ui/entryfields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {
struct Texts
{
    QString code, kind, mode, start, note;
    // The defaulted comparison lets QCOMPARE compare whole Texts values member by member.
    bool operator==(const Texts &) const = default;
};

// One field of every kind, and a hidden one.
class Form : public QWidget
{
public:
    Form()
    {
        setObjectName(QStringLiteral("form"));
        auto *layout = new QVBoxLayout(this);
        // add returns the widget it was given, so it can be laid out inline; the tests find each
        // field by the name given here.
        layout->addWidget(fields.add(QStringLiteral("code"), new QLineEdit(this), &Texts::code));
        auto *kind = fields.add(QStringLiteral("kind"), new QComboBox(this), &Texts::kind);
        kind->setEditable(true);
        layout->addWidget(kind);
        auto *mode = fields.add(QStringLiteral("mode"), new QComboBox(this), &Texts::mode);
        mode->addItems({QStringLiteral("是"), QStringLiteral("否")});
        layout->addWidget(mode);
        layout->addWidget(fields.add(QStringLiteral("start"), new DateField(this), &Texts::start));
        // Bound but hidden: it still carries its text through setTexts and texts(), but the Enter
        // walk skips it.
        fields.add(QStringLiteral("note"), new QLineEdit(this), &Texts::note)->hide();
        // Bound to no member, it takes part only in the Enter walk, as its last stop.
        layout->addWidget(fields.add(QStringLiteral("last"), new QLineEdit(this)));
        // Called after every field has been added, so the walk covers them all.
        fields.walkEnter();
    }
    TextFields<Texts> fields{this};
};
} // namespace

// The entry fields of a form: texts to and from every kind of field, the Enter walk, the refusal.
class TestEntryFields : public QObject
{
    Q_OBJECT

private slots:
    void textsTravelThroughEveryKindOfField()
    {
        Form form;
        const Texts texts{"A101", "单间", "否", "2024-05-01", "hidden"};
        form.fields.setTexts(texts);
        QCOMPARE(form.fields.texts(), texts);
        // "否" is the second item, hence index 1.
        QCOMPARE(child<QComboBox>(form, "mode")->currentIndex(), 1);
        // A choice that is not offered selects nothing; an editable box takes any text.
        form.fields.setTexts({"", "新类型", "也许", "", ""});
        QCOMPARE(child<QComboBox>(form, "mode")->currentIndex(), -1);
        QCOMPARE(form.fields.texts(), (Texts{"", "新类型", "", "", ""}));
    }

    void enterWalksTheShownFieldsInOrder()
    {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList order = {"code", "kind", "mode", "start", "last"}; // "note" is hidden
        child<QWidget>(form, "code")->setFocus();
        for (int i = 0; i + 1 < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget *next = child<QWidget>(form, order[i + 1]);
            // For a field with a focus proxy, such as the date field, the focus is expected on the
            // proxy.
            QCOMPARE(QApplication::focusWidget(), next->focusProxy() ? next->focusProxy() : next);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the last one: the focus stays
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(form, "last"));
        // Return moves the focus without writing anything into the field.
        QVERIFY(child<QLineEdit>(form, "code")->text().isEmpty());
    }

    void refusalSaysWhyAndFocusesItsField()
    {
        // Records the messages refuse shows; texts() reads them back.
        ScriptedPrompt prompt;
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.fields.refuse({QStringLiteral("start"), QStringLiteral("日期格式不对！")});
        QCOMPARE(prompt.texts(), QStringList{"日期格式不对！"});
        // For the date field the focus lands in its line edit.
        QCOMPARE(QApplication::focusWidget(), child<DateField>(form, "start")->lineEdit());
    }
};

LANTING_TEST(TestEntryFields)
#include "tst_entryfields.moc"
