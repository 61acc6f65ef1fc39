/*
 * Lays out an introduction card beside an action card, whose content depends on the plan and on
 * whether the viewer is the owner. Only an owner on Pro gets the name form; for everyone else
 * m_field stays null, and that null is what setLabel and render test. The form's state is m_label,
 * m_busy and m_error: handlers change these and then call render, which derives the hint, preview,
 * banner and button from them. A turn-on request runs asynchronously and may finish after the
 * panel is gone, so its callback holds a guarded pointer.
 */
#include "user/mesh/PGEnablePanel.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/mesh/MeshEnable.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PrimaryButton.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PGBusy.h"
#include "kit/frames/Card.h"

#include <QHBoxLayout>
#include "kit/controls/FieldText.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString DefaultHint = QStringLiteral("Lowercase letters, digits and dashes, 3–32 characters.");

// The 32-point tile behind the introduction's symbol.
class SymbolTile : public Label {
public:
    explicit SymbolTile(QWidget* parent) : Label(parent)
    {
        setFixedSize(32, 32);
        setAlignment(Qt::AlignCenter);
        setPixmap(Icons::pixmap(QStringLiteral("point.3.connected.trianglepath.dotted"), Theme::text(), 15,
                                devicePixelRatioF()));
    }

protected:
    // The tile is painted first and the label draws its pixmap on top. The painter has to end
    // before the base call, because the label opens its own painter on the same widget and two
    // cannot be active at once.
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Theme::drawRounded(p, QRectF(rect()), 7, Theme::alpha(Qt::white, 0.05), Qt::transparent);
        p.end();
        Label::paintEvent(e);
    }
};

// The address preview's dark box.
class PreviewBox : public Label {
public:
    explicit PreviewBox(QWidget* parent) : Label(parent)
    {
        setTextFormat(Qt::PlainText);
        setFont(PGFont::mono(12));
        Theme::setTextColor(this, Theme::alpha(Theme::text(), 0.85));
        // Insets the text from the painted border, which the label itself knows nothing about.
        setContentsMargins(10, 7, 10, 7);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-point inset puts the centre of the border line inside the widget: a box 100
        // wide is outlined from 0.5 to 99.5, so the stroke is not clipped at the edges.
        Theme::drawRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, QColor(13, 13, 13), Theme::border());
        p.end();
        Label::paintEvent(e);
    }
};

// Builds one row of the introduction. The icon column has a fixed width, so the texts of all rows
// start at the same x however wide their symbols are, and the icon stays level with the first line
// when the text wraps.
QWidget* point(const QString& symbol, const QString& t, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(9);
    auto* icon = new Label(row);
    icon->setFixedWidth(16);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    icon->setPixmap(Icons::pixmap(symbol, Theme::faint(), 12, row->devicePixelRatioF()));
    h->addWidget(icon, 0, Qt::AlignTop);
    h->addWidget(Label::wrapped(t, PGFont::system(12), Theme::muted(), row), 1);
    return row;
}

} // namespace

