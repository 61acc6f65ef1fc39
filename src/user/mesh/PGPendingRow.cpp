#include "user/mesh/PGPendingRow.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGCheck.h"
#include "kit/feedback/PlainTip.h"
#include "user/mesh/PGTagPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PGPendingRow::PGPendingRow(const PGMeshNode& node, bool canAct, const QStringList& tagOptions, Approve onApprove,
                           std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_node(node), m_onApprove(std::move(onApprove))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(8);
    QLabel* head = Label::plain(QStringLiteral("Decision for ") + node.name, PGFont::system(11, QFont::DemiBold),
                                Theme::faint(), this);
    col->addWidget(head);
    if (!canAct) {
        col->addWidget(Label::plain(QStringLiteral("An admin of this workspace can approve this device."),
                                    PGFont::system(11), Theme::muted(), this));
        return;
    }
    m_picker = new PGTagPicker(tagOptions, m_tags,
                               [this](const QStringList& v) {
                                   m_tags = v;
                                   update();
                               },
                               this);
    col->addWidget(m_picker);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_check = new PGCheck(true, false, QStringLiteral("Key expiry off"),
                          [this](bool on) {
                              m_noExpiry = on;
                              update();
                          },
                          this);
    row->addWidget(m_check);
    row->addStretch(1);
    m_remove = new PGButton(QStringLiteral("Remove"), PGButton::Kind::Ghost, std::move(onRemove), this);
    m_remove->setSymbol(QStringLiteral("trash"));
    row->addWidget(m_remove);
    m_approve = new PGButton(QStringLiteral("Approve"), PGButton::Kind::Solid, this);
    m_approve->setSymbol(QStringLiteral("checkmark"));
    connect(m_approve, &QAbstractButton::clicked, this, [this] {
        if (m_busy || m_tags.isEmpty())
            return;
        m_busy = true;
        update();
        QPointer<PGPendingRow> self(this);
        m_onApprove(m_tags, m_noExpiry, [self] {
            if (!self)
                return;
            self->m_busy = false;
            self->update();
        });
    });
    row->addWidget(m_approve);
    col->addLayout(row);
    update();
}

void PGPendingRow::setTagOptions(const QStringList& options)
{
    if (m_picker)
        m_picker->setOptions(options);
}

void PGPendingRow::update()
{
    if (!m_approve)
        return;
    m_picker->setValue(m_tags);
    m_picker->setLocked(m_busy);
    m_check->setChecked(m_noExpiry);
    m_check->setEnabled(!m_busy);
    m_remove->setEnabled(!m_busy);
    m_approve->setBusy(m_busy);
    m_approve->setEnabled(!m_busy && !m_tags.isEmpty());
    m_approve->setToolTip(plainTip(m_tags.isEmpty() ? QStringLiteral("Choose at least one tag") : QString()));
}
