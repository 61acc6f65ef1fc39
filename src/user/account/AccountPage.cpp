/*
 * Shows the account as a column of cards over an AccountModel, which holds the values, runs the
 * saves and decides what is allowed. The first show starts the load; until it ends a loading row
 * stands in for the cards. After that each changed() signal leads to refresh(), which builds the
 * cards once and then copies the model's state into them. Edits travel the other way through
 * textEdited, which Qt sends for the user's typing but not for setText(), so a refresh does not
 * feed back into the model.
 */
#include "user/account/AccountPage.h"
#include "kit/ShownText.h"

#include "core/Nav.h"
#include "core/Session.h"
#include "core/account/AccountModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/Card.h"
#include "kit/frames/Screen.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/controls/BoxedLabel.h"
#include "user/account/AccountMsgLine.h"
#include "user/account/PGTwoFactor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

Card* plainCard(int spacing, QWidget* parent)
{
    auto* card = new Card(std::nullopt, 14, parent);
    card->body()->setSpacing(spacing);
    return card;
}

// A password field: masked, so Qt never copies it, drags it or hands it to
// the desktop's selection.
QLineEdit* passwordField(const QString& placeholder, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    ShownText::setPlaceholder(e, placeholder);
    // Without the context menu the field offers no mouse route to the edit commands; the keyboard
    // ones keep working.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setDragEnabled(false);
    PGField::apply(e, false, 32);
    return e;
}

PGFieldLabel* field(const QString& label, QLineEdit* edit, const std::optional<QString>& hint, QWidget* parent)
{
    auto* f = new PGFieldLabel(label, edit, hint, Theme::faint(), parent);
    // The buddy link lets the caption stand for the field, for its shortcut and for assistive
    // technology.
    f->captionLabel()->setBuddy(edit);
    return f;
}

} // namespace

// The model is a child of the page and goes with it. Session and nav are only referred to, not
// owned.
AccountPage::AccountPage(Session* session, Nav* nav, QWidget* parent)
    : QWidget(parent), m_session(session), m_nav(nav), m_model(new AccountModel(session, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_screen = new Screen(QStringLiteral("Account"), this);
    m_screen->setSubtitle(QStringLiteral("Your profile, sign-in methods, password and two-factor authentication."));
    m_screen->setRefreshable(false);
    col->addWidget(m_screen);

    // Stays until build() puts the cards in its place, which happens at the first refresh() after
    // loading has ended.
    m_screen->setContent(new LoadingRow(LoadingRow::busy(QMargins(40, 40, 40, 40)), std::nullopt));

    connect(m_model, &AccountModel::changed, this, &AccountPage::refresh);
}

// The load hangs on the first show and not on the constructor, so a page that is never opened asks
// for nothing.
void AccountPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->load(); // once: later calls do nothing
}

// Called from refresh() once loading is over, because the parts take values from the model as they
// are made: the name field its text and the two-factor card its impersonation state. m_built keeps
// it from running a second time.
void AccountPage::build()
{
    m_built = true;
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(content);
    column->setMaximumWidth(660);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    // The build functions return cards without a parent; adding them to the layout makes the
    // column their parent and owner.
    col->addWidget(buildIdentity());
    col->addWidget(buildMethods());
    col->addWidget(buildPassword());
    m_twoFactor = new PGTwoFactor(m_session, m_model->impersonating(), column);
    col->addWidget(m_twoFactor);
    col->addWidget(buildConsent());
    col->addStretch(1);
    // The column takes the width up to its limit of 660. In a wider window the stretch after it
    // takes the rest, so the cards stay at the leading edge and are not centred.
    outer->addWidget(column, 1);
    outer->addStretch(0);
    m_screen->setContent(content);
}

// Lays out the name field, the e-mail and the save row. The e-mail and the message start empty;
// refresh() fills them in the same pass that called build().
QWidget* AccountPage::buildIdentity()
{
    Card* card = plainCard(14, nullptr);
    m_name = new QLineEdit(card);
    ShownText::setPlaceholder(m_name, QStringLiteral("Your name"));
    PGField::apply(m_name, false, 32);
    // The name from the account counts as unchanged until it is edited; one
    // longer than the field holds is replaced whole by what the user types.
    FieldText::setTooLong(m_name, FieldText::TooLong::Replace);
    FieldText::fill(m_name, m_model->name());
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_model->setName(FieldText::value(m_name)); });
    // Return follows the button: nothing while a save runs or when the name
    // would not change.
    connect(m_name, &QLineEdit::returnPressed, m_model, &AccountModel::saveProfile);
    card->addContent(field(QStringLiteral("Name"), m_name, std::nullopt, card));

    // A label in a box and not a line edit: the address cannot be changed here, but it can still
    // be selected with the mouse and copied.
    m_email = new BoxedLabel(QString(), PGFont::system(12.5), Theme::muted(), BoxedLabel::field(Theme::canvas(), 10, 1),
                             card);
    m_email->setObjectName(QStringLiteral("emailBox"));
    m_email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_email->setMinimumHeight(32);
    auto* ef = new PGFieldLabel(QStringLiteral("Email"), m_email,
                                QStringLiteral("From your GitHub account. This is the email you sign in with."),
                                Theme::faint(), card);
    card->addContent(ef);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // The button and the Return key both end in saveProfile(). Disabling the button in refresh()
    // does not hold back Return, so the model has to apply the rule itself.
    m_save = new PGButton(QStringLiteral("Save"), PGButton::Kind::Solid, [this] { m_model->saveProfile(); }, card);
    m_profileMsg = new AccountMsgLine(card);
    row->addWidget(m_save);
    row->addWidget(m_profileMsg, 1);
    card->body()->addLayout(row);
    return card;
}

