/*
 * Walks the user through adding a device: choose a kind, fill in a form, then take the finished
 * key. The model holds the step and all values; controls write to it, and its changed signal leads
 * to render, which rebuilds the content when the step or template differs and otherwise updates
 * the existing widgets. The widget pointers belong to the current content box and are null for
 * parts it does not have. Closing takes the same route: the buttons ask the model, and the sheet
 * is dismissed when closed arrives.
 */
#include "user/mesh/PGKeyWizard.h"
#include "kit/ShownText.h"

#include "core/mesh/MeshLinkSignIn.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/HeldButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/controls/PGCode.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/QrCode.h"
#include "kit/feedback/PGBanner.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/PGTH.h"
#include "kit/frames/RoundedFrame.h"
#include "kit/frames/SwapWidget.h"
#include "user/mesh/PGConnectSteps.h"
#include "user/mesh/PGTagPicker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using Step = KeyWizardModel::Step;

namespace {

// A template's card: its symbol in a tile, title, text and facts.
class TemplateCard : public HeldButton {
public:
    // The title is also set as the button's text, although nothing paints it, and the description
    // joins the text and the facts, so the card is announced as one control instead of as loose
    // labels.
    TemplateCard(const KeyWizardModel::Template& t, QWidget* parent) : HeldButton(parent)
    {
        setText(t.title);
        ShownText::setAccessibleName(this, t.title);
        ShownText::setAccessibleDescription(this, t.text + QLatin1Char(' ') + t.facts);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto* frame = new RoundedFrame(8, Theme::alpha(Theme::white(), 0.02), Theme::border(), this);
        // The frame covers the whole button; without this, it and the labels in it would receive
        // the clicks meant for the button.
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(frame);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(10);
        auto* tile = new RoundedFrame(7, Theme::alpha(Theme::white(), 0.05), QColor(Qt::transparent), frame);
        tile->setFixedSize(30, 30);
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(0, 0, 0, 0);
        auto* icon = new Label(tile);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Icons::pixmap(t.icon, Theme::text(), 14, devicePixelRatioF()));
        tl->addWidget(icon);
        row->addWidget(tile, 0, Qt::AlignTop);
        auto* col = new QVBoxLayout;
        col->setSpacing(2);
        col->addWidget(Label::wrapped(t.title, PGFont::system(13, QFont::Medium), Theme::text(), frame));
        col->addWidget(Label::wrapped(t.text, PGFont::system(12), Theme::muted(), frame));
        col->addWidget(Label::wrapped(t.facts, PGFont::system(11), Theme::faint(), frame));
        row->addLayout(col, 1);
    }
    // The size follows the wrapped labels in the layout instead of the button's single-line text.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // Left empty so the button's own look and text are not drawn beneath the frame and labels,
    // which paint the whole card.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

PGKeyWizard::PGKeyWizard(Session* session, const QString& slug, const QString& pendingTag,
                         std::function<void()> onClose, QWidget* parent)
    : PGSheet(QStringLiteral("Add a device"), std::nullopt, 500, parent),
      m_model(new KeyWizardModel(session, slug, pendingTag, this)), m_onClose(std::move(onClose))
{
    // The four footer buttons are made once and outlive every rebuild of the content; render
    // decides which are visible and enabled in each step.
    m_back = new PGButton(QStringLiteral("Back"), PGButton::Kind::Ghost, [this] { m_model->back(); }, this);
    m_back->setSymbol(QStringLiteral("arrow.left"));
    addFooter(m_back);
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] { close(); }, this);
    addFooter(m_cancel);
    m_make = new PGButton(QStringLiteral("Make key"), PGButton::Kind::Solid, [this] { m_model->create(); }, this);
    m_make->setSymbol(QStringLiteral("key"));
    addFooter(m_make);
    m_done = new PGButton(QStringLiteral("Done"), PGButton::Kind::Solid, [this] { close(); }, this);
    m_done->setSymbol(QStringLiteral("checkmark"));
    addFooter(m_done);
    setCancelButton(m_cancel);
    connect(m_model, &KeyWizardModel::changed, this, &PGKeyWizard::render);
    // The sheet is dismissed before the owner hears of it, so onClose runs when the wizard has
    // already ended.
    connect(m_model, &KeyWizardModel::closed, this, [this] {
        dismiss();
        if (m_onClose)
            m_onClose();
    });
    // The first step is built before the model starts, and any change that start signals arrives
    // through the connection above.
    render();
    m_model->start();
}

