#include "user/servers/AddServerSheet.h"
#include "kit/ShownText.h"

#include "core/API.h"
#include "core/Call.h"
#include "core/Session.h"
#include "core/paths/ServerPaths.h"
#include "kit/Clipboard.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSegmented.h"
#include "kit/controls/PGTextArea.h"
#include "kit/feedback/PGBanner.h"
#include "kit/frames/PGSheet.h"
#include "user/servers/FormField.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

AddServerSheet::AddServerSheet(Session* session, std::function<void()> onClose, std::function<void()> onAdded,
                               QWidget* parent)
    : QObject(parent), m_session(session), m_onClose(std::move(onClose)), m_onAdded(std::move(onAdded)),
      m_sheet(new PGSheet(QStringLiteral("Register remote server"), std::nullopt, 560, parent))
{
    setParent(m_sheet);
    m_sheet->setObjectName(QStringLiteral("addServerSheet"));
    m_sheet->addContent(Label::plain(QStringLiteral("Create a reusable encrypted SSH connection."), PGFont::system(12),
                                     Theme::muted(), nullptr));

    auto* grid = new QWidget;
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);
    m_name = formField(QStringLiteral("Server name"), QStringLiteral("Production web"), false, nullptr);
    m_host = formField(QStringLiteral("Host or IP"), QStringLiteral("build-01.example.com"), false, nullptr);
    m_user = formField(QStringLiteral("SSH user"), QString(), false, nullptr);
    m_port = formField(QStringLiteral("SSH port"), QString(), false, nullptr);
    m_user->setText(m_form.username);
    m_port->setText(m_form.port);
    g->addWidget(new PGFieldLabel(QStringLiteral("Server name"), m_name), 0, 0);
    g->addWidget(new PGFieldLabel(QStringLiteral("Host or IP"), m_host), 0, 1);
    g->addWidget(new PGFieldLabel(QStringLiteral("SSH user"), m_user), 1, 0);
    g->addWidget(new PGFieldLabel(QStringLiteral("SSH port"), m_port), 1, 1);
    m_sheet->addContent(grid);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.name = t; render(); });
    connect(m_host, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.host = t; render(); });
    connect(m_user, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.username = t; });
    connect(m_port, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.port = t; });

    m_auth = new PGSegmented({{QStringLiteral("password"), QStringLiteral("Password")}, {QStringLiteral("key"), QStringLiteral("Private key")}},
                             m_form.authType);
    ShownText::setAccessibleName(m_auth, QStringLiteral("Authentication"));
    connect(m_auth, &PGSegmented::picked, this, [this](const QVariant& v) {
        m_form.authType = v.toString(); // the secret and passphrase stay
        render();
    });
    m_sheet->addContent(new PGFieldLabel(QStringLiteral("Authentication"), m_auth));

    // The credential: a masked password, or the key with its status row.
    auto* credential = new QWidget;
    auto* cc = new QVBoxLayout(credential);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(6);
    m_password = formField(QStringLiteral("Password"), QString(), false, credential);
    m_password->setEchoMode(QLineEdit::Password);
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.secret = t; render(); });
    cc->addWidget(m_password);
    m_keyBox = new QWidget(credential);
    auto* kc = new QVBoxLayout(m_keyBox);
    kc->setContentsMargins(0, 0, 0, 0);
    kc->setSpacing(6);
    m_keyEditor = new PGTextArea(m_keyBox);
    m_keyEditor->setMono(true);
    m_keyEditor->setFixedHeight(110);
    ShownText::setAccessibleName(m_keyEditor, QStringLiteral("Private key (PEM)"));
    connect(m_keyEditor, &PGTextArea::textEdited, this, [this](const QString& t) { m_form.secret = t; render(); });
    kc->addWidget(m_keyEditor);
    m_keyHint = Label::plain(QStringLiteral("-----BEGIN OPENSSH PRIVATE KEY-----"), PGFont::mono(11), Theme::faint(), m_keyEditor);
    m_keyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_keyHint->move(10, 10);
    m_keyRow = new QWidget(m_keyBox);
    auto* kr = new QHBoxLayout(m_keyRow);
    kr->setSpacing(8);
    m_keyStatus = Label::plain(QString(), PGFont::system(12), Theme::faint(), m_keyRow);
    kr->addWidget(m_keyStatus);
    kr->addStretch(1);
    m_paste = new PGButton(QStringLiteral("Paste from clipboard"), PGButton::Kind::Ghost, [this] {
        if (const std::optional<QString> text = Clipboard::text()) {
            m_form.secret = *text;
            render();
        }
    }, m_keyRow);
    kr->addWidget(m_paste);
    m_reveal = new PGButton(QStringLiteral("Reveal"), PGButton::Kind::Ghost, [this] {
        m_showKey = !m_showKey;
        render();
    }, m_keyRow);
    kr->addWidget(m_reveal);
    m_clear = new PGButton(QStringLiteral("Clear"), PGButton::Kind::Quiet, [this] {
        m_form.secret.clear();
        render();
    }, m_keyRow);
    kr->addWidget(m_clear);
    kc->addWidget(m_keyRow);
    cc->addWidget(m_keyBox);
    m_credential = new PGFieldLabel(QStringLiteral("Password"), credential);
    m_sheet->addContent(m_credential);

    m_passphrase = formField(QStringLiteral("Key passphrase (optional)"), QString(), false, nullptr);
    m_passphrase->setEchoMode(QLineEdit::Password);
    connect(m_passphrase, &QLineEdit::textEdited, this, [this](const QString& t) { m_form.passphrase = t; });
    m_passphraseField = new PGFieldLabel(QStringLiteral("Key passphrase (optional)"), m_passphrase);
    m_sheet->addContent(m_passphraseField);

    m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"));
    m_sheet->addContent(m_banner);

    auto* note = new QWidget;
    auto* nr = new QHBoxLayout(note);
    nr->setContentsMargins(0, 0, 0, 0);
    nr->setSpacing(4);
    auto* shield = new Label(note);
    shield->setPixmap(Icons::pixmap(QStringLiteral("checkmark.shield"), Theme::faint(), 11, m_sheet->devicePixelRatioF()));
    nr->addWidget(shield);
    nr->addWidget(Label::plain(QStringLiteral("Secret values are never shown again"), PGFont::system(10.5), Theme::faint(), note));
    m_sheet->addFooter(note);
    // The note stands at the leading edge, the buttons at the trailing one.
    if (auto* footer = note->parentWidget(); footer && footer->layout())
        if (auto* row = qobject_cast<QHBoxLayout*>(footer->layout())) {
            if (row->count() > 0 && row->itemAt(0)->spacerItem())
                delete row->takeAt(0);
            row->insertStretch(row->indexOf(note) + 1, 1);
        }
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_busy || m_closed)
            return;
        m_closed = true;
        m_sheet->dismiss();
        if (m_onClose)
            m_onClose();
    });
    m_sheet->addFooter(m_cancel);
    m_sheet->setCancelButton(m_cancel);
    m_register = new PGButton(QStringLiteral("Register"), PGButton::Kind::Solid, [this] { submit(); });
    m_register->setSymbol(QStringLiteral("checkmark"));
    m_sheet->addFooter(m_register);
    render();
}

