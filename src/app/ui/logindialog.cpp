/*
 * Builds and runs the login window. The constructor resets the operator's failure count and login
 * flag, lays out the fields and wires Enter in each field. Enter moves focus forward, or calls
 * login() from the password field. Each showing recentres the dialog, shows the initial-password
 * hints only while admin still has that password, fills the server from the settings and refocuses
 * the code field. login() passes the three fields to LoginService and turns the outcome into a
 * message, a focus move or the dialog's end. The two signals are emitted only for outcomes that
 * reach the end of login().
 */
#include "app/ui/logindialog.h"

#include "app/databaseconnections.h"
#include "app/operatorcontext.h"
#include "app/programsettings.h"
#include "data/schema.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Customize with only the title hint gives a title bar without close or other buttons; the dialog
// stays above other windows.
LoginDialog::LoginDialog(DatabaseConnections &data, ProgramSettings *settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_data(data), m_settings(settings), m_service(data, settings)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));
    setModal(true);
    // The count that login() compares with 2 after each failed attempt; each new dialog starts
    // again from zero.
    currentOperator().FailedLogins = 0;
    currentOperator().LoginOk = false;
    buildLayout();
    // Fixed at the laid-out size, so the window cannot be resized.
    setFixedSize(sizeHint());

    // prepareForShowing() starts it; when it fires 500 ms later, the code field takes focus once
    // more, whatever took it in the meantime.
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(500);
    connect(&m_focusTimer, &QTimer::timeout, this, [this] { m_code->setFocus(); });
    connect(m_server, &QLineEdit::returnPressed, this, &LoginDialog::serverEntered);
    connect(m_code, &QLineEdit::returnPressed, this, &LoginDialog::codeEntered);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginDialog::passwordEntered);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginDialog::login);
    connect(m_quitButton, &QPushButton::clicked, this, &LoginDialog::quit);
}

void LoginDialog::buildLayout()
{
    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("server"));
    for (QLineEdit *field : {m_code, m_password, m_server})
        field->setMinimumWidth(220);
    form->addWidget(new QLabel(QStringLiteral("用户代码："), this), 0, 0, Qt::AlignRight);
    form->addWidget(m_code, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("口    令:"), this), 1, 0, Qt::AlignRight);
    form->addWidget(m_password, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("服务器名称或IP："), this), 2, 0, Qt::AlignRight);
    form->addWidget(m_server, 2, 1);

    m_hint = new QLabel(
        QStringLiteral("初始用户代码：admin    初始口令：%1").arg(QLatin1String(schema::InitialAdminPassword)), this);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_secondHint = new QLabel(QStringLiteral("请及时更改密码"), this);
    m_secondHint->setObjectName(QStringLiteral("secondHint"));
    m_secondHint->setStyleSheet(QStringLiteral("color: #b00000;"));

    m_loginButton = new QPushButton(QStringLiteral("登录"), this);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    // Without auto-default, a focused button does not become the dialog's default, so Enter in a
    // field runs only that field's handler and never also clicks a button.
    m_loginButton->setAutoDefault(false);
    m_quitButton = new QPushButton(QStringLiteral("退出"), this);
    m_quitButton->setObjectName(QStringLiteral("quitButton"));
    m_quitButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_loginButton);
    buttons->addWidget(m_quitButton);

    auto *title = new QLabel(applicationTitle(), this);
    QFont titleFont = title->font();
    // 1.4 times the usual size, e.g. 9 pt becomes 12.6 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(title);
    layout->addSpacing(10);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(m_hint);
    layout->addWidget(m_secondHint);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

void LoginDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Moves by the difference between the centre of the screen's available area and the dialog's
    // own centre.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs on every showing, not only the first.
    prepareForShowing();
}

void LoginDialog::prepareForShowing()
{
    // The main connection still points at the local database here.
    const bool initial = LoginService::adminHasInitialPassword(m_data.adoacccon());
    m_hint->setVisible(initial);
    m_secondHint->setVisible(initial);
    currentOperator().LoginByButton = false;
    // Without settings the server field keeps whatever it holds.
    if (m_settings)
        m_server->setText(m_settings->str_server);
    m_code->setFocus();
    m_focusTimer.start();
}

void LoginDialog::serverEntered()
{
    if (!m_server->text().isEmpty())
        m_code->setFocus();
}

void LoginDialog::codeEntered()
{
    if (!m_code->text().isEmpty())
        m_password->setFocus();
}

void LoginDialog::passwordEntered()
{
    // Enter in the password field logs in only when code and password are both filled; otherwise
    // nothing happens.
    if (!m_code->text().isEmpty() && !m_password->text().isEmpty())
        login();
}

void LoginDialog::quit()
{
    currentOperator().LoginOk = false;
    reject();
}

void LoginDialog::login()
{
    // The attempt may connect to the server; the cursor is restored before any message box
    // appears.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const LoginOutcome outcome = m_service.attempt({m_server->text(), m_code->text(), m_password->text()});
    QGuiApplication::restoreOverrideCursor();

    // Empty fields and a non-numeric password return early with the focus on the field to correct;
    // no signal is emitted for them.
    switch (outcome) {
    case LoginOutcome::ServerEmpty:
        showMessage(LoginService::message(outcome));
        m_server->setFocus();
        return;
    case LoginOutcome::CredentialsEmpty:
        showMessage(LoginService::message(outcome));
        m_code->setFocus();
        return;
    case LoginOutcome::ConnectionFailed:
    case LoginOutcome::DatabaseTooNew:
        if (!m_service.lastError().isEmpty())
            qCInfo(lcPrompt).noquote() << "server connection:" << m_service.lastError();
        // A newer database is refused naming both versions; any other failure keeps the usual words.
        showMessage(outcome == LoginOutcome::DatabaseTooNew ? m_service.lastError() : LoginService::message(outcome));
        // Lets connectionFailed() tell this rejection apart from 退出 or from too many failed
        // attempts, which reject as well.
        m_connectionFailed = true;
        currentOperator().LoginOk = false;
        reject();
        return;
    // Shown with the title "提示", unlike the other messages.
    case LoginOutcome::PasswordNotNumber:
        showMessage(QStringLiteral("提示"), LoginService::message(outcome));
        m_password->setFocus();
        return;
    case LoginOutcome::UnknownOperator:
    case LoginOutcome::WrongPassword:
        showMessage(LoginService::message(outcome));
        break;
    case LoginOutcome::Success:
        break;
    }

    // Reached only on Success, UnknownOperator or WrongPassword; permissions are applied before
    // the dialog decides whether to close.
    emit operatorChecked();
    if (outcome == LoginOutcome::Success) {
        accept();
    } else if (currentOperator().FailedLogins > 2) {
        currentOperator().LoginOk = false;
        reject();
    }
    // Emitted after accept() or reject(), so its receivers run once the closing decision is made.
    emit attemptFinished();
}