void PGKeyWizard::close()
{
    m_model->close(); // emits closed() when the wizard may end
}

// Replaces the content box when the step or the template has changed. In every other case it
// returns early, which keeps the focus, cursor and typed text of the form through ordinary
// updates.
void PGKeyWizard::build()
{
    const Step step = m_model->step();
    // The template counts as well as the step, since two templates can need different forms. The
    // flag makes the very first call build whatever the stored step happens to be.
    if (m_hasBuilt && step == m_built && m_builtTemplate == m_model->templateId())
        return;
    m_hasBuilt = true;
    m_built = step;
    m_builtTemplate = m_model->templateId();
    if (m_box) {
        contentLayout()->removeWidget(m_box);
        m_box->hide();
        // Deleted later because this can run inside a signal from one of the box's own widgets,
        // such as the click on a card; deleting the sender at once would pull it away under its
        // own handler. Hiding it first takes it off the screen meanwhile.
        m_box->deleteLater();
    }
    // From here to the new box, every pointer into the old one is cleared. The builders set those
    // their step needs, and render tests several of them for null to see what exists.
    m_cards.clear();
    m_label = m_days = nullptr;
    m_stepper = nullptr;
    m_picker = nullptr;
    m_loadingTags = nullptr;
    m_member = nullptr;
    // No list has -1 entries, so the next render fills the member selection even when the list is
    // empty.
    m_memberCount = -1;
    m_approval = nullptr;
    m_error = nullptr;
    m_reveal = nullptr;
    m_copy = nullptr;
    m_key = nullptr;
    m_qr = nullptr;
    m_steps = nullptr;
    m_saved = nullptr;
    m_box = new QWidget(this);
    if (step == Step::Choose)
        buildChoose(m_box);
    else if (step == Step::Form)
        buildForm(m_box);
    else
        buildDone(m_box);
    addContent(m_box);
    setTitle(step == Step::Choose ? QStringLiteral("Add a device")
             : step == Step::Form ? m_model->tpl().title
                                  : QStringLiteral("Your new key"));
    // The last step is wider because the key and its details stand beside the QR code.
    setSheetWidth(step == Step::Done ? 640 : 500);
    // Escape runs the cancel path: Cancel before the key exists, Done (only
    // once the key is saved) after.
    setCancelButton(step == Step::Done ? m_done : m_cancel);
}

void PGKeyWizard::buildChoose(QWidget* box)
{
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(Label::wrapped(QStringLiteral("What are you connecting? Each kind gets a key with sensible defaults; "
                                                 "you can change them next."),
                                  PGFont::system(12), Theme::muted(), box));
    for (const KeyWizardModel::Template& t : KeyWizardModel::templates()) {
        auto* card = new TemplateCard(t, box);
        // The template is captured by value, so the click does not depend on the loop's reference.
        connect(card, &QAbstractButton::clicked, m_model, [this, t] { m_model->choose(t); });
        col->addWidget(card);
        m_cards.append(card);
    }
}

