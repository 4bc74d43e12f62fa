#pragma once

#include "tenants/idcard.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace tenants {
class CardReading;
struct CardReadResult;
} // namespace tenants

// The identity-card reader's part of the new-tenant dialog: the connection status line ("connectionStatus"),
// the button "读卡" ("readCard") and the photo box ("photo"). It searches for the reader of the workstation
// (CardReader::current()) when made and closes the reader's port once, at closeReader() or when destroyed.
//
// A read is taken whole or not at all: only when the card text, the decoded photo and the photo file under
// fkpic/ are all good does the panel show the photo, keep the file as photoPath() and emit cardRead() with a
// card made for this read. A read that finds no card changes nothing; any failure tells the operator to check
// the reader and changes nothing either.
//
// While a read runs (the one-second wait) the window holding the panel refuses to close and ignores Esc; an
// owner with a close button of its own asks isReading() or follows readingChanged().
class CardReaderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CardReaderPanel(QWidget *parent = nullptr);
    ~CardReaderPanel() override;

    // The bitmap under fkpic/ of the card on screen, for the tenant's picpath; empty when no card was read.
    QString photoPath() const { return m_photoPath; }
    bool isReading() const;
    // Empties the photo box and forgets the photo path (the tenant has been saved).
    void clear();
    void closeReader();

    // "读卡": asks, waits a second without blocking the window, then reads.
    void readCard();
    // Ends the one-second wait at once (tests).
    void finishWaitNow();

signals:
    void cardRead(const IdCard &card);
    // The card was read but its photo could not be decoded: the card's fields are to be emptied.
    void cardCleared();
    void readingChanged(bool reading);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void showConnection();
    void takeResult(const tenants::CardReadResult &result);
    void takeCard(const IdCard &card, const QString &bitmap);
    void guardWindow(bool reading);

    QString m_programFolder;
    tenants::CardReading *m_reading = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_readButton = nullptr;
    QLabel *m_photo = nullptr;
    QString m_photoPath;
    QWidget *m_guardedWindow = nullptr;
};
