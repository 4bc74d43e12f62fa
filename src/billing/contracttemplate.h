#pragma once

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace billing {

// The contract every workstation prints, kept on the server as rich text (HTML) in zf_htmb.
class ContractTemplate
{
    Q_DECLARE_TR_FUNCTIONS(ContractTemplate)
public:
    explicit ContractTemplate(QSqlDatabase server);

    // The plain residential lease the program ships with.
    static QString defaultHtml();

    // The template as last saved, or the default one while none was saved; nothing when the read fails.
    std::optional<QString> load(QString *error = nullptr) const;
    // Replaces the stored template, naming who changed it and when.
    bool save(const QString &html, const QString &operatorCode, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};

} // namespace billing
