/*
 * Builds the one layout shared by the add and modify dialogs and the steps of their save. Each
 * field is registered with m_fields under its column name and its RoomTexts member, so texts and
 * setTexts move the whole form at once. A subclass supplies its buttons through setButtons. Its
 * save calls requiredTexts, then readRoom on the result. fillOptionLists reloads the six editable
 * lists from the database without losing typed text.
 */
#include "rooms/ui/roomentryform.h"

#include "app/databaseconnections.h"
#include "data/ui/fieldcheck.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using rooms::RoomTexts;

namespace {
QComboBox *optionBox(QWidget *parent)
{
    // Editable, so the operator can type a value that is not yet in the list.
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    // The lists learn a value when the room is saved, not when Enter is pressed in the box.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(150);
    return box;
}

QLineEdit *textBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setMinimumWidth(150);
    return box;
}
} // namespace

RoomEntryForm::RoomEntryForm(Kind kind, QWidget *parent) : QDialog(parent)
{
    // Modal, so the room list stays blocked until the dialog closes.
    setModal(true);
    buildLayout(kind);
}

void RoomEntryForm::buildLayout(Kind kind)
{
    // Placed at the top of the layout, but empty until the subclass calls setButtons.
    m_buttons = new QHBoxLayout;

    QLineEdit *number = m_fields.add(QStringLiteral("fjbh"), textBox(this), &RoomTexts::fjbh);
    QComboBox *name = m_fields.add(QStringLiteral("fjmc"), optionBox(this), &RoomTexts::fjmc);
    QComboBox *type = m_fields.add(QStringLiteral("fjlx"), optionBox(this), &RoomTexts::fjlx);
    QLineEdit *area = m_fields.add(QStringLiteral("fjmj"), textBox(this), &RoomTexts::fjmj);
    QComboBox *decoration = m_fields.add(QStringLiteral("fjzxqk"), optionBox(this), &RoomTexts::fjzxqk);
    QComboBox *facilities = m_fields.add(QStringLiteral("fjsb"), optionBox(this), &RoomTexts::fjsb);
    QComboBox *use = m_fields.add(QStringLiteral("fjyt"), optionBox(this), &RoomTexts::fjyt);
    QLineEdit *warningDays = m_fields.add(QStringLiteral("bjts"), textBox(this), &RoomTexts::bjts);
    warningDays->setMinimumWidth(0);
    // The fixed width leaves room for the red note beside the box on the same grid cell.
    warningDays->setFixedWidth(56);
    QLineEdit *dailyPrice = m_fields.add(QStringLiteral("rzjg"), textBox(this), &RoomTexts::rzjg);
    QLineEdit *monthlyPrice = m_fields.add(QStringLiteral("yzjg"), textBox(this), &RoomTexts::yzjg);
    // A plain, non-editable box with the two fixed answers only, starting with no selection so it
    // shows empty until one is chosen.
    auto *byMonth = m_fields.add(QStringLiteral("czlx"), new QComboBox(this), &RoomTexts::czlx);
    byMonth->addItems({tr("是"), tr("否")});
    byMonth->setCurrentIndex(-1);
    QComboBox *remark = m_fields.add(QStringLiteral("bzsm"), optionBox(this), &RoomTexts::bzsm);
    // Hidden, yet registered, so texts carry the meter readings and readRoom can parse them.
    m_fields.add(QStringLiteral("dbds"), textBox(this), &RoomTexts::dbds)->hide();
    m_fields.add(QStringLiteral("sbds"), textBox(this), &RoomTexts::sbds)->hide();

    auto *warningNote = new QLabel(tr("(填0房屋到期会报警提示)"), this);
    warningNote->setStyleSheet(QStringLiteral("color: #d00000;"));
    auto *warning = new QHBoxLayout;
    warning->addWidget(warningDays);
    warning->addWidget(warningNote);
    warning->addStretch();

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->addWidget(fieldCaption(tr("房间编号"), this), 0, 0);
    grid->addWidget(number, 0, 1);
    grid->addWidget(fieldCaption(tr("房间名称"), this), 0, 2);
    grid->addWidget(name, 0, 3);
    grid->addWidget(fieldCaption(tr("房间类型"), this), 0, 4);
    grid->addWidget(type, 0, 5);
    grid->addWidget(fieldCaption(tr("房间面积"), this), 1, 0);
    grid->addWidget(area, 1, 1);
    grid->addWidget(fieldCaption(tr("装修状况"), this), 1, 2);
    grid->addWidget(decoration, 1, 3);
    grid->addWidget(fieldCaption(tr("房间设施"), this), 1, 4);
    grid->addWidget(facilities, 1, 5);
    grid->addWidget(fieldCaption(tr("房间用途"), this), 2, 0);
    grid->addWidget(use, 2, 1);
    grid->addWidget(fieldCaption(tr("租期到提前报警天数"), this), 2, 2);
    grid->addLayout(warning, 2, 3);
    grid->addWidget(fieldCaption(tr("日租价格"), this), 2, 4);
    grid->addWidget(dailyPrice, 2, 5);
    grid->addWidget(fieldCaption(tr("月租价格"), this), 3, 0);
    grid->addWidget(monthlyPrice, 3, 1);
    grid->addWidget(fieldCaption(tr("是否按月出租"), this), 3, 2);
    grid->addWidget(byMonth, 3, 3);
    grid->addWidget(fieldCaption(tr("房间备注"), this), 4, 0);
    grid->addWidget(remark, 4, 1, 1, 3);
    // Only the field columns stretch; the caption columns keep their natural width.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    QLabel *hint = nullptr;
    // The kind decides the hint and whether the number can be edited.
    if (kind == Kind::Add) {
        hint = new QLabel(
            tr("提示：为了加速输入速度可以点击“复制上一条记录”按钮，点击后，修改一下房间编号和房间名称就可以点击") +
                QLatin1Char('\n') + tr("“保存”按钮了！"),
            this);
    } else {
        number->setReadOnly(true);
        hint = new QLabel(tr("提示：房间编号为关键字，不能修改！"), this);
    }
    hint->setObjectName(QStringLiteral("hint"));
    hint->setStyleSheet(QStringLiteral("color: #d00000; font-weight: bold;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(12);
    layout->addLayout(m_buttons);
    layout->addLayout(grid);
    layout->addWidget(hint);
}

void RoomEntryForm::setButtons(const QList<ButtonEntry> &buttons)
{
    // Enter belongs to the fields: it never presses a button of these windows.
    for (QPushButton *button : addButtons(this, m_buttons, buttons))
        button->setAutoDefault(false);
    // The stretch after the buttons keeps them packed at the left.
    m_buttons->addStretch();
}

void RoomEntryForm::fillOptionLists()
{
    rooms::RoomRegister reg(databaseConnections()->adoacccon());
    // Each pair links the code of an option list in the database with the field whose box shows
    // it.
    const QList<QPair<QString, QString>> lists = {
        {rooms::lists::Type, QStringLiteral("fjlx")},       {rooms::lists::Decoration, QStringLiteral("fjzxqk")},
        {rooms::lists::Facilities, QStringLiteral("fjsb")}, {rooms::lists::Use, QStringLiteral("fjyt")},
        {rooms::lists::Remark, QStringLiteral("bzsm")},     {rooms::lists::Name, QStringLiteral("fjmc")}};
    for (const auto &[code, field] : lists) {
        QString error;
        const std::optional<QStringList> entries = reg.optionList(code, &error);
        // The first list that fails stops the loop; the lists after it keep their old entries.
        if (!entries) {
            showMessage(error);
            return;
        }
        auto *box = m_fields.field<QComboBox>(field);
        // The text is saved because clear drops it. The index is set to -1 so no entry is
        // selected, and then the text is put back. A box holding a typed "二室" shows "二室" again,
        // over the new entries.
        const QString text = box->currentText();
        box->clear();
        box->addItems(*entries);
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

std::optional<RoomTexts> RoomEntryForm::requiredTexts()
{
    RoomTexts t = texts();
    // The first empty required field is refused and nothing is returned.
    if (const std::optional<Refusal> missing = rooms::RoomRegister::missingField(t)) {
        m_fields.refuse(*missing);
        return std::nullopt;
    }
    rooms::RoomRegister::normalise(t);
    // Written back so the boxes show the trimmed texts; readRoom reads the boxes, so this must
    // come before it.
    setTexts(t);
    return t;
}

std::optional<rooms::Room> RoomEntryForm::readRoom(const RoomTexts &t)
{
    auto box = [this](const char *name) { return m_fields.field<QLineEdit>(QLatin1String(name)); };
    rooms::Room room;
    // The boxes are read in this order and the first one that is no number stops the read.
    const std::optional<Decimal> area = readNumber(box("fjmj"));
    if (!area)
        return std::nullopt;
    // The warning days must be a whole number, unlike the other boxes, which take decimals.
    const std::optional<int> warningDays = readInteger(box("bjts"));
    if (!warningDays)
        return std::nullopt;
    const std::optional<Decimal> daily = readNumber(box("rzjg"));
    if (!daily)
        return std::nullopt;
    const std::optional<Decimal> monthly = readNumber(box("yzjg"));
    if (!monthly)
        return std::nullopt;
    // The hidden boxes get their name passed here, unlike the visible ones.
    const std::optional<Decimal> electricity = readNumber(box("dbds"), tr("电表度数"));
    if (!electricity)
        return std::nullopt;
    const std::optional<Decimal> water = readNumber(box("sbds"), tr("水表度数"));
    if (!water)
        return std::nullopt;
    // Text fields come from t; numeric ones from the parsed boxes.
    room.fjbh = t.fjbh;
    room.fjmc = t.fjmc;
    room.fjlx = t.fjlx;
    room.fjmj = *area;
    room.fjzxqk = t.fjzxqk;
    room.fjsb = t.fjsb;
    room.fjyt = t.fjyt;
    room.bjts = *warningDays;
    room.rzjg = *daily;
    room.yzjg = *monthly;
    room.dbds = *electricity;
    room.sbds = *water;
    room.czlx = t.czlx;
    room.bzsm = t.bzsm;
    return room;
}