// The arguments have been moved into m_args by the time the body runs, so everything below reads
// the member and not the parameter.
PGEnablePanel::PGEnablePanel(Session* session, Args args, QWidget* parent)
    : QWidget(parent), m_session(session), m_args(std::move(args))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // The introduction.
    auto* intro = new Card(std::nullopt, 14, this);
    intro->body()->setSpacing(14);
    auto* head = new QWidget(intro);
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(10);
    hh->addWidget(new SymbolTile(head), 0, Qt::AlignTop);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    words->addWidget(Label::wrapped(QStringLiteral("A private network for this workspace"),
                                    PGFont::system(13, QFont::DemiBold), Theme::text(), head));
    words->addWidget(
        Label::wrapped(QStringLiteral("Connect laptops, phones, warehouse devices and servers to each other, and to "
                                      "this workspace's services, without opening anything to the internet."),
                       PGFont::system(12), Theme::muted(), head));
    hh->addLayout(words, 1);
    intro->addContent(head);
    intro->addContent(point(QStringLiteral("iphone"),
                            QStringLiteral("Devices use the free Tailscale app, pointed at this workspace's own address. "
                                           "No Tailscale account is needed."),
                            intro));
    intro->addContent(point(QStringLiteral("checkmark.shield"),
                            QStringLiteral("New devices can wait for approval, and a policy file decides who may reach "
                                           "what. Nothing is allowed until a rule says so."),
                            intro));
    intro->addContent(point(QStringLiteral("server.rack"),
                            QStringLiteral("Turning it off later keeps every device, key and policy version. Nothing is "
                                           "deleted."),
                            intro));
    row->addWidget(intro, 1, Qt::AlignTop);

    // The action column.
    auto* action = new Card(std::nullopt, 14, this);
    // Both cards have stretch 1, but this one stops at 420; on a wide panel the introduction takes
    // the rest.
    action->setMaximumWidth(420);
    action->body()->setSpacing(12);
    QString title;
    QString body;
    // The order of the tests matters: the first branch needs both flags, so the second is reached
    // with pro set only by someone who is not the owner, and the third only by an owner without
    // Pro.
    if (m_args.pro && m_args.isOwner) {
        title = QStringLiteral("Turn on Mesh");
        body = QStringLiteral("Choose the network's name. Devices sign in at this address, so pick something you're "
                              "happy to keep.");
    } else if (m_args.pro) {
        title = QStringLiteral("Mesh is off in this workspace");
        body = QStringLiteral("Ask the workspace owner to turn on Mesh. Once it's on, admins can add devices and "
                              "developers can see the network here.");
    } else if (m_args.isOwner) {
        title = QStringLiteral("Mesh is part of Pro");
        body = QStringLiteral("Upgrade this workspace to Pro to turn Mesh on. There is no extra charge for Mesh itself "
                              "for now.");
    } else {
        title = QStringLiteral("Mesh is part of Pro");
        body = QStringLiteral("The workspace owner's plan needs to be Pro before Mesh can be turned on. There is no "
                              "extra charge for Mesh itself for now.");
    }
    m_title = Label::wrapped(title, PGFont::system(13, QFont::DemiBold), Theme::text(), action);
    action->addContent(m_title);
    action->addContent(Label::wrapped(body, PGFont::system(12), Theme::muted(), action));

    // Repeats the two owner cases from above: without Pro the owner gets a way to the plans, with
    // Pro the name form. Other viewers get the text alone.
    if (!m_args.pro && m_args.isOwner) {
        auto* plans = new PrimaryButton(QStringLiteral("See plans"), action);
        // The callback is optional, and calling an empty std::function would throw.
        connect(plans, &QAbstractButton::clicked, this, [this] {
            if (m_args.onBilling)
                m_args.onBilling();
        });
        action->addContent(plans);
    } else if (m_args.pro && m_args.isOwner) {
        m_field = new QLineEdit(action);
        ShownText::setPlaceholder(m_field, QStringLiteral("my-network"));
        m_field->setFont(PGFont::mono(12));
        m_field->setFixedHeight(30);
        m_field->setTextMargins(6, 0, 6, 0);
        Theme::setRole(m_field, QPalette::Base, Theme::canvas());
        Theme::setRole(m_field, QPalette::Text, Theme::text());
        Theme::setRole(m_field, QPalette::PlaceholderText, Theme::faint());
        m_fieldLabel = new PGFieldLabel(QStringLiteral("Network name"), m_field, DefaultHint, Theme::faint(), action);
        m_fieldLabel->captionLabel()->setBuddy(m_field);
        ShownText::setAccessibleName(m_field, QStringLiteral("Network name"));
        // The server's suggestion is held whole (FieldText); one longer than
        // the field holds is replaced whole by what the user types.
        FieldText::setTooLong(m_field, FieldText::TooLong::Replace);
        connect(m_field, &QLineEdit::textEdited, this, [this] {
            // The field's value now, not the signal's text: the first edit of
            // a suggestion too long for the field has replaced it.
            const QString typed = FieldText::value(m_field);
            // Characters the filter drops disappear as they are typed. Writing the field back does
            // not emit textEdited, so this handler is not entered again.
            const QString kept = MeshEnable::filter(typed);
            if (kept != typed) {
                // Setting the text sends the cursor to the end, so its place is worked out first.
                // If a third character typed after "ab" is dropped, the cursor goes from 3 to 3 -
                // (3 - 2) = 2. The clamp below covers a paste that loses more characters than
                // stand before the cursor.
                const int cursor = m_field->cursorPosition() - int(typed.size() - kept.size());
                m_field->setText(kept);
                m_field->setCursorPosition(std::max(0, cursor));
            }
            m_label = kept;
            render();
        });
        // Return reaches turnOn even while the button is disabled, which is why turnOn checks the
        // name and the busy flag itself.
        connect(m_field, &QLineEdit::returnPressed, this, [this] { turnOn(); });
        action->addContent(m_fieldLabel);

        m_preview = new PreviewBox(action);
        action->addContent(m_preview);

        // Starts empty and hidden; render fills and shows it once m_error holds a text.
        m_banner = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt,
                                {}, action);
        m_banner->hide();
        action->addContent(m_banner);

        // The button's own caption stays empty because the spinner, symbol and words are child
        // widgets in its layout. It therefore needs an explicit accessible name, which render
        // keeps in step with the visible words.
        auto* button = new PrimaryButton(QString(), action);
        ShownText::setAccessibleName(button, QStringLiteral("Turn on Mesh"));
        auto* bl = new QHBoxLayout(button);
        bl->setContentsMargins(12, 0, 12, 0);
        bl->setSpacing(6);
        m_turnOnBusy = new PGBusy(button);
        m_turnOnMark = new Label(button);
        m_turnOnMark->setPixmap(Icons::pixmap(QStringLiteral("power"), Qt::black, 12, devicePixelRatioF()));
        m_turnOnText = Label::plain(QStringLiteral("Turn on Mesh"), PGFont::system(12, QFont::DemiBold), Qt::black,
                                    button);
        bl->addStretch(1);
        bl->addWidget(m_turnOnBusy);
        bl->addWidget(m_turnOnMark);
        bl->addWidget(m_turnOnText);
        bl->addStretch(1);
        // The minimum size leaves room for the longer busy text, which the empty caption would not
        // account for.
        button->setMinimumSize(260, 30);
        connect(button, &QAbstractButton::clicked, this, [this] { turnOn(); });
        m_turnOn = button;
        action->addContent(button);

        // The initial name: the server's suggestion as it is, else one made
        // from the slug. The panel does this once; later polls keep an edit.
        setLabel(m_args.suggested ? *m_args.suggested : MeshEnable::suggest(m_args.slug));
    }
    row->addWidget(action, 1, Qt::AlignTop);
}

