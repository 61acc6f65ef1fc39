/*
 * Lets the user choose CPU and memory from fixed steps and shows what the choice may cost. The
 * sliders hold an index into the SFSteps lists, not an amount. A moved slider sends both indexes
 * to the model, and refresh() turns the form's indexes into slider positions, labels and cost
 * texts. Save goes through askResources.
 */
#include "user/tabs/serviceconfig/SettingsResources.h"
#include "kit/ShownText.h"

#include "core/Fmt.h"
#include "core/serviceconfig/SettingsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/feedback/StatusLine.h"
#include "user/tabs/serviceconfig/SettingsParts.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

SettingsResources::SettingsResources(SettingsModel* model, SettingsParts& parts, QWidget* parent)
    : SFSection(QStringLiteral("cpu"), QStringLiteral("Resources"),
                QStringLiteral("Allocate compute resources for your service."), Theme::info(), parent),
      m(model)
{
    setTrailing(parts.button(QStringLiteral("resources"), QStringLiteral("Save"), [model] { model->askResources(); }));

    // Fills the two references with the new slider and value label, so the members are set only
    // once this has been called; the connections further down depend on that. The fixed widths of
    // caption and value keep both tracks equally long.
    auto sliderRow = [](const QString& caption, QSlider*& slider, Label*& value, int max) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* cap = Label::plain(caption, PGFont::system(11), Theme::muted(), nullptr);
        cap->setFixedWidth(34);
        h->addWidget(cap);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, max);
        slider->setSingleStep(1);
        slider->setPageStep(1);
        ShownText::setAccessibleName(slider, caption);
        Theme::setRole(slider, QPalette::Highlight, Theme::ok());
        h->addWidget(slider, 1);
        value = Label::plain(QString(), PGFont::system(12, QFont::DemiBold), Theme::text(), nullptr);
        value->setFixedWidth(70);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(value);
        return w;
    };
    auto* sliders = new QWidget;
    auto* sv = new QVBoxLayout(sliders);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->setSpacing(6);
    // The last valid index is the size less one: a list of five steps gives a slider from 0 to 4.
    sv->addWidget(sliderRow(QStringLiteral("CPU"), m_cpu, m_cpuLabel, SFSteps::cpu().size() - 1));
    sv->addWidget(sliderRow(QStringLiteral("RAM"), m_mem, m_memLabel, SFSteps::mem().size() - 1));
    // setSteps takes both indexes, so each handler passes its own new value and reads the other
    // from the form.
    connect(m_cpu, &QSlider::valueChanged, this, [this](int v) { m->setSteps(v, m->form().memIdx); });
    connect(m_mem, &QSlider::valueChanged, this, [this](int v) { m->setSteps(m->form().cpuIdx, v); });

    auto* cost = new QWidget;
    cost->setFixedWidth(120);
    auto* cv = new QVBoxLayout(cost);
    cv->setContentsMargins(0, 0, 0, 0);
    cv->setSpacing(1);
    cv->addWidget(Label::plain(QStringLiteral("Est. cost"), PGFont::system(11), Theme::faint(), nullptr));
    m_costMain = Label::plain(QString(), PGFont::system(11, QFont::Medium), Theme::text(), nullptr);
    cv->addWidget(m_costMain);
    m_costFull = Label::plain(QString(), PGFont::system(11), Theme::faint(), nullptr);
    cv->addWidget(m_costFull);

    auto* r = new QWidget;
    auto* h = new QHBoxLayout(r);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    h->addWidget(sliders, 1);
    h->addWidget(cost, 0, Qt::AlignTop);
    addContent(r);
    addContent(parts.line(QStringLiteral("resources")));
}

void SettingsResources::refresh()
{
    const SettingsForm& f = m->form();
    {
        // Unlike textEdited, valueChanged also fires for setValue from code. Without the blockers,
        // this refresh would call setSteps and write to the model it is reading from.
        const QSignalBlocker b1(m_cpu);
        const QSignalBlocker b2(m_mem);
        m_cpu->setValue(f.cpuIdx);
        m_mem->setValue(f.memIdx);
    }
    // at() needs an index inside the list, so the form has to keep cpuIdx and memIdx in range.
    m_cpuLabel->setText(SFSteps::cpuLabel(SFSteps::cpu().at(f.cpuIdx)));
    m_memLabel->setText(SFSteps::memLabel(SFSteps::mem().at(f.memIdx)));
    const QString full = QStringLiteral("$") + Fmt::fixed(f.fullMo(), 2);
    if (f.liveMo) {
        // Amounts below one cent get a third decimal so that they do not read as zero: 0.004 shows
        // as "$0.004/mo", 0.05 as "$0.05/mo".
        const int decimals = *f.liveMo < 0.01 ? 3 : 2;
        m_costMain->setText(QStringLiteral("$") + Fmt::fixed(*f.liveMo, decimals) + QStringLiteral("/mo"));
        Theme::setTextColor(m_costMain, Theme::ok());
    } else {
        // With no live cost known, the main line falls back to the full monthly price in the plain
        // text colour, so green marks a live figure.
        m_costMain->setText(QStringLiteral("up to ") + full + QStringLiteral("/mo"));
        Theme::setTextColor(m_costMain, Theme::text());
    }
    m_costFull->setText(QStringLiteral("up to ") + full + QStringLiteral(" at full"));
}
