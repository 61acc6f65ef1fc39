/*
 * Edits the health check's path and its three numbers. The path reaches the model on each
 * keystroke, while a number arrives only when its input emits committed, and then through
 * setHealthNumber. refresh() runs the other way, from the form to the widgets, and passes over a
 * number field that has the focus. typeNumber() drives a field from code along the same route as a
 * user's entry.
 */
#include "user/tabs/serviceconfig/SettingsHealth.h"
#include "kit/ShownText.h"

#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/serviceconfig/SFControls.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QHBoxLayout>

SettingsHealth::SettingsHealth(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("heart.text.square"), QStringLiteral("Health Check"),
                QStringLiteral("Ensure your service is healthy and reachable."), Theme::bad(), parent),
      m(model)
{
    const SettingsForm& f = model->form();
    setTrailing(parts.button(QStringLiteral("health"), QStringLiteral("Save"), [model] { model->saveHealth(); }));
    m_hcPath = new SFInput(QStringLiteral("/health"), true);
    m_hcPath->setTooLong(FieldText::TooLong::Replace);
    connect(m_hcPath, &QLineEdit::textEdited, this, [this] { m->setField(QStringLiteral("hcPath"), m_hcPath->value()); });
    // The two bounds are the least and greatest value: 1 to 60 for interval and timeout, 1 to 30
    // for retries.
    m_hcInt = new SFIntInput(f.hcInt, 1, 60);
    ShownText::setAccessibleName(m_hcInt, QStringLiteral("Interval (s)"));
    m_hcTo = new SFIntInput(f.hcTo, 1, 60);
    ShownText::setAccessibleName(m_hcTo, QStringLiteral("Timeout (s)"));
    m_hcRetry = new SFIntInput(f.hcRetry, 1, 30);
    ShownText::setAccessibleName(m_hcRetry, QStringLiteral("Retries"));
    connect(m_hcInt, &SFIntInput::committed, this, [this](qint64 v) { m->setHealthNumber(QStringLiteral("hcInt"), v); });
    connect(m_hcTo, &SFIntInput::committed, this, [this](qint64 v) { m->setHealthNumber(QStringLiteral("hcTo"), v); });
    connect(m_hcRetry, &SFIntInput::committed, this,
            [this](qint64 v) { m->setHealthNumber(QStringLiteral("hcRetry"), v); });
    auto* pathField = new SFField(QStringLiteral("HTTP Path"), m_hcPath);
    pathField->setMinimumWidth(160);
    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    // Stretch 2 against 1, 1 and 1 offers the path about two fifths of the width, and never less
    // than its 160 pixel minimum.
    h->addWidget(pathField, 2);
    h->addWidget(new SFField(QStringLiteral("Interval (s)"), m_hcInt), 1);
    h->addWidget(new SFField(QStringLiteral("Timeout (s)"), m_hcTo), 1);
    h->addWidget(new SFField(QStringLiteral("Retries"), m_hcRetry), 1);
    addContent(r);
    auto* note
        = Label::plain(QStringLiteral("A failed health check marks the service unhealthy and may trigger a restart."),
                       PGFont::system(10.5), Theme::faint(), nullptr);
    note->setWordWrap(true);
    addContent(note);
    addContent(parts.line(QStringLiteral("health")));
}

void SettingsHealth::refresh()
{
    const SettingsForm& f = m->form();
    m_hcPath->setValue(f.hcPath);
    // A focused field may hold a half-typed number that was not committed yet, so the model does
    // not know it; writing the form's value here would wipe it out.
    if (!m_hcInt->hasFocus())
        m_hcInt->setValue(f.hcInt);
    if (!m_hcTo->hasFocus())
        m_hcTo->setValue(f.hcTo);
    if (!m_hcRetry->hasFocus())
        m_hcRetry->setValue(f.hcRetry);
}

void SettingsHealth::typeNumber(const QString& key, qint64 value)
{
    // Any key other than "hcInt" and "hcTo" falls through to the retries field, so a misspelled
    // key changes the retries.
    SFIntInput* input = key == QLatin1String("hcInt") ? m_hcInt : key == QLatin1String("hcTo") ? m_hcTo : m_hcRetry;
    // setText does not emit editingFinished by itself, so the signal is raised by hand to start
    // the commit.
    input->setText(QString::number(value));
    emit input->editingFinished();
}