// Sets the name from code, without the filter that typed text passes through. A suggestion that
// breaks the naming rules is kept as it is; render then shows the problem and leaves the button
// disabled.
void PGEnablePanel::setLabel(const QString& label)
{
    m_label = label;
    if (m_field)
        FieldText::fill(m_field, label);
    render();
}

// Brings the form in line with m_label, m_busy and m_error. It can be called at any time once the
// form is complete, and does nothing when there is no form.
void PGEnablePanel::render()
{
    if (!m_field)
        return;
    const std::optional<QString> problem = MeshEnable::problem(m_label);
    // An empty name is not marked as an error, so a cleared field shows the neutral hint; the
    // button below is disabled for it all the same.
    const bool bad = !m_label.isEmpty() && problem;
    m_fieldLabel->setHint(bad ? *problem : DefaultHint);
    m_fieldLabel->setHintTone(bad ? Theme::bad() : Theme::faint());
    // With the field empty the preview reads "name." followed by the domain, so the shape of the
    // address stays visible.
    m_preview->setText((m_label.isEmpty() ? QStringLiteral("name") : m_label) + QLatin1Char('.') + m_args.domain);
    // The name is locked during a request, so what the field shows is what was sent.
    m_field->setEnabled(!m_busy);
    m_banner->setVisible(m_error.has_value());
    if (m_error)
        m_banner->setText(*m_error);
    m_turnOn->setEnabled(!m_busy && !m_label.isEmpty() && !problem);
    m_turnOnBusy->setVisible(m_busy);
    m_turnOnMark->setVisible(!m_busy);
    m_turnOnText->setText(m_busy ? QStringLiteral("Turning on… this can take a minute") : QStringLiteral("Turn on Mesh"));
    ShownText::setAccessibleName(m_turnOn, m_turnOnText->text());
}

void PGEnablePanel::turnOn()
{
    if (m_busy || m_label.isEmpty() || MeshEnable::problem(m_label))
        return;
    // The flag is set before the request starts, so a second click or Return is turned away, and
    // the error of an earlier attempt goes as the new one begins.
    m_busy = true;
    m_error.reset();
    render();
    // Copied out of m_args because the callback below may run after the panel, and m_args with it,
    // has been destroyed.
    const std::function<void()> onEnabled = m_args.onEnabled;
    QPointer<PGEnablePanel> self(this);
    MeshEnable::turnOn(m_session, m_args.slug, m_label, m_session,
                       [self, onEnabled](const std::optional<QString>& error) {
                           // The result is stored before onEnabled runs, so whoever is told can
                           // already read error(). On success the empty optional leaves the error
                           // cleared.
                           if (self)
                               self->m_error = error;
                           if (onEnabled)
                               onEnabled();
                           // Tested again because onEnabled may itself destroy the panel, for
                           // instance by replacing it with the network's view. The busy flag is
                           // lowered only now, so the form stays locked while onEnabled runs.
                           if (self) {
                               self->m_busy = false;
                               self->render();
                           }
                       });
}
