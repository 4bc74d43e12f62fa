#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace reports {

// The lease a signed copy belongs to: its row of the rental history zf_fjczbakb.
struct LeaseOfHistory
{
    int iid = 0;
    QString fjbh;
    QString fkxm;
};

// One file of a lease's signed copy, without its content.
struct Attachment
{
    int iid = 0;
    int xh = 0; // page order
    QString fileName;
    QString kind; // "图片" or "PDF"
    qint64 size = 0;
    QString operatorCode;
    QDateTime added;

    bool isPicture() const;
};

// The signed contract of a lease kept on the server (zf_htfj): scanned pages and PDF files that every workstation
// sees. Files are checked before anything is written; a batch is stored whole or not at all.
class LeaseAttachments
{
    Q_DECLARE_TR_FUNCTIONS(LeaseAttachments)
public:
    static inline const QString Picture = QStringLiteral("图片");
    static inline const QString Pdf = QStringLiteral("PDF");
    // A scan of a page at a fine resolution stays well below this; anything larger is refused.
    static constexpr qint64 MaxFileBytes = 20 * 1024 * 1024;

    explicit LeaseAttachments(const QSqlDatabase &db) : m_db(db) {}

    // "图片" or "PDF" by the file's ending; empty for a type that is not taken.
    static QString kindOf(const QString &fileName);
    // For the open-file dialog.
    static QString fileFilter();
    // "12.3 MB", "850 KB".
    static QString sizeText(qint64 bytes);

    // The lease's files in page order; nothing (the reason in error) when they cannot be read.
    std::optional<QList<Attachment>> list(int leaseIid, QString *error) const;
    std::optional<QByteArray> content(int iid, QString *error) const;

    // Why the files cannot be attached, naming the first that is refused; empty when all are fit.
    static QString refusalOf(const QStringList &paths);
    // Adds the files after the lease's last page, in the order given, stamped with the operator and the time: all
    // of them, or (a file that cannot be read, a failed write) none.
    bool attach(const LeaseOfHistory &lease, const QStringList &paths, const QString &operatorCode,
                const QDateTime &now, QString *error);
    // Deletes one file and records it in the audit trail, in one transaction.
    bool remove(const Attachment &attachment, const LeaseOfHistory &lease, QString *error);
    // Swaps the file with its neighbour in page order (step -1 before, +1 after); nothing to do at either end.
    bool move(int leaseIid, int iid, int step, QString *error);

private:
    bool insert(const LeaseOfHistory &lease, const QString &path, int xh, const QString &operatorCode,
                const QDateTime &now, QString *error);

    QSqlDatabase m_db;
};

} // namespace reports
