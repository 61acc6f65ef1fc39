/*
 * Presents the two-factor settings and the sign-out-everywhere action as two cards driven by one
 * TwoFactorModel. Clicks and typing go to the model, whose changed signal runs refresh(), and that
 * brings the widgets back in line with the model. The first card has a slot whose content is
 * replaced when the model moves to another state. Between such moves the same widgets are updated
 * in place, so typed text and focus survive. Loading starts when the widget is first shown.
 */
#include "user/account/PGTwoFactor.h"
#include "kit/ShownText.h"

#include "core/Session.h"
#include "core/account/AccountText.h"
#include "core/account/TwoFactorModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/QrCode.h"
#include "kit/feedback/Pill.h"
#include "kit/frames/Card.h"
#include "kit/feedback/LoadingRow.h"
#include "kit/frames/RoundedFrame.h"
#include "user/account/AccountMsgLine.h"
#include "user/account/PGCodesView.h"
#include "user/account/PGCodesWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using Content = TwoFactorModel::Content;

namespace {

// The pixmap is drawn at the parent's device pixel ratio, so it stays sharp on scaled screens. The
// fixed box is larger than the 14 px symbol and keeps the titles of different rows aligned.
Label* symbol(const QString& name, QWidget* parent)
{
    auto* l = new Label(parent);
    l->setPixmap(Icons::pixmap(name, Theme::muted(), 14, parent->devicePixelRatioF()));
    l->setFixedSize(18, 18);
    return l;
}

// A header row: the symbol, then the title over the text.
QWidget* header(const QString& icon, const QString& title, Label* sub, QWidget* trailing, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(symbol(icon, w), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(3);
    col->addWidget(Label::plain(title, PGFont::system(13, QFont::DemiBold), Theme::text(), w));
    // The caller creates the label under the card. Moving it here makes the row its owner.
    sub->setParent(w);
    col->addWidget(sub);
    row->addLayout(col, 1);
    // Optional: the sign-out card passes null and its title column takes the full width.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignTop);
    return w;
}

// A secret field: masked, never copied or dragged out, so it does not reach
// the desktop's selection.
QLineEdit* secretField(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // QLineEdit copies and cuts text only in Normal echo mode, so this also stops the keyboard
    // shortcuts. The two lines below close the menu and drag routes.
    e->setEchoMode(QLineEdit::Password);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setDragEnabled(false);
    return e;
}

} // namespace

PGTwoFactor::PGTwoFactor(Session* session, bool impersonating, QWidget* parent)
    : QWidget(parent), m_model(new TwoFactorModel(session, impersonating, this))
{
    // The model gets a function for opening the codes window, so it needs no knowledge of the
    // widget. That window has no parent, so it can stay open after this widget is gone.
    m_model->setCodesWindow([](const QList<QString>& codes, std::function<void()> onDone) {
        PGCodesWindow::show(codes, std::move(onDone));
    });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    // The two-factor card.
    auto* card = new Card(std::nullopt, 14, this);
    card->body()->setSpacing(14);
    m_subtitle = Label::wrapped(QString(), PGFont::system(12), Theme::muted(), card);
    m_pill = new Pill(QStringLiteral("OFF"), Theme::muted(), card);
    // Hidden until a status is known, so that OFF is not shown for an account whose state has not
    // been loaded.
    m_pill->hide();
    card->addContent(header(QStringLiteral("checkmark.shield"), QStringLiteral("Two-factor authentication"),
                            m_subtitle, m_pill, card));
    // A plain holder for the changing content. rebuildContent() and the build methods reach it
    // through m_contentSlot->parentWidget() and use it as the parent for what they make.
    auto* slot = new QWidget(card);
    m_contentSlot = new QVBoxLayout(slot);
    m_contentSlot->setContentsMargins(0, 0, 0, 0);
    card->addContent(slot);
    m_msg = new AccountMsgLine(card);
    card->addContent(m_msg);
    col->addWidget(card);

    // The sign-out-everywhere card.
    auto* out = new Card(std::nullopt, 14, this);
    out->body()->setSpacing(12);
    out->addContent(header(
        QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("Sign out everywhere"),
        Label::wrapped(
            QStringLiteral("Ends every other browser session, the desktop and mobile apps, and every CLI token. Use it "
                           "if a laptop was lost or a token may have leaked. API keys are separate \u2014 revoke them "
                           "under API keys. This app signs out too; sign in again afterwards."),
            PGFont::system(12), Theme::muted(), out),
        nullptr, out));
    m_signOutRow = new QWidget(out);
    m_signOutButtons = new QHBoxLayout(m_signOutRow);
    m_signOutButtons->setContentsMargins(0, 0, 0, 0);
    m_signOutButtons->setSpacing(8);
    out->addContent(m_signOutRow);
    m_sessionsMsg = new AccountMsgLine(out);
    out->addContent(m_sessionsMsg);
    col->addWidget(out);

    // Connected before the first fill. The sign-out row is built explicitly because refresh()
    // rebuilds it only when the confirm state differs from the one last shown, so it cannot be
    // relied on for the first row.
    connect(m_model, &TwoFactorModel::changed, this, &PGTwoFactor::refresh);
    rebuildSignOutRow();
    refresh();
}

void PGTwoFactor::setImpersonating(bool on) { m_model->setImpersonating(on); }

// Null unless the setup or confirm form is showing, as only those two create a code field.
QLineEdit* PGTwoFactor::codeField() const { return m_codeEdit.data(); }

// Passes typed text to the model and writes back what the model kept. The write-back cannot loop,
// because setText() does not emit textEdited, the signal that leads here. The field is tested
// after setCode(), since a change in the model may have replaced the content.
void PGTwoFactor::takeCode(const QString& typed)
{
    m_model->setCode(typed);
    // The field shows what the input rule kept, also when that did not change.
    if (m_codeEdit && m_codeEdit->text() != m_model->code())
        m_codeEdit->setText(m_model->code());
}

void PGTwoFactor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag is set before load() runs, so a show event that arrives during loading does not
    // start a second one. Later shows keep the loaded state; after a failure, the Try again button
    // calls load() directly.
    if (!m_loaded) {
        m_loaded = true;
        m_model->load();
    }
}

