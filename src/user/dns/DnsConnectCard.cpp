/*
 * Builds the form that connects a Cloudflare account and keeps it in step with DnsModel. The
 * constructor lays out the guide steps, the fields, the button and the error line, wires them to
 * the model and ends with render(). Data moves in a circle: typing and clicks go to the model
 * alone, and render() writes the model's state back into the widgets. Nothing here listens to the
 * model's signals, so a change of state shows only once render() is called again.
 */
#include "user/dns/DnsConnectCard.h"

#include "core/UrlOpener.h"
#include "core/dns/DnsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGIcon.h"
#include "kit/frames/CellGroup.h"
#include "kit/controls/PGPlainButton.h"
#include "user/dns/DnsFields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

QString DnsConnectCard::tokenPage() { return QStringLiteral("https://dash.cloudflare.com/profile/api-tokens"); }

DnsConnectCard::DnsConnectCard(DnsModel* model, QWidget* parent)
    : PGPanel(QStringLiteral("Connect a Cloudflare account"),
              QStringLiteral("A scoped API token with Zone \u00B7 Read and DNS \u00B7 Edit. Stored encrypted; you can add several."),
              parent),
      m_model(model)
{
    setObjectName(QStringLiteral("connectCard"));
    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(10);

    auto* strip = new CellGroup(6, body);
    auto* steps = new QWidget;
    auto* stripRow = new QHBoxLayout(steps);
    stripRow->setContentsMargins(0, 0, 0, 0);
    // step() fills each step with its own background, so this 1 px gap is what separates
    // neighbouring steps.
    stripRow->setSpacing(1);
    // Made without a parent because step() adopts it below.
    auto* open = new QWidget;
    auto* openRow = new QHBoxLayout(open);
    openRow->setContentsMargins(0, 0, 0, 0);
    openRow->setSpacing(3);
    openRow->addWidget(Label::plain(QStringLiteral("Open"), PGFont::system(12), Theme::muted(), open));
    auto* link = PGPlainButton::link(QStringLiteral("API Tokens"), PGFont::system(12), Theme::text(), open);
    connect(link, &QAbstractButton::clicked, this, [] { UrlOpener::openHttps(tokenPage()); });
    openRow->addWidget(link);
    openRow->addStretch(1);
    stripRow->addWidget(step(QStringLiteral("1"), open), 1);
    auto* allow = new Label;
    allow->setTextFormat(Qt::RichText); // fixed text of our own, never server text
    allow->setFont(PGFont::system(12));
    // Both %1 take the muted colour and both %2 the text colour. They are read once, when the card
    // is built; render() does not refresh them.
    allow->setText(QStringLiteral("<span style='color:%1'>Allow </span><span style='color:%2'>DNS Edit</span>"
                                  "<span style='color:%1'> + </span><span style='color:%2'>Zone Read</span>")
                       .arg(Theme::muted().name(), Theme::text().name()));
    stripRow->addWidget(step(QStringLiteral("2"), allow), 1);
    stripRow->addWidget(step(QStringLiteral("3"), Label::plain(QStringLiteral("Pick zones, copy the token"),
                                                                PGFont::system(12), Theme::muted(), nullptr)),
                        1);
    strip->setContent(steps);
    col->addWidget(strip);

    auto* form = new QWidget(body);
    auto* formRow = new QHBoxLayout(form);
    formRow->setContentsMargins(0, 0, 0, 0);
    formRow->setSpacing(8);
    m_label = DnsFields::line(QStringLiteral("Label (optional)"), QStringLiteral("Label (optional)"), false, 30, form);
    m_label->setFixedWidth(170);
    formRow->addWidget(m_label);
    m_token = DnsFields::line(QStringLiteral("Cloudflare API token"), QStringLiteral("Cloudflare API token"), true, 30, form);
    m_token->setEchoMode(QLineEdit::Password);
    m_token->setObjectName(QStringLiteral("token"));
    formRow->addWidget(m_token, 1);
    // The callback can outlive the model. m_model is a QPointer, which turns null when the model
    // is destroyed, so a late click does nothing.
    m_connect = new PGButton(QStringLiteral("Connect"), PGButton::Kind::Solid, [this] {
        if (m_model)
            m_model->addAccount();
    }, form);
    m_connect->setObjectName(QStringLiteral("connect"));
    formRow->addWidget(m_connect);
    col->addWidget(form);
    m_error = DnsFields::errorLine(12, body);
    m_error->setObjectName(QStringLiteral("connectError"));
    col->addWidget(m_error);
    setContent(body);

    // textEdited fires for the user's typing but not for setText(), so render() can fill the
    // fields without sending the same text back to the model.
    connect(m_label, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_model)
            m_model->setLabel(t);
    });
    connect(m_token, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_model)
            m_model->setToken(t);
    });
    // Return obeys the same busy flag as the button: one connect at a time.
    connect(m_token, &QLineEdit::returnPressed, this, [this] {
        if (m_model)
            m_model->addAccount();
    });
    // Brings the fields, the button and the width in line with the state the model already has.
    render();
}

// Takes over `content` by making it a child of the step. The step itself is returned without a
// parent; the layout it is added to provides one.
QWidget* DnsConnectCard::step(const QString& number, QWidget* content)
{
    auto* w = new QWidget;
    Theme::setBackground(w, Theme::surface());
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    row->addWidget(Label::plain(number, PGFont::mono(11), Theme::brand(), w));
    content->setParent(w);
    row->addWidget(content, 1);
    return w;
}

void DnsConnectCard::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    // With no account the card has no close icon and is at most MaxWidthAlone (680) px wide. With
    // one or more it gets the icon, and QWIDGETSIZE_MAX lifts the width limit.
    const bool closable = !s.accounts.isEmpty();
    // The icon is replaced only when this answer flips; otherwise each render would create a new
    // one. m_closable starts false, which matches a card built without an accessory.
    if (closable != m_closable) {
        setAccessory(closable ? new PGIcon(QStringLiteral("xmark"), Theme::muted(), QStringLiteral("Close"), [this] {
            if (m_model)
                m_model->setShowAdd(false);
        }) : nullptr);
        m_closable = closable;
    }
    setMaximumWidth(closable ? QWIDGETSIZE_MAX : MaxWidthAlone);
    // These two lines also empty the fields: once the model clears its label or token, the next
    // render writes the empty text.
    DnsFields::setText(m_label, s.label);
    DnsFields::setText(m_token, s.token);
    m_connect->setSymbol(s.connecting ? QString() : QStringLiteral("link"));
    m_connect->setBusy(s.connecting);
    m_connect->setEnabled(m_model->canConnect());
    // A hidden line takes no room in the column, so the card grows only while there is an error.
    m_error->setVisible(s.connectErr.has_value());
    m_error->setText(s.connectErr.value_or(QString()));
}
