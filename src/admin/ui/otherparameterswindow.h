#pragma once

#include "app/ui/listwindow.h"
#include "data/ui/entryfields.h"

class QCheckBox;
class QComboBox;

// "其它参数设置": the option lists of the room windows, and the two program options of the ini file.
class OtherParametersWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit OtherParametersWindow(QWidget *parent = nullptr);

    // "保存" beside the list: adds the entry unless its text is listed already.
    void saveEntry();
    // "删除": the selected entry after the operator's yes.
    void deleteEntry();
    // "保存" of the group "水电费单价设置": both options, written to the ini file at once.
    bool saveOptions();

private:
    void buildLayout();
    QWidget *buildOptionsGroup();
    void fillTitles();
    void readOptions();

    EntryFields m_fields{this};
    QCheckBox *m_perArea = nullptr;
    QCheckBox *m_readings = nullptr;
};
