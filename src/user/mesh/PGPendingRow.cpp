/*
 * Builds the controls for one waiting device and keeps them in step with the model's decision. An
 * edit is not stored here: the callback gets the changed half together with the other half from
 * m_decision, and the result shows once render() is called with the new decision. The constructor
 * ends in render() too, so values, locks and button states are set in one place. Without canAct it
 * stops after a note, and the control pointers stay null.
 */
#include "user/mesh/PGPendingRow.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/feedback/PlainTip.h"
#include "user/mesh/PGTagPicker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

PGPendingRow::PGPendingRow(const PGMeshNode& node, bool canAct, const QStringList& tagOptions,
                           const Decision& decision, Calls calls, QWidget* parent)
    : QWidget(parent), m_node(node), m_decision(decision), m_calls(std::move(calls))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(8);
    if (!canAct) {
        col->addWidget(Label::plain(QStringLiteral("An admin of this workspace can approve this device."),
                                    PGFont::system(11), Theme::muted(), this));
        return;
    }
    m_picker = new PGTagPicker(tagOptions, m_decision.tags,
                               [this](const QStringList& v) {
                                   if (m_calls.onChange)
                                       m_calls.onChange(v, m_decision.noExpiry);
                               },
                               this);
    col->addWidget(m_picker);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_check = new PGCheck(m_decision.noExpiry, false, QStringLiteral("Key expiry off"),
                          [this](bool on) {
                              if (m_calls.onChange)
                                  m_calls.onChange(m_decision.tags, on);
                          },
                          this);
    row->addWidget(m_check);
    row->addStretch(1);
    m_remove = new PGButton(QStringLiteral("Remove"), PGButton::Kind::Ghost, m_calls.onRemove, this);
    m_remove->setSymbol(QStringLiteral("trash"));
    row->addWidget(m_remove);
    m_approve = new PGButton(QStringLiteral("Approve"), PGButton::Kind::Solid, this);
    m_approve->setSymbol(QStringLiteral("checkmark"));
    connect(m_approve, &QAbstractButton::clicked, this, [this] {
        // Tested again at the click, because approving needs at least one tag and no running
        // request; an unset onApprove is skipped.
        if (!m_decision.busy && !m_decision.tags.isEmpty() && m_calls.onApprove)
            m_calls.onApprove();
    });
    row->addWidget(m_approve);
    col->addLayout(row);
    render(m_decision);
}

void PGPendingRow::setTagOptions(const QStringList& options)
{
    if (m_picker)
        m_picker->setOptions(options);
}

void PGPendingRow::render(const Decision& decision)
{
    // Stored before the early return, so tags(), noExpiry() and busy() stay current even in a row
    // without controls.
    m_decision = decision;
    // The constructor makes m_approve last, so this one test covers the picker, the box and both
    // buttons.
    if (!m_approve)
        return;
    m_picker->setValue(decision.tags);
    m_picker->setLocked(decision.busy);
    m_check->setChecked(decision.noExpiry);
    m_check->setEnabled(!decision.busy);
    m_remove->setEnabled(!decision.busy);
    m_approve->setBusy(decision.busy);
    m_approve->setEnabled(!decision.busy && !decision.tags.isEmpty());
    m_approve->setToolTip(plainTip(decision.tags.isEmpty() ? QStringLiteral("Choose at least one tag") : QString()));
}