// Builds one row of the sign-in list: icon, title over a small second line, and a state pill. The
// second line and the pill are handed back through sub and pill, which must not be null, because
// refresh() sets their texts later. The row has no parent yet; the caller places it in a card.
QWidget* AccountPage::methodRow(const QString& icon, const QString& titleText, Label** sub, Pill** pill)
{
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(10);
    auto* glyph = new Label(w);
    // Drawn at the screen's pixel ratio to stay sharp, and 13 high. The fixed width of 18 below
    // makes the titles of all rows start at the same place, however wide the icon is.
    glyph->setPixmap(Icons::pixmap(icon, Theme::muted(), 13, devicePixelRatioF()));
    glyph->setFixedWidth(18);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    auto* col = new QVBoxLayout;
    col->setSpacing(1);
    col->addWidget(Label::plain(titleText, PGFont::system(12.5), Theme::text(), w));
    *sub = Label::plain(QString(), PGFont::system(11), Theme::faint(), w);
    col->addWidget(*sub);
    row->addLayout(col, 1);
    *pill = new Pill(QStringLiteral("OFF"), Theme::muted(), w);
    row->addWidget(*pill);
    return w;
}

QWidget* AccountPage::buildMethods()
{
    // No spacing between the rows, as each brings 8 pixels above and below itself; the heading
    // adds its own 8 beneath.
    Card* card = plainCard(0, nullptr);
    Label* heading
        = Label::plain(QStringLiteral("Sign-in methods"), PGFont::system(13, QFont::DemiBold), Theme::text(), card);
    heading->setContentsMargins(0, 0, 0, 8);
    card->addContent(heading);
    card->addContent(methodRow(QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("GitHub"),
                               &m_githubSub, &m_githubPill));
    card->addContent(
        methodRow(QStringLiteral("key"), QStringLiteral("Email and password"), &m_passwordSub, &m_passwordPill));
    return card;
}

// One card serves both setting a first password and changing an existing one. The title, text and
// button label are left empty here, since refresh() picks them by whether the account has a
// password.
QWidget* AccountPage::buildPassword()
{
    Card* card = plainCard(12, nullptr);
    // Kept so that refresh() can disable the card; in Qt that disables everything inside it as
    // well.
    m_passwordCard = card;
    auto* head = new QWidget(card);
    auto* hl = new QVBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(3);
    m_passwordTitle = Label::plain(QString(), PGFont::system(13, QFont::DemiBold), Theme::text(), head);
    m_passwordText = Label::wrapped(QString(), PGFont::system(12), Theme::muted(), head);
    hl->addWidget(m_passwordTitle);
    hl->addWidget(m_passwordText);
    card->addContent(head);

    m_current = passwordField(QString(), card);
    // Each edit goes straight to the model, which holds all three passwords. The fields are only a
    // view of them, and savePassword() takes no arguments.
    connect(m_current, &QLineEdit::textEdited, m_model, &AccountModel::setCurrentPassword);
    // The captioned field is kept as well as the edit inside it, so that the caption and the input
    // can be hidden together.
    m_currentField = field(QStringLiteral("Current password"), m_current, std::nullopt, card);
    card->addContent(m_currentField);

    auto* pair = new QHBoxLayout;
    pair->setSpacing(10);
    m_new = passwordField(QStringLiteral("At least 8 characters"), card);
    connect(m_new, &QLineEdit::textEdited, m_model, &AccountModel::setNewPassword);
    m_confirm = passwordField(QStringLiteral("Repeat it"), card);
    connect(m_confirm, &QLineEdit::textEdited, m_model, &AccountModel::setConfirmPassword);
    // Return follows the button's rule: never without the current password,
    // never while a save runs.
    connect(m_confirm, &QLineEdit::returnPressed, m_model, &AccountModel::savePassword);
    // Both get a stretch of 1 and so share the width equally; the top alignment keeps their
    // captions level.
    pair->addWidget(field(QStringLiteral("New password"), m_new, std::nullopt, card), 1, Qt::AlignTop);
    pair->addWidget(field(QStringLiteral("Confirm"), m_confirm, std::nullopt, card), 1, Qt::AlignTop);
    card->body()->addLayout(pair);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_passwordButton = new PGButton(QString(), PGButton::Kind::Solid, [this] { m_model->savePassword(); }, card);
    m_passwordMsg = new AccountMsgLine(card);
    row->addWidget(m_passwordButton);
    row->addWidget(m_passwordMsg, 1);
    card->body()->addLayout(row);

    auto* note = new QHBoxLayout;
    note->setSpacing(5);
    auto* shield = new Label(card);
    shield->setPixmap(Icons::pixmap(QStringLiteral("checkmark.shield"), Theme::faint(), 11, devicePixelRatioF()));
    note->addWidget(shield, 0, Qt::AlignTop);
    note->addWidget(
        Label::wrapped(QStringLiteral("Setting a password does not disconnect GitHub \u2014 both keep working. "
                                      "Your CLI token is unaffected."),
                       PGFont::system(11), Theme::faint(), card),
        1);
    card->body()->addLayout(note);
    return card;
}

