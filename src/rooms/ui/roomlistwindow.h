#pragma once

#include "app/ui/listwindow.h"

class QLineEdit;

// "房间信息": the room list, a child window of the frame shown maximised. Search, add, modify, delete, export,
// import.
class RoomListWindow : public ListWindow
{
    Q_OBJECT
public:
    explicit RoomListWindow(QWidget *parent = nullptr);

    // "查询": rooms whose number or name begins with the search text; every room for an empty text.
    void search();
    // "新增房间": the add window, modally.
    void addRoom();
    // "修改房间" or a double click: the modify window for the current row, which stays current afterwards.
    void modifyRoom();
    // "删除房间": a room that is let or reserved stays; any other goes after the operator's yes.
    void deleteRoom();
    // "导入": rooms from a spreadsheet, previewed first; the last one imported becomes the current row.
    void importRooms();

private:
    void buildLayout();

    QLineEdit *m_search = nullptr;
};
