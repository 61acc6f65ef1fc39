/*
 * Creates Save buttons and result lines for several sections and remembers them by key, so that a
 * single refresh() can bring them all in step with the form. The maps do not own the widgets: the
 * caller has to place each one in a parent.
 */
#include "user/tabs/serviceconfig/SettingsParts.h"

#include "core/serviceconfig/SettingsForm.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"

#include <QHBoxLayout>

PGButton* SettingsParts::button(const QString& key, const QString& title, std::function<void()> action)
{
    auto* b = new PGButton(title, PGButton::Kind::Ghost, std::move(action));
    b->setSymbol(QStringLiteral("square.and.arrow.down"));
    m_buttons.insert(key, b);
    return b;
}

StatusLine* SettingsParts::line(const QString& key)
{
    auto* line = new StatusLine;
    m_lines.insert(key, line);
    return line;
}

void SettingsParts::refresh(const SettingsForm& f) const
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        // With saving set to "health", that button alone turns busy while all of them are
        // disabled; with no save running, none is busy.
        it.value()->setBusy(f.saving == it.key());
        it.value()->setEnabled(!f.saving);
    }
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        const auto m = f.msgs.constFind(it.key());
        // A section without a message has its line cleared, so an old result does not linger.
        if (m == f.msgs.constEnd())
            it.value()->clear();
        else if (m->ok)
            it.value()->setStatus(std::nullopt, m->text);
        else
            it.value()->setStatus(m->text, std::nullopt);
    }
}

QWidget* SettingsParts::row(std::initializer_list<QWidget*> items, int spacing)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget* i : items)
        h->addWidget(i, 1);
    return w;
}
