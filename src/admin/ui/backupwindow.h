#pragma once

#include <QWidget>

// "数据备份恢复": backs the server's data up into a file, or restores it from one.
class BackupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BackupWindow(QWidget *parent = nullptr);

    bool backUp();
    bool restore();
};