void PGKeyWizard::buildForm(QWidget* box)
{
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    m_label = new QLineEdit(box);
    PGField::apply(m_label, false, 28);
    ShownText::setPlaceholder(m_label, m_model->tpl().title + QStringLiteral(" key"));
    m_label->setText(m_model->label());
    // The model may keep something other than what was typed, and the field then shows what was
    // kept. Writing only on a difference leaves the cursor alone in the usual case, and setText
    // does not emit textEdited, so there is no loop.
    connect(m_label, &QLineEdit::textEdited, m_model, [this](const QString& t) {
        m_model->setLabel(t);
        if (m_label->text() != m_model->label())
            m_label->setText(m_model->label());
    });
    auto* labelField = new PGFieldLabel(QStringLiteral("Label (optional)"), m_label,
                                        QStringLiteral("Only for you, to tell keys apart later."), Theme::faint(), box);
    labelField->captionLabel()->setBuddy(m_label);
    col->addWidget(labelField);

    // A personal key belongs to a member, the others carry tags and an approval setting. So either
    // m_picker, m_loadingTags and m_approval exist or m_member does, not both, and render relies
    // on this when it tests just m_picker for the first three.
    if (m_model->templateId() != QLatin1String("personal")) {
        auto* tagsBox = new QWidget(box);
        auto* tb = new QVBoxLayout(tagsBox);
        tb->setContentsMargins(0, 0, 0, 0);
        m_loadingTags = Label::wrapped(QStringLiteral("Loading tags…"), PGFont::system(11), Theme::muted(), tagsBox);
        tb->addWidget(m_loadingTags);
        m_picker = new PGTagPicker({}, m_model->tags(), [this](const QStringList& v) { m_model->setTags(v); }, tagsBox);
        tb->addWidget(m_picker);
        col->addWidget(new PGFieldLabel(QStringLiteral("Tags"), tagsBox,
                                        QStringLiteral("What the device may reach is decided by the rules for these tags."),
                                        Theme::faint(), box));
        m_approval = new PGCheck(m_model->approval(), false,
                                 QStringLiteral("Require approval: devices wait, cut off, until an admin approves them"),
                                 [this](bool on) { m_model->setApproval(on); }, box);
        col->addWidget(m_approval);
    } else {
        auto* note = new RoundedFrame(6, QColor(Qt::transparent), Theme::border(), box);
        auto* nl = new QVBoxLayout(note);
        nl->setContentsMargins(10, 10, 10, 10);
        nl->addWidget(Label::wrapped(QStringLiteral("Usually no key is needed: the person runs `tailscale up "
                                                    "--login-server=…` without one and confirms with their own Bremlo "
                                                    "account. A key is for a device they can't sign in from themselves."),
                                     PGFont::system(11), Theme::muted(), note));
        col->addWidget(note);
        m_member = new PGSelect({{QString(), QStringLiteral("Choose a member…")}}, m_model->forUserId(), std::nullopt, box);
        auto* memberField = new PGFieldLabel(QStringLiteral("Whose device"), m_member,
                                             QStringLiteral("The device joins as this person. Rules for people apply to it."),
                                             Theme::faint(), box);
        memberField->captionLabel()->setBuddy(m_member);
        col->addWidget(memberField);
    }

    auto* daysRow = new QWidget(box);
    auto* dr = new QHBoxLayout(daysRow);
    dr->setContentsMargins(0, 0, 0, 0);
    dr->setSpacing(8);
    // One value, two controls: the line edit shows and takes the number, while the spin box beside
    // it is cut to a width of 18 so that it serves as a pair of arrows, stepping within 1 to 90.
    m_days = new QLineEdit(daysRow);
    PGField::apply(m_days, false, 28);
    m_days->setFixedWidth(80);
    m_days->setText(QString::number(m_model->days()));
    ShownText::setAccessibleName(m_days, QStringLiteral("Valid for, in days"));
    connect(m_days, &QLineEdit::textEdited, m_model, [this](const QString& t) {
        const int d = m_model->setDaysText(t);
        m_days->setText(QString::number(d)); // the field shows the result
    });
    dr->addWidget(m_days);
    m_stepper = new QSpinBox(daysRow);
    m_stepper->setRange(1, 90);
    m_stepper->setValue(m_model->days());
    m_stepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_stepper->setFixedWidth(18);
    ShownText::setAccessibleName(m_stepper, QStringLiteral("Days"));
    // valueChanged is also emitted when code sets the value, so the comparison keeps a number the
    // model already has from being sent back to it.
    connect(m_stepper, &QSpinBox::valueChanged, m_model, [this](int v) {
        if (v != m_model->days())
            m_model->setDays(v);
    });
    dr->addWidget(m_stepper);
    dr->addWidget(Label::wrapped(QStringLiteral("days (up to 90)"), PGFont::system(12), Theme::muted(), daysRow));
    dr->addStretch(1);
    col->addWidget(new PGFieldLabel(QStringLiteral("Valid for"), daysRow,
                                    m_model->templateId() == QLatin1String("warehouse")
                                        ? QStringLiteral("Reusable: any number of devices can join with it until then.")
                                        : QStringLiteral("One device can join with it until then."),
                                    Theme::faint(), box));
    // Built without a text; render sets the text and the visibility in the same pass.
    m_error = new PGBanner(QString(), Theme::bad(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, box);
    col->addWidget(m_error);
}

void PGKeyWizard::buildDone(QWidget* box)
{
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    // Without a created key the box stays empty and m_key stays null, which is what render checks
    // before it touches this step's widgets.
    if (!m_model->created())
        return;
    const PGCreatedKey k = *m_model->created();
    col->addWidget(new PGBanner(m_model->warning(), Theme::warn(), QStringLiteral("exclamationmark.triangle.fill"),
                                std::nullopt, {}, box));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    auto* keyBox = new RoundedFrame(6, Theme::grey(Theme::Grey::g13), Theme::border(), box);
    auto* kb = new QHBoxLayout(keyBox);
    kb->setContentsMargins(10, 8, 10, 8);
    kb->setSpacing(6);
    // Not selectable: a selection would hand the key to the desktop's primary
    // selection. Copy puts it on the clipboard.
    m_key = Label::plain(m_model->keyText(), PGFont::mono(12), Theme::text(), keyBox);
    m_key->setWordWrap(true);
    kb->addWidget(m_key, 1, Qt::AlignTop);
    m_reveal = new PGButton(QStringLiteral("Reveal"), PGButton::Kind::Quiet,
                            [this] { m_model->setReveal(!m_model->reveal()); }, keyBox);
    kb->addWidget(m_reveal, 0, Qt::AlignTop);
    // The copy button, like the QR code below, is given the whole key, so both work while the text
    // beside them is masked.
    auto* copy = new PGCopyButton(k.key, QStringLiteral("Copy"), QStringLiteral("Copy"), keyBox);
    m_copy = copy;
    kb->addWidget(copy, 0, Qt::AlignTop);
    left->addWidget(new PGFieldLabel(QStringLiteral("Key"), keyBox, std::nullopt, Theme::faint(), box));
    left->addWidget(new PGFieldLabel(QStringLiteral("Network address"), new PGCode(k.serverUrl, std::nullopt, true, box),
                                     std::nullopt, Theme::faint(), box));
    left->addWidget(Label::wrapped(m_model->validLine(), PGFont::system(11), Theme::faint(), box));
    left->addStretch(1);
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(5);
    m_qr = new QrCode(k.key, 148, box);
    ShownText::setAccessibleName(m_qr, QStringLiteral("QR code of the key"));
    right->addWidget(m_qr, 0, Qt::AlignHCenter);
    Label* scan =
        Label::wrapped(QStringLiteral("Scan to paste the key on a phone"), PGFont::system(10), Theme::faint(), box);
    scan->setAlignment(Qt::AlignCenter);
    right->addWidget(scan);
    right->addStretch(1);
    row->addLayout(right);
    col->addLayout(row);

    auto* connectCol = new QVBoxLayout;
    connectCol->setSpacing(8);
    connectCol->addWidget(new PGTH(QStringLiteral("Connect the device"), std::nullopt, false, box));
    // The function is kept by the steps widget, so it holds a guarded pointer and its own copy of
    // the key. If the model is gone, the reveal argument becomes false and the commands come out
    // masked.
    QPointer<KeyWizardModel> model(m_model);
    const QString secret = k.key;
    m_steps = new PGConnectSteps(
        k.serverUrl, k.commands,
        [model, secret](const std::optional<QString>& t) {
            return KeyWizardModel::masked(t, secret, model && model->reveal());
        },
        box);
    connectCol->addWidget(m_steps);
    col->addLayout(connectCol);
    // Ticking this is what enables Done, through saved() in render; Cancel is hidden in this step.
    m_saved = new PGCheck(false, false, QStringLiteral("I've saved the key somewhere safe"),
                          [this](bool on) { m_model->setSaved(on); }, box);
    col->addWidget(m_saved);
}

// Brings the whole sheet in line with the model. build has to come first, because the lines after
// it use widgets that exist only once the current step's box is in place.
void PGKeyWizard::render()
{
    build();
    const Step step = m_model->step();
    const bool busy = m_model->busy();
    m_back->setVisible(step == Step::Form);
    m_back->setEnabled(!busy);
    m_cancel->setVisible(step != Step::Done);
    m_cancel->setEnabled(!busy);
    m_make->setVisible(step == Step::Form);
    m_make->setBusy(busy);
    // Make key needs a valid form and no request under way, so a second click cannot ask for
    // another key.
    m_make->setEnabled(!busy && m_model->valid());
    m_done->setVisible(step == Step::Done);
    m_done->setEnabled(m_model->saved());
    if (step == Step::Form) {
        m_label->setEnabled(!busy);
        m_days->setEnabled(!busy);
        m_stepper->setEnabled(!busy);
        // The field is left alone while it has focus, so an update from elsewhere does not disturb
        // typing. A click on the arrows is the usual case here: they take the model from 7 to 8,
        // and the field follows.
        if (m_days->text() != QString::number(m_model->days()) && !m_days->hasFocus())
            m_days->setText(QString::number(m_model->days()));
        if (m_stepper->value() != m_model->days()) {
            // Reached when the number was typed: going from 7 to 12 leaves the stepper at 7, and
            // it is moved with its signals blocked so the change is not reported back to the
            // model.
            const QSignalBlocker block(m_stepper);
            m_stepper->setValue(m_model->days());
            m_days->setText(QString::number(m_model->days()));
        }
        if (m_picker) {
            // No value means the tags are still loading, which shows the loading line. An empty
            // list counts as loaded and shows the picker with nothing to offer.
            m_loadingTags->setVisible(!m_model->tagOptions());
            m_picker->setVisible(m_model->tagOptions().has_value());
            m_picker->setOptions(m_model->tagOptions().value_or(QStringList{}));
            m_picker->setValue(m_model->tags());
            m_picker->setLocked(busy);
            m_approval->setChecked(m_model->approval());
            m_approval->setEnabled(!busy);
        }
        // The selection takes its options when it is constructed, so a new one is made when the
        // number of members changes. Other updates leave it in place, and with it a choice the
        // user may be making.
        if (m_member && m_memberCount != m_model->members().size()) {
            m_memberCount = int(m_model->members().size());
            QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a member…")}};
            for (const PGMeshMember& mm : m_model->members())
                options.append({mm.userId, MeshLinkSignIn::memberTitle(mm)});
            // The model's chosen member is passed in, so a choice made earlier survives the
            // exchange.
            auto* next = new PGSelect(options, m_model->forUserId(), std::nullopt, m_member->parentWidget());
            ShownText::setAccessibleName(next, QStringLiteral("Whose device"));
            connect(next, &PGSelect::picked, m_model, [this](const QVariant& v) { m_model->setForUserId(v.toString()); });
            // The selection is expected to sit in its field label. Should the cast fail, the swap
            // is given no layout and the caption is skipped; otherwise the buddy moves to the new
            // widget, as the old one is being replaced.
            auto* field = qobject_cast<PGFieldLabel*>(m_member->parentWidget());
            swapWidget(field ? field->layout() : nullptr, m_member, next);
            if (field)
                field->captionLabel()->setBuddy(next);
            m_member = next;
        }
        m_error->setVisible(m_model->error().has_value());
        if (m_model->error())
            m_error->setText(*m_model->error());
    }
    // m_key is null when the step was built without a created key, and the other widgets used here
    // are missing with it.
    if (step == Step::Done && m_key) {
        // The key text and the commands follow the same reveal flag, so one press of the button
        // shows or masks both.
        m_key->setText(m_model->keyText());
        m_reveal->setText(m_model->reveal() ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
        if (m_steps)
            m_steps->refresh(); // the commands, masked or not
        m_saved->setChecked(m_model->saved());
    }
}