// The answer in words and the button's label both come from the model, so this card holds no rule
// of its own; the button just asks for a toggle.
QWidget* AccountPage::buildConsent()
{
    Card* card = plainCard(10, nullptr);
    card->addContent(
        Label::plain(QStringLiteral("Advertising cookie"), PGFont::system(13, QFont::DemiBold), Theme::text(), card));
    card->addContent(Label::wrapped(QStringLiteral("Lets us measure which adverts brought you here. Everything on the "
                                                   "platform works either way. Your answer is saved to your account."),
                                    PGFont::system(12), Theme::muted(), card));
    auto* row = new QHBoxLayout;
    m_adsText = Label::plain(QString(), PGFont::system(12.5), Theme::text(), card);
    row->addWidget(m_adsText);
    row->addStretch(1);
    m_adsButton = new PGButton(QString(), PGButton::Kind::Ghost, [this] { m_model->toggleAds(); }, card);
    row->addWidget(m_adsButton);
    card->body()->addLayout(row);
    return card;
}

// Copies the whole state of the model into the widgets, whatever it was that changed. It can run
// at any time: before the load has ended it does nothing, and the first run after that builds the
// cards.
void AccountPage::refresh()
{
    if (m_model->loading())
        return;
    if (!m_built)
        build();
    // The record is optional even when loading is over, so each use below tests it first. Without
    // it the e-mail stays blank and the GitHub line reads just "Connected".
    const auto& me = m_model->me();

    // Identity.
    FieldText::show(m_name, m_model->name());
    m_email->setText(me ? me->email : QString());
    m_save->setEnabled(m_model->canSaveProfile());
    m_save->setBusy(m_model->savingProfile());
    m_profileMsg->setLine(m_model->profileMsg());

    // Sign-in methods.
    m_githubSub->setText(me && me->githubUsername ? QStringLiteral("Connected as ") + *me->githubUsername
                                                  : QStringLiteral("Connected"));
    m_githubPill->setText(QStringLiteral("ACTIVE"));
    m_githubPill->setTone(Theme::ok());
    // This one flag picks the password pill, the title and text of the password card, its button
    // label and whether the current password is asked for, so they always agree.
    const bool has = m_model->hasPassword();
    m_passwordSub->setText(has ? QStringLiteral("You can sign in with your email and password")
                               : QStringLiteral("Not set up yet"));
    m_passwordPill->setText(has ? QStringLiteral("ACTIVE") : QStringLiteral("OFF"));
    m_passwordPill->setTone(has ? Theme::ok() : Theme::muted());

    // Password: the card waits for the account record.
    m_passwordCard->setEnabled(m_model->passwordReady());
    m_passwordTitle->setText(has ? QStringLiteral("Change your password") : QStringLiteral("Set a password"));
    m_passwordText->setText(has ? QStringLiteral("Enter your current password, then the new one.")
                                : QStringLiteral("Your account was created with GitHub, so it has no password yet. Set "
                                                 "one to be able to sign in without GitHub."));
    // An account without a password has no current one to enter, so the field is taken out of the
    // layout and not just disabled.
    m_currentField->setVisible(has);
    // Written only when the text differs, because setText() moves the cursor to the end and drops
    // the selection and undo history. While the user types, the model already holds the same text
    // and the field is left alone; a value that the model changed itself, such as one it emptied,
    // does reach the field.
    for (auto [edit, text] : {std::pair{m_current, m_model->currentPassword()},
                              std::pair{m_new, m_model->newPassword()}, std::pair{m_confirm, m_model->confirmPassword()}})
        if (edit->text() != text)
            edit->setText(text);
    m_passwordButton->setText(has ? QStringLiteral("Change password") : QStringLiteral("Set password"));
    // Whether a save is allowed is the model's decision; the page repeats none of its conditions
    // and only shows the result. The other buttons follow the same pattern.
    m_passwordButton->setEnabled(m_model->canSavePassword());
    m_passwordButton->setBusy(m_model->savingPassword());
    m_passwordMsg->setLine(m_model->passwordMsg());

    // Advertising cookie.
    m_adsText->setText(m_model->consentText());
    m_adsButton->setText(m_model->consentButtonText());
    m_adsButton->setEnabled(m_model->canSetAds());
    m_adsButton->setBusy(m_model->savingAds());

    // Passed on again at each refresh, since the value given at construction may no longer hold.
    m_twoFactor->setImpersonating(m_model->impersonating());
}