void AddServerSheet::present() { m_sheet->present(); }

void AddServerSheet::render()
{
    const bool key = m_form.authType == QStringLiteral("key");
    m_credential->setLabel(key ? QStringLiteral("Private key (PEM)") : QStringLiteral("Password"));
    m_password->setVisible(!key);
    if (m_password->text() != m_form.secret)
        m_password->setText(m_form.secret);
    m_keyBox->setVisible(key);
    m_keyEditor->setVisible(m_showKey);
    m_keyEditor->setText(m_form.secret);
    m_keyHint->setVisible(m_form.secret.isEmpty());
    m_keyStatus->setVisible(!m_showKey);
    if (m_form.secret.isEmpty()) {
        m_keyStatus->setText(QStringLiteral("No key yet"));
        Theme::setTextColor(m_keyStatus, Theme::faint());
    } else {
        m_keyStatus->setText(QStringLiteral("Private key set \u00B7 ") + QString::number(m_form.secret.size())
                             + QStringLiteral(" characters"));
        Theme::setTextColor(m_keyStatus, Theme::text());
    }
    m_reveal->setText(m_showKey ? QStringLiteral("Hide")
                                : m_form.secret.isEmpty() ? QStringLiteral("Type it") : QStringLiteral("Reveal"));
    m_clear->setVisible(!m_form.secret.isEmpty());
    m_passphraseField->setVisible(key);
    m_banner->setVisible(m_error.has_value());
    m_banner->setText(m_error.value_or(QString()));
    m_cancel->setEnabled(!m_busy);
    m_register->setBusy(m_busy);
    m_register->setSymbol(m_busy ? QString() : QStringLiteral("checkmark"));
    m_register->setEnabled(!m_busy && ServersRules::canRegister(m_form));
}

void AddServerSheet::submit()
{
    if (m_busy || !m_session || !ServersRules::canRegister(m_form))
        return;
    m_busy = true;
    m_error.reset();
    render();
    QPointer<AddServerSheet> self(this);
    m_session->api()
        .send(ServerPaths::servers(), QStringLiteral("POST"), ServersRules::registerBody(m_form), m_session)
        ->then(m_session, [self](const HttpResult& r) {
            if (!self)
                return;
            const Result<QByteArray> reply = API::body(r, ErrorRule::Pages);
            self->m_busy = false;
            if (!reply.ok()) {
                self->m_error = reply.error().textOr(QStringLiteral("Server could not be registered."));
                self->render();
                return;
            }
            self->m_form.secret.clear();
            self->m_form.passphrase.clear();
            self->m_passphrase->clear();
            self->m_closed = true;
            self->render();
            self->m_sheet->dismiss();
            if (self->m_onAdded)
                self->m_onAdded();
        });
}
