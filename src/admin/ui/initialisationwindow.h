#pragma once

#include <QWidget>

class QComboBox;

// "系统初始化": empties the business data (after offering a backup), and clears old water and electricity lines
// by year.
class InitialisationWindow : public QWidget
{
    Q_OBJECT
public:
    explicit InitialisationWindow(QWidget *parent = nullptr);

    // "初始化": closes the window only when the data are gone; a failure is shown and the window stays.
    bool initialise();
    // "清除": the lines of the years before the year in the box.
    bool clearOldMeterLines();

private:
    QWidget *buildYearGroup();
    QWidget *buildInitialisationGroup();

    QComboBox *m_year = nullptr;
};
