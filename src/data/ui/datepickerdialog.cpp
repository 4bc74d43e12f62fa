/*
 * A modal calendar dialog from which the operator picks one day. pickDate either hands back an
 * answer queued by setNextResult, once, or runs a fresh dialog and returns the selected day when
 * it is accepted. The calendar's own navigation bar is hidden, so the four move buttons and the
 * year, month and day labels above the calendar replace it. showDateParts keeps those labels in
 * step with the selection: it runs after each selection change, each move, and each time the
 * window is activated. Enter never chooses at once: the first press moves the focus to the ok
 * button, and a press on that button confirms.
 */
#include "data/ui/datepickerdialog.h"

#include "platform/clock.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A queued answer of pickDate(): set means queued; the inner nothing is a cancel.
std::optional<std::optional<QDate>> s_nextResult;
} // namespace

// Enter in the calendar moves the focus to "确定&Y" instead of choosing; a double click on a day chooses.
class DatePickerKeys : public QObject
{
public:
    // Only keeps a pointer to the button. Its QObject parent, the dialog, deletes the filter.
    DatePickerKeys(QPushButton *ok, QObject *parent) : QObject(parent), m_ok(ok) {}

    // Swallows Return and Enter on the watched calendar view by returning true, so the calendar
    // never sees them as an activation. Every other event passes through untouched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        m_ok->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    QPushButton *m_ok;
};

// The customize hint with only the title hint asks for a title bar without the default title-bar
// buttons.
DatePickerDialog::DatePickerDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(tr("选择日期"));
    setObjectName(QStringLiteral("DatePickerDialog"));

    auto *previousMonth = new QPushButton(tr("上月&S"), this);
    previousMonth->setObjectName(QStringLiteral("previousMonth"));
    auto *nextMonth = new QPushButton(tr("下月&X"), this);
    nextMonth->setObjectName(QStringLiteral("nextMonth"));
    auto *previousYear = new QPushButton(tr("上年&P"), this);
    previousYear->setObjectName(QStringLiteral("previousYear"));
    auto *nextYear = new QPushButton(tr("下年&N"), this);
    nextYear->setObjectName(QStringLiteral("nextYear"));
    m_ok = new QPushButton(tr("确定&Y"), this);
    m_ok->setObjectName(QStringLiteral("ok"));
    auto *close = new QPushButton(tr("关闭&C "), this);
    close->setObjectName(QStringLiteral("close"));
    // Only the ok button is default. A focused move button therefore never takes over as the
    // default button.
    for (QPushButton *button : {previousMonth, nextMonth, previousYear, nextYear, close})
        button->setAutoDefault(false);
    m_ok->setAutoDefault(true);
    m_ok->setDefault(true);

    m_year = new QLabel(this);
    m_year->setObjectName(QStringLiteral("year"));
    m_month = new QLabel(this);
    m_month->setObjectName(QStringLiteral("month"));
    m_day = new QLabel(this);
    m_day->setObjectName(QStringLiteral("day"));

    m_calendar = new QCalendarWidget(this);
    // The locale gives the short day names in the header; the week starts on Sunday.
    m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setGridVisible(true);
    // Start on today() so the labels show a date before the operator moves.
    m_calendar->setSelectedDate(today());
    // The filter goes on the calendar's inner table view, which receives the keys. If no view is
    // found, no filter is installed and Enter keeps the calendar's own handling.
    if (QTableView *view = m_calendar->findChild<QTableView *>())
        view->installEventFilter(new DatePickerKeys(m_ok, this));

    auto *labels = new QHBoxLayout;
    labels->addStretch();
    labels->addWidget(m_year);
    labels->addWidget(new QLabel(tr("年"), this));
    labels->addWidget(m_month);
    labels->addWidget(new QLabel(tr("月"), this));
    labels->addWidget(m_day);
    labels->addWidget(new QLabel(tr("日"), this));
    labels->addStretch();

    auto *moves = new QHBoxLayout;
    moves->addWidget(previousYear);
    moves->addWidget(previousMonth);
    moves->addWidget(nextMonth);
    moves->addWidget(nextYear);

    auto *ends = new QHBoxLayout;
    ends->addStretch();
    ends->addWidget(m_ok);
    ends->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(labels);
    layout->addWidget(m_calendar);
    layout->addLayout(moves);
    layout->addLayout(ends);
    // The dialog takes its size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // QDate::addMonths puts the day on the last day of a shorter month: 31 March 2024 minus one
    // month gives 29 February 2024.
    connect(previousMonth, &QPushButton::clicked, this, [this] { moveTo(currentDate().addMonths(-1)); });
    connect(nextMonth, &QPushButton::clicked, this, [this] { moveTo(currentDate().addMonths(1)); });
    // QDate::addYears keeps the month and puts 29 February on the 28th in a common year.
    connect(previousYear, &QPushButton::clicked, this, [this] { moveTo(currentDate().addYears(-1)); });
    connect(nextYear, &QPushButton::clicked, this, [this] { moveTo(currentDate().addYears(1)); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Arrow keys and clicks change the selection, and this keeps the labels current.
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &DatePickerDialog::showDateParts);
    // Enter is taken by the filter above, so this is the double click on a day.
    connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
        // Select the day first, so that currentDate() returns it when the click accepts the
        // dialog.
        moveTo(date);
        m_ok->click();
    });
    showDateParts();
}

// A queued answer is reset before it is returned, so only the next call uses it; a queued nothing
// reads as a cancel. Otherwise a stack dialog runs modally. Any result other than Accepted, such
// as the close button or Escape, gives nothing.
std::optional<QDate> DatePickerDialog::pickDate(QWidget *parent)
{
    if (s_nextResult) {
        const std::optional<QDate> result = *s_nextResult;
        s_nextResult.reset();
        return result;
    }
    DatePickerDialog form(parent);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.currentDate();
}

void DatePickerDialog::setNextResult(const std::optional<QDate> &result)
{
    s_nextResult = result;
}

QDate DatePickerDialog::currentDate() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::moveTo(const QDate &date)
{
    // An invalid date leaves both the selection and the shown month as they were.
    if (!date.isValid())
        return;
    m_calendar->setSelectedDate(date);
    // Make the shown month follow the date, e.g. when moving from December to January of the next
    // year.
    m_calendar->setCurrentPage(date.year(), date.month());
    showDateParts();
}

void DatePickerDialog::showDateParts()
{
    const QDate date = currentDate();
    m_year->setText(QString::number(date.year()));
    m_month->setText(QString::number(date.month()));
    m_day->setText(QString::number(date.day()));
}

// Centres on the screen's free area. With an available area of 1920x1040, the centre is (959,519);
// a 300x260 dialog has its rect centre at (149,129), so it moves to (810,390). The focus then goes
// to the calendar so that arrow keys move the day.
void DatePickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_calendar->setFocus(Qt::OtherFocusReason);
}

bool DatePickerDialog::event(QEvent *event)
{
    // Refresh the labels when the window becomes active again.
    if (event->type() == QEvent::WindowActivate)
        showDateParts();
    return QDialog::event(event);
}

void DatePickerDialog::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Enter alone, or Enter from the keypad, is handled here. With Shift or Ctrl, and for
    // Escape, the key goes on to QDialog's own handling.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // The first Enter goes to "确定&Y", the second (on it) confirms.
        if (focusWidget() == m_ok)
            m_ok->click();
        else
            m_ok->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