// Brings both cards in line with the model and can be called at any time. The content is rebuilt
// first, because the code after it works on the widgets that the rebuild may just have replaced.
void PGTwoFactor::refresh()
{
    const auto& status = m_model->status();
    m_subtitle->setText(m_model->subtitle());
    // The status is optional. While it is missing the pill is hidden and keeps its old text.
    m_pill->setVisible(status.has_value());
    if (status) {
        m_pill->setText(status->enabled ? QStringLiteral("ON") : QStringLiteral("OFF"));
        m_pill->setTone(status->enabled ? Theme::ok() : Theme::muted());
    }
    rebuildContent();

    const bool busy = m_model->busy();
    // Also fills a field that was just created. The comparison matters while typing: an unneeded
    // setText() would move the cursor to the end.
    if (m_codeEdit && m_codeEdit->text() != m_model->code())
        m_codeEdit->setText(m_model->code());
    // The same m_primary pointer serves several states, so the model's state decides which rule
    // enables it: beginning, enabling or confirming.
    switch (m_model->content()) {
    case Content::Off:
        if (m_primary) {
            m_primary->setEnabled(m_model->canBegin());
            m_primary->setBusy(busy);
        }
        break;
    case Content::Setup:
        if (m_primary) {
            m_primary->setEnabled(m_model->canEnable());
            m_primary->setBusy(busy);
        }
        // The label is filled here and not in buildSetup(). The reveal state is not part of the
        // content key, so toggling it changes this text and leaves the form, with any typed code,
        // in place.
        if (m_keyText) {
            const QString& secret = m_model->setupKey().secret;
            m_keyText->setText(m_model->revealSecret() ? AccountText::groupedSecret(secret)
                                                       : AccountText::maskedSecret(secret));
            // Follows the visible text, so a masked key is also masked for a screen reader.
            ShownText::setAccessibleDescription(m_keyText, m_keyText->text()); // the key itself, after its name
            m_keyReveal->setText(m_model->revealSecret() ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
        }
        break;
    case Content::Confirm:
        if (m_primary) {
            m_primary->setEnabled(m_model->canConfirm());
            m_primary->setBusy(busy);
        }
        break;
    case Content::On:
        // Three or fewer codes left turn the count to the warning colour: 3 warns, 4 is muted.
        if (m_count) {
            const qint64 n = m_model->codesLeft();
            m_count->setText(AccountText::codesLeft(n));
            Theme::setTextColor(m_count, n <= 3 ? Theme::warn() : Theme::muted());
        }
        if (m_newCodes)
            m_newCodes->setEnabled(!busy);
        if (m_turnOff)
            m_turnOff->setEnabled(!busy);
        break;
    case Content::LoadFailed:
        // Not tied to the busy flag, unlike the buttons of the other states.
        if (m_primary)
            m_primary->setEnabled(true);
        break;
    // Nothing to update in these states: the first two have no controls, and the codes view
    // manages its own buttons.
    case Content::Loading:
    case Content::Impersonating:
    case Content::Codes:
        break;
    }
    m_msg->setLine(m_model->msg());

    // The row is rebuilt only when the question appears or goes away, so an ordinary refresh does
    // not replace a button under the pointer.
    if (m_signOutConfirmShown != m_model->confirmSignOut())
        rebuildSignOutRow();
    m_signOutRow->setVisible(!m_model->impersonating());
    // Set only while the confirm question is showing. In the other state the row holds a single
    // button that needs no updating.
    if (m_signOutYes) {
        m_signOutYes->setEnabled(!busy);
        m_signOutYes->setBusy(busy);
    }
    m_sessionsMsg->setLine(m_model->sessionsMsg());
}

// Replaces the slot's content when what it shows has changed, and otherwise returns early. The key
// holds the state plus the data that is fixed into the widgets when they are built; whatever can
// change without a rebuild is left to refresh().
void PGTwoFactor::rebuildContent()
{
    // What the content shows, held as the model holds it (a secret or the
    // codes can be long: compared, never joined into a key).
    const Content content = m_model->content();
    ContentKey key;
    key.content = int(content);
    // Each extra value is read only in the state that uses it, so a change to it elsewhere does
    // not cause a rebuild. This one picks the confirm form's caption and button, so switching from
    // new codes to turning off needs a new form although the state is the same.
    if (content == Content::Confirm)
        key.off = m_model->confirmDisables();
    // The QR code and the copy button are built from the setup key, so a new secret has to replace
    // them both.
    if (content == Content::Setup)
        key.secret = m_model->setupKey().secret;
    if (content == Content::Codes)
        key.codes = m_model->newCodes();
    // The m_content test forces the first build, when a default key could equal the new one.
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    // Deleted later, not at once, because the change often starts from a click inside the old
    // content. Cancel, for example, calls the model, which signals refresh() and ends up here
    // while the button's handler is still running. Hiding it takes it off the screen in the
    // meantime.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so even a guarded pointer would
    // still reach them. Clearing these lets refresh() use null to mean that the current content
    // has no such widget.
    m_content = nullptr;
    m_codeEdit = nullptr;
    m_primary = nullptr;
    m_keyText = nullptr;
    m_keyReveal = nullptr;
    m_count = nullptr;
    m_newCodes = nullptr;
    m_turnOff = nullptr;

    QWidget* parent = m_contentSlot->parentWidget();
    switch (content) {
    case Content::Loading: {
        LoadingRow::Look look = LoadingRow::busy(QMargins());
        look.centred = false;
        m_content = new LoadingRow(look, std::nullopt, parent);
        break;
    }
    case Content::LoadFailed: {
        m_content = new QWidget(parent);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* line = new AccountMsgLine(m_content);
        // A missing error text gives an empty line, and the button beside it remains usable.
        line->setLine(AccountText::Line{false, m_model->loadError().value_or(QString())});
        row->addWidget(line, 1);
        m_primary = new PGButton(QStringLiteral("Try again"), PGButton::Kind::Ghost, [this] { m_model->load(); },
                                 m_content);
        row->addWidget(m_primary, 0, Qt::AlignTop);
        break;
    }
    case Content::Impersonating:
        m_content = Label::wrapped(QStringLiteral("Two-factor settings can't be changed while impersonating."),
                                   PGFont::system(12), Theme::muted(), parent);
        break;
    case Content::Setup:
        m_content = buildSetup();
        break;
    case Content::Codes:
        // The view takes no note here, unlike in the separate codes window, which adds one about
        // signing in again. Its done button reports to the model, whose change then replaces this
        // content and deletes the view.
        m_content = new PGCodesView(m_model->newCodes(), std::nullopt, [this] { m_model->codesSaved(); }, parent);
        break;
    case Content::Confirm:
        m_content = buildConfirm();
        break;
    case Content::On:
        m_content = buildCodesRow();
        break;
    case Content::Off: {
        m_content = new QWidget(parent);
        auto* row = new QHBoxLayout(m_content);
        row->setContentsMargins(0, 0, 0, 0);
        m_primary = new PGButton(QStringLiteral("Set up two-factor"), PGButton::Kind::Solid,
                                 [this] { m_model->begin(); }, m_content);
        row->addWidget(m_primary);
        row->addStretch(1);
        break;
    }
    }
    // Each case above sets m_content, so there is one widget to add. The slot's layout holds no
    // other, as the previous one leaves it when deleted.
    m_contentSlot->addWidget(m_content);
}

// Builds the form for turning two-factor on: QR code and key at the top, then the code field, the
// buttons and a warning about signing out. Button states and the key's text are left for
// refresh(), which runs straight after.
QWidget* PGTwoFactor::buildSetup()
{
    const TwoFactorModel::SetupKey& key = m_model->setupKey();
    auto* w = new QWidget(m_contentSlot->parentWidget());
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(new QrCode(key.uri, 168, w), 0, Qt::AlignTop);
    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    auto* scan = new QHBoxLayout;
    scan->setSpacing(6);
    scan->addWidget(symbol(QStringLiteral("iphone"), w));
    scan->addWidget(Label::wrapped(QStringLiteral("Scan the code with your authenticator app."), PGFont::system(12),
                                   Theme::muted(), w),
                    1);
    side->addLayout(scan);
    // Without an account label the sentence would name an incomplete entry, so it is left out.
    if (!key.account.isEmpty()) {
        // Built-in words around the label; the label is escaped, never markup.
        auto* appears = new Label(w);
        appears->setTextFormat(Qt::RichText);
        appears->setWordWrap(true);
        appears->setFont(PGFont::system(12));
        Theme::setTextColor(appears, Theme::muted());
        // The first arg() fills %1 with the colour and leaves %2 as the lowest marker, which each
        // later arg() replaces with its own text. The account is put in last and nothing is
        // substituted after it, so a percent sequence in it stays as written.
        const QString bold = QStringLiteral("<b style=\"color:%1\">%2</b>").arg(Theme::text().name());
        appears->setText(QStringLiteral("It appears in the app as ") + bold.arg(QStringLiteral("Bremlo")) +
                         QStringLiteral(" \u2013 ") + bold.arg(key.account.toHtmlEscaped()) +
                         QStringLiteral(". Enter the code from that entry."));
        side->addWidget(appears);
    }
    side->addWidget(Label::wrapped(QStringLiteral("Can't scan it? Enter this key instead:"), PGFont::system(12),
                                   Theme::muted(), w));

    // The key box. The key is not selectable (the selection would hand it to
    // the desktop); Copy puts it on the clipboard.
    auto* box = new RoundedFrame(6, QColor(13, 13, 13), Theme::border(), w);
    box->setObjectName(QStringLiteral("keyBox"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 8, 10, 8);
    boxRow->setSpacing(6);
    // Created empty, so the unmasked key never appears before refresh() has chosen the form to
    // show.
    m_keyText = Label::plain(QString(), PGFont::mono(12), Theme::text(), box);
    ShownText::setAccessibleName(m_keyText, QStringLiteral("Setup key"));
    boxRow->addWidget(m_keyText, 1);
    m_keyReveal = new PGButton(QStringLiteral("Reveal"), PGButton::Kind::Quiet, [this] { m_model->toggleRevealSecret(); },
                               box);
    boxRow->addWidget(m_keyReveal);
    // Holds the whole key from the start, so Copy works while the label is masked.
    boxRow->addWidget(new PGCopyButton(key.secret, std::nullopt, QStringLiteral("Copy"), box));
    side->addWidget(box);
    side->addStretch(1);
    top->addLayout(side, 1);
    col->addLayout(top);

    m_codeEdit = new QLineEdit(w);
    ShownText::setPlaceholder(m_codeEdit, QStringLiteral("000000"));
    PGField::apply(m_codeEdit, true, 32);
    m_codeEdit->setFixedWidth(180);
    // Uses textEdited, which fires for the user's edits but not for setText(). With textChanged,
    // the write-backs in refresh() and takeCode() would call the model again.
    connect(m_codeEdit, &QLineEdit::textEdited, this, [this](const QString& t) { takeCode(t); });
    connect(m_codeEdit, &QLineEdit::returnPressed, this, [this] { m_model->enable(); }); // six digits, not busy
    auto* field = new PGFieldLabel(QStringLiteral("Code from the app"), m_codeEdit, std::nullopt, Theme::faint(), w);
    field->captionLabel()->setBuddy(m_codeEdit);
    col->addWidget(field, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_primary = new PGButton(QStringLiteral("Turn on"), PGButton::Kind::Solid, [this] { m_model->enable(); }, w);
    buttons->addWidget(m_primary);
    buttons->addWidget(new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet, [this] { m_model->cancelSetup(); }, w));
    buttons->addStretch(1);
    col->addLayout(buttons);

    auto* note = new Label(w);
    note->setTextFormat(Qt::MarkdownText); // a built-in text with a command in code style
    note->setWordWrap(true);
    note->setFont(PGFont::system(11));
    Theme::setTextColor(note, Theme::faint());
    note->setText(QStringLiteral("Turning it on signs out your other browsers and CLI tokens, and this app. Run "
                                 "`bremlo login` again afterwards."));
    col->addWidget(note);
    return w;
}

// One form serves two actions, turning two-factor off and making new recovery codes. The model
// remembers which was asked for, so both end in the same confirm() call and only the wording and
// the button's style differ. The choice is read once here; rebuildContent() makes a new form if it
// changes.
QWidget* PGTwoFactor::buildConfirm()
{
    const bool disable = m_model->confirmDisables();
    auto* w = new QWidget(m_contentSlot->parentWidget());
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // Masked, unlike the setup field, because a recovery code can be typed here.
    m_codeEdit = secretField(w);
    ShownText::setPlaceholder(m_codeEdit, QStringLiteral("6-digit code or a recovery code"));
    PGField::apply(m_codeEdit, true, 32);
    m_codeEdit->setFixedWidth(280);
    connect(m_codeEdit, &QLineEdit::textEdited, this, [this](const QString& t) { takeCode(t); });
    connect(m_codeEdit, &QLineEdit::returnPressed, this, [this] { m_model->confirm(); });
    auto* field = new PGFieldLabel(disable ? QStringLiteral("Enter a code to turn it off")
                                           : QStringLiteral("Enter a code to make new recovery codes"),
                                   m_codeEdit, std::nullopt, Theme::faint(), w);
    field->captionLabel()->setBuddy(m_codeEdit);
    col->addWidget(field, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_primary = new PGButton(disable ? QStringLiteral("Turn off") : QStringLiteral("Make new codes"),
                             disable ? PGButton::Kind::Danger : PGButton::Kind::Solid, [this] { m_model->confirm(); }, w);
    buttons->addWidget(m_primary);
    buttons->addWidget(
        new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet, [this] { m_model->cancelConfirm(); }, w));
    buttons->addStretch(1);
    col->addLayout(buttons);
    return w;
}

// Builds the row shown while two-factor is on. The count starts empty and refresh() sets its text
// and colour.
QWidget* PGTwoFactor::buildCodesRow()
{
    auto* w = new QWidget(m_contentSlot->parentWidget());
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_count = Label::plain(QString(), PGFont::system(12), Theme::muted(), w);
    row->addWidget(m_count);
    row->addStretch(1);
    // Neither button acts at once: both go through startConfirm(), where false asks for new codes
    // and true asks to turn two-factor off.
    m_newCodes = new PGButton(QStringLiteral("New recovery codes"), PGButton::Kind::Ghost,
                              [this] { m_model->startConfirm(false); }, w);
    m_turnOff = new PGButton(QStringLiteral("Turn off"), PGButton::Kind::Ghost, [this] { m_model->startConfirm(true); }, w);
    row->addWidget(m_newCodes);
    row->addWidget(m_turnOff);
    return w;
}

// Rebuilds the buttons for the current step of a two-step action: first one that asks, then a
// confirm and a cancel button. Only the confirm button starts the sign-out.
void PGTwoFactor::rebuildSignOutRow()
{
    // takeAt(0) returns null once the layout is empty. It hands over the layout item but not the
    // widget, so the item is deleted here and the widget separately. The stretch at the end has no
    // widget. Buttons are deleted later because one of them may be the sender of the click that
    // led here.
    while (QLayoutItem* item = m_signOutButtons->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // Cleared so that refresh() does not update a button that is waiting to be deleted.
    m_signOutYes = nullptr;
    // Records the step now shown; refresh() compares it with the model to decide on the next
    // rebuild.
    m_signOutConfirmShown = m_model->confirmSignOut();
    if (!m_signOutConfirmShown) {
        m_signOutButtons->addWidget(new PGButton(QStringLiteral("Sign out everywhere"), PGButton::Kind::Ghost,
                                                 [this] { m_model->askSignOut(); }, m_signOutRow));
    } else {
        m_signOutYes = new PGButton(QStringLiteral("Yes, sign out everywhere"), PGButton::Kind::Danger,
                                    [this] { m_model->signOutEverywhere(); }, m_signOutRow);
        m_signOutButtons->addWidget(m_signOutYes);
        m_signOutButtons->addWidget(new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Quiet,
                                                 [this] { m_model->cancelSignOut(); }, m_signOutRow));
    }
    // Added again each time, because the loop above removed the previous stretch with the buttons.
    m_signOutButtons->addStretch(1);
}
