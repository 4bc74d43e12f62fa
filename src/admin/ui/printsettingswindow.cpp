/*
 * Edits the receipt header that ReceiptHeader reads from and saves to the main connection: four
 * company texts, the left print margin and a notice picture. The constructor builds the widgets
 * and then fills them from the stored header. The picture is held only in m_picture, as base64 PNG
 * text, until saveSettings writes it together with the texts. choosePicture and clearPicture
 * change m_picture and call showPicture to redraw the preview, so the preview shows what a save
 * would store rather than what the database holds.
 */
#include "admin/ui/printsettingswindow.h"

#include "admin/receiptheader.h"
#include "app/databaseconnections.h"
#include "data/ui/fieldcheck.h"
#include "data/ui/numericedit.h"
#include "platform/prompt.h"
#include "platform/ui/filechooser.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PrintSettingsWindow::PrintSettingsWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PrintSettingsWindow"));
    setWindowTitle(tr("打印信息设置"));
    buildLayout();

    QString error;
    // A read error is shown, but the window still opens and is filled from whatever header read
    // returned.
    const ReceiptHeader header = ReceiptHeader::read(databaseConnections()->adoacccon(), &error);
    if (!error.isEmpty())
        showMessage(error);
    m_company->setText(header.gsmc);
    m_phone->setText(header.gsdh);
    m_address->setText(header.gsdz);
    m_notes->setText(header.gsqt);
    // An unset margin replaces the default put in by buildLayout with an empty box, so saving it
    // unchanged stores DefaultMargin (see saveSettings).
    m_margin->setText(header.marginSet ? QString::number(header.zleft) : QString());
    m_picture = header.ckdtp;
    // The preview can only be drawn after buildLayout has created m_pictureView.
    showPicture();

    connect(m_save, &QPushButton::clicked, this, &PrintSettingsWindow::saveSettings);
    connect(m_return, &QPushButton::clicked, this, &QWidget::close);
}

void PrintSettingsWindow::buildLayout()
{
    auto box = [this](const char *name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(300);
        return edit;
    };
    m_company = box("gsmc");
    m_phone = box("gsdh");
    m_address = box("gsdz");
    m_notes = box("gsqt");
    m_margin = box("zleft");
    m_margin->setMinimumWidth(80);
    m_margin->setMaximumWidth(80);
    // This is the value shown before the stored header is read; the constructor overwrites it.
    m_margin->setText(QString::number(ReceiptHeader::DefaultMargin));
    attachNumericKeys(m_margin, NumericKeys::Digits);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->addRow(tr("公司名称："), m_company);
    form->addRow(tr("公司电话："), m_phone);
    form->addRow(tr("公司地址："), m_address);
    form->addRow(tr("其它说明："), m_notes);
    form->addRow(tr("打印左边距："), m_margin);
    form->addRow(tr("催款单图片："), buildPictureRow());

    m_save = new QPushButton(tr("保存设置"), this);
    m_return = new QPushButton(tr("返回"), this);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(m_save);
    actions->addWidget(m_return);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addLayout(form);
    layout->addLayout(actions);
    // The size is fixed to what the layout asks for once every row exists, so the picture row has
    // to be added to the form before this point.
    setFixedSize(sizeHint());
}

bool PrintSettingsWindow::saveSettings()
{
    // The empty margin is written back into the box before parsing, so the operator sees the value
    // that gets saved.
    if (m_margin->text().isEmpty())
        m_margin->setText(QString::number(ReceiptHeader::DefaultMargin));
    // When the text is not an integer, nothing is saved and false is returned.
    const std::optional<int> margin = readInteger(m_margin);
    if (!margin)
        return false;
    ReceiptHeader header;
    header.gsmc = m_company->text();
    header.gsdh = m_phone->text();
    header.gsdz = m_address->text();
    header.gsqt = m_notes->text();
    header.zleft = *margin;
    // The picture is stored as the same base64 text it was read or chosen as, or as an empty
    // string once cleared.
    header.ckdtp = m_picture;
    QString error;
    if (!header.save(databaseConnections()->adoacccon(), &error)) {
        showMessage(error);
        return false;
    }
    showMessage(tr("设置成功！"));
    return true;
}

QLayout *PrintSettingsWindow::buildPictureRow()
{
    m_pictureView = new QLabel(this);
    m_pictureView->setObjectName(QStringLiteral("noticePicture"));
    m_pictureView->setFixedSize(120, 120);
    m_pictureView->setFrameShape(QFrame::StyledPanel);
    m_pictureView->setAlignment(Qt::AlignCenter);
    auto *choose = new QPushButton(tr("选择图片…"), this);
    choose->setObjectName(QStringLiteral("choosePicture"));
    auto *clear = new QPushButton(tr("清除图片"), this);
    clear->setObjectName(QStringLiteral("clearPicture"));
    connect(choose, &QPushButton::clicked, this, &PrintSettingsWindow::choosePicture);
    connect(clear, &QPushButton::clicked, this, &PrintSettingsWindow::clearPicture);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(choose);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(m_pictureView);
    row->addLayout(buttons);
    row->addStretch();
    return row;
}

void PrintSettingsWindow::showPicture()
{
    // The base64 is decoded and the bytes are parsed in any image format Qt reads; an empty
    // m_picture or bytes that do not parse give a null image and the placeholder.
    const QImage image = QImage::fromData(QByteArray::fromBase64(m_picture.toLatin1()));
    if (image.isNull()) {
        // The old pixmap is dropped so that a cleared picture stops showing.
        m_pictureView->setPixmap(QPixmap());
        m_pictureView->setText(tr("（无）"));
        return;
    }
    // The image is scaled to the 120×120 label less 4 pixels, keeping its aspect ratio: a 360×180
    // picture is shown at 116×58.
    m_pictureView->setPixmap(QPixmap::fromImage(
        image.scaled(m_pictureView->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool PrintSettingsWindow::choosePicture()
{
    const QString fileName =
        FileChooser::openFileName(this, tr("选择催款单图片"), tr("图片文件(*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (fileName.isEmpty())
        return false;
    QImageReader reader(fileName);
    // The orientation the file records is applied, so the stored picture is upright as viewed.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        showMessage(tr("无法读取图片文件%1，请选择PNG、JPG、BMP或GIF图片！").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    // A photograph straight from a camera would make every notice and every backup megabytes larger than the
    // print needs.
    if (qMax(image.width(), image.height()) > NoticePictureSide)
        image = image.scaled(NoticePictureSide, NoticePictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Whatever format was chosen is re-encoded as PNG before being turned into base64 text.
    image.save(&buffer, "PNG");
    m_picture = QString::fromLatin1(png.toBase64());
    showPicture();
    return true;
}

void PrintSettingsWindow::clearPicture()
{
    // Only the pending value is cleared; the database keeps the old picture until saveSettings
    // runs.
    m_picture.clear();
    showPicture();
}
