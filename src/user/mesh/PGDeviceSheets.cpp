/*
 * Fills the two sheets that edit one device, its tags and its name. Both follow one cycle: an edit
 * changes the input, render() derives the buttons, locks and hints from that input and m_busy, and
 * the save button hands the result to onSave. Enabled states are set only in render(), so
 * setBusy() and the edits all end there. Since render() touches the input and both buttons, it
 * must not run before the constructor has created them.
 */
#include "user/mesh/PGDeviceSheets.h"

#include "core/mesh/MeshDevices.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/feedback/PGBanner.h"
#include "user/mesh/PGTagPicker.h"

#include <QLineEdit>

namespace {

constexpr int Width = 440;

// addFooter() places the button, while setCancelButton() tells the sheet which of its buttons
// means cancel. The caller keeps the pointer to disable it while busy.
PGButton* addCancel(PGSheet* sheet, std::function<void()> onClose)
{
    auto* b = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, std::move(onClose), sheet);
    sheet->addFooter(b);
    sheet->setCancelButton(b);
    return b;
}

QLineEdit* monoField(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    PGField::apply(f, true, 28);
    return f;
}

} // namespace

// The options passed in stay whole in m_options. What the picker offers is worked out from them
// and the current selection, first here and again in each render().
PGTagsSheet::PGTagsSheet(const PGMeshNode& node, const QStringList& options, const QString& pendingTag,
                         std::function<void()> onClose, std::function<void(const QStringList&)> onSave,
                         QWidget* parent)
    : PGSheet(QStringLiteral("Tags for ") + node.name, std::nullopt, Width, parent), m_options(options),
      m_tags(MeshDeviceText::startTags(node, pendingTag))
{
    Label* t = Label::plain(QStringLiteral("Tags decide what the device may reach, through the rules in the policy."),
                             PGFont::system(12), Theme::muted(), this);
    t->setWrapAnywhere(true);
    addContent(t);
    m_picker = new PGTagPicker(MeshDeviceText::offeredTags(m_options, m_tags), m_tags,
                               [this](const QStringList& v) {
                                   // The picker reports the whole new selection, not a difference,
                                   // so it replaces m_tags; render() then feeds it back to the
                                   // picker.
                                   m_tags = v;
                                   render();
                               },
                               this);
    addContent(m_picker);
    m_cancel = addCancel(this, std::move(onClose));
    m_save = new PGButton(QStringLiteral("Save tags"), PGButton::Kind::Solid,
                          [this, onSave = std::move(onSave)] {
                              // The same condition as the enabled state in render(), tested again
                              // at the click: onSave gets no empty list and is not called while
                              // busy.
                              if (!m_busy && !m_tags.isEmpty())
                                  onSave(m_tags);
                          },
                          this);
    addFooter(m_save);
    render();
}

void PGTagsSheet::setBusy(bool busy)
{
    m_busy = busy;
    render();
}

void PGTagsSheet::render()
{
    // Options and value come from the same m_tags, so the list on offer is computed for the very
    // selection set next.
    m_picker->setOptions(MeshDeviceText::offeredTags(m_options, m_tags));
    m_picker->setValue(m_tags);
    m_picker->setLocked(m_busy);
    m_cancel->setEnabled(!m_busy);
    m_save->setBusy(m_busy);
    m_save->setEnabled(!m_busy && !m_tags.isEmpty());
}

namespace {
// Limits only what the field holds; whether a name can be saved is up to validName().
constexpr int kRenameFieldMost = 253;
} // namespace

PGRenameSheet::PGRenameSheet(const PGMeshNode& node, const QString& dnsSuffix, std::function<void()> onClose,
                             std::function<void(const QString&)> onSave, QWidget* parent)
    : PGSheet(QStringLiteral("Rename ") + node.name, std::nullopt, Width, parent), m_node(node), m_suffix(dnsSuffix)
{
    m_field = monoField(this);
    // A valid name is at most 63 characters; the field takes a DNS name's
    // most. It starts with the current name, which counts as unchanged (and
    // whole) until the user edits it; a longer one is replaced whole by what
    // the user types.
    m_field->setMaxLength(kRenameFieldMost);
    FieldText::setTooLong(m_field, FieldText::TooLong::Replace);
    FieldText::fill(m_field, node.name);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        // The field's text now, not the signal's: the first edit of a name
        // too long for the field has replaced it by what was typed.
        const QString text = m_field->text();
        if (text == text.toLower())
            return;
        // setText() moves the cursor to the end, so its place is put back. Typing X after "lap" in
        // "laptop" gives "lapXtop" with the cursor at 4; setText("lapxtop") moves it to 7, and the
        // next line returns it to 4. setText() emits textChanged but not textEdited, so this
        // handler does not call itself.
        const int at = m_field->cursorPosition();
        m_field->setText(text.toLower());
        m_field->setCursorPosition(at);
    });
    // Connected after fill(), because render() needs m_label and the two buttons, which do not
    // exist yet when the first text goes in.
    connect(m_field, &QLineEdit::textChanged, this, [this] { render(); });
    m_label = new PGFieldLabel(QStringLiteral("New name"), m_field, QString(), Theme::faint(), this);
    m_label->captionLabel()->setBuddy(m_field);
    addContent(m_label);
    addContent(new PGBanner(QStringLiteral("Anything that reaches this device by its old name (") + node.name
                                + QLatin1Char('.') + dnsSuffix + QStringLiteral(") stops working. Its address stays the same."),
                            Theme::warn(), QStringLiteral("exclamationmark.triangle.fill"), std::nullopt, {}, this));
    m_cancel = addCancel(this, std::move(onClose));
    m_save = new PGButton(QStringLiteral("Rename"), PGButton::Kind::Solid,
                          [this, onSave = std::move(onSave)] {
                              // Cleaned the same way as in render(), so the name sent is the one
                              // the hint showed.
                              const QString clean = MeshDeviceText::cleanName(FieldText::value(m_field));
                              if (!m_busy && MeshDeviceText::validName(clean) && clean != m_node.name)
                                  onSave(clean);
                          },
                          this);
    addFooter(m_save);
    render();
}

void PGRenameSheet::setBusy(bool busy)
{
    m_busy = busy;
    render();
}

void PGRenameSheet::render()
{
    // The hint previews the full name: clean "nas" with suffix "mesh.lan" reads "nas.mesh.lan". An
    // unchanged name can be valid and show this preview, yet Rename stays off until clean differs
    // from the current name.
    const QString clean = MeshDeviceText::cleanName(FieldText::value(m_field));
    const bool valid = MeshDeviceText::validName(clean);
    m_label->setHint(valid ? clean + QLatin1Char('.') + m_suffix
                           : QStringLiteral("Lowercase letters, digits and dashes, up to 63."));
    m_label->setHintTone(valid ? Theme::faint() : Theme::bad());
    m_field->setEnabled(!m_busy);
    m_cancel->setEnabled(!m_busy);
    m_save->setBusy(m_busy);
    m_save->setEnabled(!m_busy && valid && clean != m_node.name);
}
