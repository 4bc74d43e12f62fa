#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class DateField;
class QRadioButton;

// What the operator chose when printing arrears notices.
struct NoticeRequest
{
    enum class Output { Preview, Printer, Pdf };

    bool selectedOnly = false; // the rooms of the rows selected in the list, else every room that owes
    QDate payBy;
    Output output = Output::Preview;
};

// "打印催款单": every room that owes or the rooms selected, the pay-by date (a week from today unless changed),
// and where the notices go.
class NoticeDialog : public QDialog
{
    Q_OBJECT
public:
    NoticeDialog(int selectedRooms, const QDate &today, QWidget *parent = nullptr);

    // The choice when an output button was pressed and the date read; nothing after "取消".
    static std::optional<NoticeRequest> ask(int selectedRooms, QWidget *parent = nullptr);

    // An output button: false, with the operator told, when the pay-by date is no date or lies before today.
    bool choose(NoticeRequest::Output output);
    const NoticeRequest &request() const { return m_request; }

private:
    QDate m_today;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_selected = nullptr;
    DateField *m_payBy = nullptr;
    NoticeRequest m_request;
};
