/*
 * Shows a sheet with one input per preset field and hands the finished step to the caller. Edits
 * are collected by field key, build() combines them with the preset, and either add() or the
 * Cancel button ends the sheet. Both share m_done, so just the first of them takes effect and at
 * most one callback runs, once.
 */
#include "user/servers/PresetSheet.h"

#include "core/servers/ServersRules.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/frames/PGSheet.h"
#include "user/servers/FormField.h"

#include <QLineEdit>

PresetSheet::PresetSheet(const PGPreset& preset, std::function<void()> onCancel,
                         std::function<void(const PGStep&)> onAdd, QWidget* parent)
    : QObject(parent), m_preset(preset), m_onCancel(std::move(onCancel)), m_onAdd(std::move(onAdd)),
      m_sheet(new PGSheet(preset.name, std::nullopt, 420, parent))
{
    setParent(m_sheet); // lives as long as the sheet
    for (const PGPreset::Field& f : preset.fields.value_or(QList<PGPreset::Field>{})) {
        // Values are kept by key, so a repeated key gets no second input; the first field with it
        // counts.
        if (m_inputs.contains(f.key))
            continue;
        const QString caption = preset.name + QStringLiteral(" \u2014 ") + f.label;
        QLineEdit* input = formField(caption, f.placeholder.value_or(QString()), true, nullptr);
        // An untouched input holds its placeholder, whole (the step takes it
        // from the preset), until the user edits it; one longer than the
        // field holds is replaced whole by what the user types.
        FieldText::setTooLong(input, FieldText::TooLong::Replace);
        FieldText::fill(input, f.placeholder.value_or(QString()));
        const QString key = f.key;
        // Only edited fields get an entry, and clearing a field is an edit too. A missing key thus
        // tells the step that the field was left untouched.
        connect(input, &QLineEdit::textEdited, this,
                [this, key, input] { m_values.insert(key, FieldText::value(input)); });
        connect(input, &QLineEdit::returnPressed, this, [this] { add(); });
        m_inputs.insert(f.key, input);
        m_sheet->addContent(new PGFieldLabel(caption, input));
    }
    auto* cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_done)
            return;
        m_done = true;
        m_sheet->dismiss();
        if (m_onCancel)
            m_onCancel();
    });
    m_sheet->addFooter(cancel);
    m_sheet->setCancelButton(cancel);
    auto* addButton = new PGButton(QStringLiteral("Add command"), PGButton::Kind::Solid, [this] { add(); });
    m_sheet->addFooter(addButton);
}

void PresetSheet::present() { m_sheet->present(); }

PGStep PresetSheet::build() const { return ServersRules::presetStep(m_preset, m_values); }

// The step is built before the sheet is dismissed, and the callback runs last, so whatever it
// opens comes after this sheet.
void PresetSheet::add()
{
    if (m_done)
        return;
    m_done = true;
    const PGStep step = build();
    m_sheet->dismiss();
    if (m_onAdd)
        m_onAdd(step);
}
