/*
 * Shows the workstation's reader state and turns each result reported by tenants::CardReading into
 * panel state. The read button starts a read, and finished results arrive in takeResult. A full
 * read goes through takeCard, which saves the photo under fkpic/ before showing it and emitting
 * cardRead. readingChanged from CardReading drives guardWindow: for the length of a read it
 * disables the button and installs this panel as an event filter on its top-level window, so that
 * eventFilter can hold off Close and Esc.
 */
#include "tenants/ui/cardreaderpanel.h"

#include "app/paths.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "tenants/cardreading.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using tenants::CardReadResult;

namespace {
// The size of the photo on the card.
constexpr QSize PhotoBoxSize(102, 126);
// Caps the names savePhoto tries for one stem: the plain name, then _2 through _1000; when every
// one is taken the save fails.
constexpr int MaxPhotoNamesPerSecond = 1000;

void showReaderFailure()
{
    showMessage(QStringLiteral("请您确认是否接好二代证阅读器!"));
}

// Saves the photo full size as a bitmap in fkpic/ (made when missing), named after the moment of the read;
// a name already taken gets "_2", "_3", … so that no tenant's photo is overwritten. Empty when it could not
// be written, and then no file is left behind.
QString savePhoto(const QImage &photo, const QString &programFolder)
{
    const QDir folder(programFolder);
    // mkpath also succeeds when fkpic already exists; it fails only when the folder cannot be
    // made.
    if (!folder.mkpath(QStringLiteral("fkpic")))
        return QString();
    const QString stem =
        folder.filePath(QStringLiteral("fkpic/") + Clock::current().now().toString(QStringLiteral("yyyyMMddHHmmss")));
    for (int n = 1; n <= MaxPhotoNamesPerSecond; ++n) {
        const QString path = n == 1 ? stem + QStringLiteral(".bmp") : QStringLiteral("%1_%2.bmp").arg(stem).arg(n);
        QFile file(path);
        // NewOnly makes open fail on a name that already exists, so a second read within the same
        // second moves on to the next suffix instead of overwriting; for n = 3 the name tried is
        // <stem>_3.bmp.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (photo.save(&file, "BMP") && file.flush())
                return path;
            file.remove();
            return QString();
        }
        // Open failed although the name is free, so the failure has nothing to do with a taken
        // name and no further suffix is tried.
        if (!file.exists())
            return QString();
    }
    return QString();
}
} // namespace

// m_programFolder is declared before m_reading in the header, so it is already set when
// CardReading is built from it; keep that declaration order.
CardReaderPanel::CardReaderPanel(QWidget *parent)
    : QWidget(parent), m_programFolder(programFolder()),
      m_reading(new tenants::CardReading(CardReader::current(), m_programFolder, this))
{
    buildLayout();
    // Needs m_status from buildLayout. Only the constructor calls it, so the status shows the port
    // as found at construction.
    showConnection();
    connect(m_readButton, &QPushButton::clicked, this, &CardReaderPanel::readCard);
    connect(m_reading, &tenants::CardReading::finished, this, &CardReaderPanel::takeResult);
    connect(m_reading, &tenants::CardReading::readingChanged, this, &CardReaderPanel::guardWindow);
}

CardReaderPanel::~CardReaderPanel()
{
    // Detaches the filter from the window, which may outlive this panel, before the reader's port
    // is closed.
    if (m_guardedWindow)
        m_guardedWindow->removeEventFilter(this);
    closeReader();
}

void CardReaderPanel::buildLayout()
{
    m_photo = new QLabel(this);
    m_photo->setObjectName(QStringLiteral("photo"));
    m_photo->setFixedSize(PhotoBoxSize);
    m_photo->setFrameShape(QFrame::Box);
    m_photo->setScaledContents(true);

    m_readButton = new QPushButton(tr("读卡"), this);
    m_readButton->setObjectName(QStringLiteral("readCard"));
    // Keeps Enter in the surrounding dialog from pressing 读卡.
    m_readButton->setAutoDefault(false);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("connectionStatus"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_photo, 0, Qt::AlignHCenter);
    layout->addWidget(m_readButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_status);
}

void CardReaderPanel::showConnection()
{
    const tenants::ReaderPort &port = m_reading->port();
    m_status->setText(connectionText(port));
    QPalette palette = m_status->palette();
    // Green when the port was found, red otherwise; the tooltip carries the reader's problem text.
    palette.setColor(QPalette::WindowText, port.found() ? QColor(0, 128, 0) : QColor(255, 0, 0));
    m_status->setPalette(palette);
    m_status->setToolTip(CardReader::current().problem());
}

bool CardReaderPanel::isReading() const
{
    return m_reading->isReading();
}

void CardReaderPanel::clear()
{
    m_photo->clear();
    m_photoPath.clear();
}

void CardReaderPanel::closeReader()
{
    m_reading->closePort();
}

void CardReaderPanel::readCard()
{
    m_reading->start();
}

void CardReaderPanel::finishWaitNow()
{
    m_reading->finishWaitNow();
}

void CardReaderPanel::takeResult(const CardReadResult &result)
{
    switch (result.outcome) {
    // No card on the reader: the photo, the path and the form stay as they were.
    case CardReadResult::Outcome::NotRead:
        return;
    case CardReadResult::Outcome::PhotoNotDecoded:
        // Drops the previous photo and path, so a later save does not attach the old picture;
        // listeners of cardCleared empty the card fields.
        clear();
        emit cardCleared();
        return;
    case CardReadResult::Outcome::Failed:
        showReaderFailure();
        return;
    case CardReadResult::Outcome::Read:
        takeCard(*result.card, result.bitmap);
        return;
    }
}

void CardReaderPanel::takeCard(const IdCard &card, const QString &bitmap)
{
    // bitmap is a file path; the QImage is null when the file is missing or cannot be decoded, and
    // that is handled like a failed save.
    const QImage photo(bitmap);
    const QString path = photo.isNull() ? QString() : savePhoto(photo, m_programFolder);
    if (path.isEmpty()) {
        showReaderFailure();
        return;
    }
    // Path and picture change only after the file is saved, so on any failure the previous card
    // stays on screen.
    m_photoPath = path;
    m_photo->setPixmap(QPixmap::fromImage(photo));
    emit cardRead(card);
    // The reader's files are removed only on this complete path, after cardRead has been emitted.
    m_reading->removeReadFiles();
}

void CardReaderPanel::guardWindow(bool reading)
{
    m_readButton->setEnabled(!reading);
    // Removing the filter from the previous window first keeps it installed on at most one window,
    // even if the panel now sits in another window.
    if (m_guardedWindow)
        m_guardedWindow->removeEventFilter(this);
    m_guardedWindow = reading ? window() : nullptr;
    if (m_guardedWindow)
        m_guardedWindow->installEventFilter(this);
    emit readingChanged(reading);
}

bool CardReaderPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects, and every event once the read has ended, pass through unchanged.
    if (watched != m_guardedWindow || !isReading())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Close) {
        // Ignoring and consuming the close event keeps the window open until the read finishes.
        event->ignore();
        return true;
    }
    // Swallowing Esc stops a QDialog from turning it into reject while the read runs.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true;
    return QWidget::eventFilter(watched, event);
}
