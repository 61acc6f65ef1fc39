/*
 * Builds the framed box with the restart and delete actions and shows their progress. A click only
 * passes the request to SettingsModel through askRestart() or askDelete(). refresh() then reads
 * the form's saving key to decide which button looks busy and whether both can be pressed. The
 * constructor leaves the buttons in their initial state, so the owner must call refresh() whenever
 * that key changes.
 */
#include "user/tabs/serviceconfig/SettingsDanger.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "kit/panel/SBSolidButton.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The fixed width with centring gives icons of different sizes, 13 in the heading and 12 in the
// rows, the same column, so the texts beside them line up.
QWidget* iconLabel(const QString& symbol, const QColor& tone, int px = 12)
{
    auto* l = new Label;
    l->setPixmap(Icons::pixmap(symbol, tone, px, 2.0));
    l->setFixedWidth(16);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

SettingsDanger::SettingsDanger(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : RoundedFrame(8, Theme::alpha(Theme::bad(), 0.05), Theme::alpha(Theme::bad(), 0.30), parent), m(model)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 14);
    col->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(iconLabel(QStringLiteral("exclamationmark.triangle"), Theme::bad(), 13));
    head->addWidget(
        Label::plain(QStringLiteral("Danger Zone"), PGFont::system(13, QFont::DemiBold), Theme::bad(), nullptr));
    head->addWidget(Label::plain(QStringLiteral("Irreversible actions"), PGFont::system(10), Theme::faint(), nullptr));
    head->addStretch(1);
    col->addLayout(head);

    // Returns a layout without a parent. Adding it to the column hands over its ownership and
    // gives the widgets inside it this frame as their parent.
    auto actionRow = [](const QString& icon, const QColor& tone, const QString& title, const QString& sub,
                        QWidget* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(8);
        h->addWidget(iconLabel(icon, tone));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(Label::plain(title, PGFont::system(12), Theme::text(), nullptr));
        texts->addWidget(Label::plain(sub, PGFont::system(10.5), Theme::faint(), nullptr));
        h->addLayout(texts);
        h->addStretch(1);
        h->addWidget(button);
        return h;
    };
    m_restart = new PGButton(QStringLiteral("Restart"), PGButton::Kind::Ghost, [model] { model->askRestart(); });
    col->addLayout(actionRow(QStringLiteral("arrow.clockwise"), Theme::muted(), QStringLiteral("Restart Service"),
                             QStringLiteral("Zero-downtime rolling restart"), m_restart));
    // This button is given no click handler when it is made, unlike the restart button, so its
    // signal is connected separately.
    m_delete = new SBSolidButton(QStringLiteral("Delete"), std::nullopt, Theme::bad(), Theme::white());
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m->askDelete(); });
    col->addLayout(actionRow(QStringLiteral("trash"), Theme::bad(), QStringLiteral("Delete Service"),
                             QStringLiteral("Permanently delete this service and all data"), m_delete));
    col->addWidget(parts.line(QStringLiteral("danger")));
}

// The saving key is optional: when it is empty, neither button is busy and both are enabled. With
// "delete", the delete button alone is busy but both are disabled, so a second action can't be
// started meanwhile. Any other key, even one from another section, also disables both.
void SettingsDanger::refresh()
{
    const SettingsForm& f = m->form();
    m_restart->setBusy(f.saving == QStringLiteral("danger"));
    m_restart->setEnabled(!f.saving);
    m_delete->setBusy(f.saving == QStringLiteral("delete"));
    m_delete->setDisabled(f.saving.has_value());
}
