/*
 * Extends the charges fixture with two tenants, two free rooms and a charges window that only
 * records how it was opened, and adds free helpers that read and drive the lease windows' fields.
 * The constructor relies on ChargesFixture having inserted A-101, and returns early the same way
 * when the fixture is not ready. everything() dumps rooms, backups, tenants and pending lines of
 * both connections into one text, so a test can compare whole states at once. type and pickTenant
 * simulate typing, clicking and picking a tenant.
 */
#pragma once

#include "billing/rowtext.h"
#include "chargesfixture.h"
#include "data/ui/datefield.h"
#include "tenants/ui/tenantpickerdialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>

// Match the fjbh values the fixtures insert.
inline const QString LetRoom = QStringLiteral("A-101");
inline const QString FreeRoom = QStringLiteral("B-202");
inline const QString DailyRoom = QStringLiteral("C-303");

// The lease windows' world: the charges window's (A-101 let to 张三 until 2024-05-31), the tenants 张三 (living
// there) and 李四, the free rooms B-202 (by month, 1200) and C-303 (by day, 80), and a charges window that only
// notes for which room and tenant it was opened.
struct LeaseWindowFixture : ChargesFixture
{
    explicit LeaseWindowFixture(Engine engine = Engine::Sqlite) : ChargesFixture(engine)
    {
        if (!ready())
            return;
        exec("insert into zf_fkxxb(fkxm,sfrz) values('张三','是')");
        exec("insert into zf_fkxxb(fkxm,sfrz) values('李四','否')");
        // The tenants' keys are assigned by the database, so they are read back rather than
        // assumed.
        tenant = count("select iid from zf_fkxxb where fkxm='张三'");
        newTenant = count("select iid from zf_fkxxb where fkxm='李四'");
        // No where clause: every room row, at this point only A-101, is pointed at the first
        // tenant's key in place of the 7 it was inserted with.
        exec("update zf_fjb set fkiid=:t", {{"t", tenant}});
        exec("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,yfsl,zqts,rs,fkiid) "
             "values('B-202','西区202室','单间',7,60,1200,0,0,'是','空闲','空闲',0,0,0,0)");
        exec("insert into zf_fjb(fjbh,fjmc,fjlx,bjts,rzjg,yzjg,dbds,sbds,czlx,fjzt,fjydzt,yfsl,zqts,rs,fkiid) "
             "values('C-303','北区303室','标间',3,80,2000,0,0,'否','空闲','空闲',0,0,0,0)");
        // The charges window is replaced by a handler that records "fjbh|fkiid"; the destructor
        // clears the catalogue again.
        windowcatalogue::registerRoomWindow(windowcatalogue::ChargesKey,
                                            [this](QWidget *, const windowcatalogue::RoomArguments &room) {
                                                charges << room.fjbh + u'|' + QString::number(room.fkiid);
                                            });
    }
    ~LeaseWindowFixture() { windowcatalogue::clear(); }

    // Any fjbh other than the let or free room gives the daily room's arguments. The let room
    // keeps the key 7 from ChargesFixture, not tenant.
    static windowcatalogue::RoomArguments argumentsOf(const QString &fjbh)
    {
        if (fjbh == LetRoom)
            return {LetRoom, QStringLiteral("东区101室"), QStringLiteral("单间"), 7};
        if (fjbh == FreeRoom)
            return {FreeRoom, QStringLiteral("西区202室"), QStringLiteral("单间"), 0};
        return {DailyRoom, QStringLiteral("北区303室"), QStringLiteral("标间"), 0};
    }
    static QString rows(const QSqlDatabase &db, const QString &sql, std::initializer_list<const char *> columns)
    {
        return rowTexts(db, sql, columns);
    }
    // Pending lines on the given connection, ordered by iid, so server and local lines can be
    // shown side by side.
    QString lines(const QSqlDatabase &db) const
    {
        return rows(
            db, QStringLiteral("select * from zf_fjsfmxlsb order by iid"),
            {"zdlsh", "sgdh", "fjbh", "fymc", "dj", "sl", "ysfje", "zkje", "ssje", "czy", "fkxm", "fkiid", "tzbz"});
    }
    // Five blocks joined by newlines: rooms, room backups, tenants, then pending lines on the
    // server and on the local file.
    QString everything() const
    {
        return QStringList{rows(db(), QStringLiteral("select * from zf_fjb order by fjbh"),
                                {"fjbh", "fjzt", "fkxm", "fkiid", "ksrq", "dqrq", "yjrq", "yfsl", "zqts", "rs"}),
                           rows(db(), QStringLiteral("select * from zf_fjczbakb"), {"fjbh", "ksrq", "dqrq", "fkxm"}),
                           rows(db(), QStringLiteral("select * from zf_fkxxb order by iid"), {"fkxm", "sfrz"}),
                           lines(db()), lines(local())}
            .join(u'\n');
    }

    int tenant = 0;
    int newTenant = 0;
    QStringList charges;
};

inline QLineEdit *dateBox(const QWidget &window, const QString &name)
{
    return child<DateField>(window, name)->lineEdit();
}

// The field that has the focus, by the name it is registered under.
inline QString focused(const QWidget &window)
{
    QWidget *widget = window.focusWidget();
    // A DateField's inner editor is named "date", so the field's own name is reported instead.
    if (widget && widget->objectName() == QLatin1String("date"))
        widget = widget->parentWidget();
    return widget ? widget->objectName() : QString();
}

inline QStringList texts(const QWidget &window, const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names) {
        // Date fields give their text, combo boxes their current text, and anything else is read
        // through box as a line edit.
        if (auto *date = window.findChild<DateField *>(name))
            shown << name + u'=' + date->text();
        else if (auto *count = window.findChild<QComboBox *>(name))
            shown << name + u'=' + count->currentText();
        else
            shown << name + u'=' + box(window, name)->text();
    }
    return shown;
}

inline void type(QWidget *field, const QString &text)
{
    // Date fields and combo boxes are typed into through their line edit, so a combo box must be
    // editable here.
    if (auto *date = qobject_cast<DateField *>(field))
        field = date->lineEdit();
    else if (auto *count = qobject_cast<QComboBox *>(field))
        field = count->lineEdit();
    auto *edit = qobject_cast<QLineEdit *>(field);
    edit->setFocus();
    edit->selectAll();
    // All text is selected first, so Backspace on empty input clears the field.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Chinese comes through the input method, as a whole.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

inline void typeInto(const QWidget &window, const QString &name, const QString &text)
{
    type(window.findChild<QWidget *>(name), text);
}

// Chooses the tenant in the picker that ">>>" opens.
inline void pickTenant(const QWidget &window, const QString &name)
{
    // The handler must be set up before the click below, because that click opens the picker; it
    // searches for the name, then confirms.
    onNextDialog<TenantPickerDialog>([name](TenantPickerDialog *picker) {
        box(*picker, "search")->setText(name);
        QTest::mouseClick(button(*picker, "find"), Qt::LeftButton);
        QTest::mouseClick(button(*picker, "confirm"), Qt::LeftButton);
    });
    QTest::mouseClick(button(window, "pickTenant"), Qt::LeftButton);
}
