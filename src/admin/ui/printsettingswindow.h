#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "打印信息设置": the receipt header, company texts and the left print margin, and the picture of the arrears
// notices.
class PrintSettingsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit PrintSettingsWindow(QWidget *parent = nullptr);

    // "保存设置": an empty margin becomes 2.
    bool saveSettings();
    // "选择图片…": a picture file read, made at most NoticePictureSide pixels on its longer side, kept until saved.
    // False, with the operator told, when the file is no picture.
    bool choosePicture();
    // "清除图片": notices print without a picture once saved.
    void clearPicture();

    static constexpr int NoticePictureSide = 360;

    QLineEdit *companyBox() const { return m_company; }
    QLineEdit *phoneBox() const { return m_phone; }
    QLineEdit *addressBox() const { return m_address; }
    QLineEdit *notesBox() const { return m_notes; }
    QLineEdit *marginBox() const { return m_margin; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *returnButton() const { return m_return; }

private:
    void buildLayout();
    QLayout *buildPictureRow();
    void showPicture();

    QLineEdit *m_company = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_notes = nullptr;
    QLineEdit *m_margin = nullptr;
    QLabel *m_pictureView = nullptr;
    QString m_picture; // base64 of a PNG, as stored
    QPushButton *m_save = nullptr;
    QPushButton *m_return = nullptr;
};
