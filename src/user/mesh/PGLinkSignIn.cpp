/*
 * A form that signs in a device for a chosen member from the link the device shows. The link
 * field, the member chooser and the button write to or call the MeshLinkSignIn model, and its
 * changed signal runs render, which brings the field and the button back in line with it. The
 * chooser is not part of render: setMembers replaces it whenever the member list differs.
 */
#include "user/mesh/PGLinkSignIn.h"
#include "kit/ShownText.h"

#include "core/mesh/MeshLinkSignIn.h"
#include "kit/Theme.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/frames/SwapWidget.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QLineEdit>

PGLinkSignIn::PGLinkSignIn(Session* session, const QString& slug, std::function<void()> onDone, QWidget* parent)
    : PGPanel(QStringLiteral("Sign in a device for someone"),
              QStringLiteral("A device started without a key shows a sign-in link. Opening it lets the person sign in "
                             "with their own Bremlo account; paste it here instead to sign the device in for someone "
                             "else."),
              parent),
      m_model(new MeshLinkSignIn(session, slug, this)), m_onDone(std::move(onDone))
{
    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    m_url = new QLineEdit(body);
    PGField::apply(m_url, true, 28);
    ShownText::setPlaceholder(m_url, QStringLiteral("https://…/register/…"));
    auto* urlField = new PGFieldLabel(QStringLiteral("Link from the device"), m_url, std::nullopt, Theme::faint(), body);
    urlField->captionLabel()->setBuddy(m_url);
    row->addWidget(urlField, 1, Qt::AlignBottom);
    m_member = new PGSelect({{QString(), QStringLiteral("Choose a member…")}}, QString(), 220, body);
    // setMembers later looks for this label as the parent of the chooser, to swap the chooser
    // inside its layout.
    auto* memberField = new PGFieldLabel(QStringLiteral("Whose device"), m_member, std::nullopt, Theme::faint(), body);
    memberField->captionLabel()->setBuddy(m_member);
    memberField->setFixedWidth(220);
    row->addWidget(memberField, 0, Qt::AlignBottom);
    m_button = new PGButton(QStringLiteral("Sign in"), PGButton::Kind::Solid, body);
    m_button->setSymbol(QStringLiteral("link"));
    row->addWidget(m_button, 0, Qt::AlignBottom);
    setContent(body);

    // textEdited fires only for the user's typing, not for setText, so the text that render writes
    // does not come back to the model.
    connect(m_url, &QLineEdit::textEdited, m_model, &MeshLinkSignIn::setUrl);
    connect(m_member, &PGSelect::picked, m_model, [this](const QVariant& v) { m_model->setMember(v.toString()); });
    connect(m_button, &QAbstractButton::clicked, m_model, [this] { m_model->submit(m_onDone); });
    connect(m_model, &MeshLinkSignIn::changed, this, &PGLinkSignIn::render);
    render();
}

// Swaps in a new chooser built from the new options. An unchanged list returns early, so a
// repeated reload does not replace the chooser under the user's hands.
void PGLinkSignIn::setMembers(const QList<PGMeshMember>& members)
{
    if (members == m_members)
        return;
    m_members = members;
    QList<PGSelect::Option> options{{QString(), QStringLiteral("Choose a member…")}};
    for (const PGMeshMember& m : members)
        options.append({m.userId, MeshLinkSignIn::memberTitle(m)});
    // Starting from the model's member carries the current choice over to the new chooser. The
    // connection made in the constructor belongs to the old widget, so it is made again here.
    auto* next = new PGSelect(options, m_model->member(), 220, m_member->parentWidget());
    connect(next, &PGSelect::picked, m_model, [this](const QVariant& v) { m_model->setMember(v.toString()); });
    auto* field = qobject_cast<PGFieldLabel*>(m_member->parentWidget());
    swapWidget(field ? field->layout() : nullptr, m_member, next);
    if (field)
        field->captionLabel()->setBuddy(next);
    // Assigned last, because the parent lookup and the swap above still need the old chooser.
    m_member = next;
}

void PGLinkSignIn::render()
{
    // setText moves the cursor to the end, so it is called only when the texts differ; otherwise a
    // render during typing would make the cursor jump.
    if (m_url->text() != m_model->url())
        m_url->setText(m_model->url());
    m_url->setEnabled(!m_model->busy());
    m_button->setBusy(m_model->busy());
    m_button->setEnabled(m_model->canSubmit());
}
