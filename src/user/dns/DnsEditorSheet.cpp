/*
 * Builds the sheet that creates or edits one DNS record and binds its controls to the form held in
 * DnsModel. A control's change is applied to a copy of that form, which is then handed back whole
 * through setForm(); render() goes the other way and shows the form, the active zone, the error
 * and the saving state. The sheet keeps no record data of its own, so Save passes nothing and the
 * model works from its own form. The record type decides which of the controls beside the TTL are
 * visible.
 */
#include "user/dns/DnsEditorSheet.h"

#include "core/dns/DnsModel.h"
#include "core/dns/DnsRules.h"
#include "kit/ShownText.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/controls/ButtonLook.h"
#include "kit/controls/FieldText.h"
#include "user/dns/DnsFields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The type's text serves as both value and label, so what the select reports can go straight into
// the form's type.
QList<PGSelect::Option> typeOptions()
{
    QList<PGSelect::Option> out;
    for (const QString& t : PGDNSForm::types())
        out.append({t, t});
    return out;
}

// The seconds are the option's value and the label is only shown; the TTL handler reads the number
// back with toLongLong().
QList<PGSelect::Option> ttlOptions()
{
    QList<PGSelect::Option> out;
    for (const auto& [seconds, label] : PGDNSForm::ttlChoices())
        out.append({seconds, label});
    return out;
}

} // namespace

// The title, type, TTL and button text given here are starting values. The render() at the end
// replaces them with the model's state, so a new control needs a line there as well as here.
DnsEditorSheet::DnsEditorSheet(DnsModel* model, QWidget* parent)
    : PGSheet(QStringLiteral("Add record"), std::nullopt, 440, parent), m_model(model)
{
    setObjectName(QStringLiteral("dnsEditor"));
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(8);
    m_type = new PGSelect(typeOptions(), QStringLiteral("A"), 100, top);
    ShownText::setAccessibleName(m_type, QStringLiteral("Type"));
    topRow->addWidget(new PGFieldLabel(QStringLiteral("Type"), m_type, std::nullopt, Theme::faint(), top), 0, Qt::AlignTop);
    m_name = DnsFields::line(QStringLiteral("Name"), QStringLiteral("name"), false, 28, top);
    topRow->addWidget(new PGFieldLabel(QStringLiteral("Name"), m_name, std::nullopt, Theme::faint(), top), 1, Qt::AlignTop);
    addContent(top);

    m_content = DnsFields::line(QStringLiteral("Content"), QStringLiteral("value"), true, 28, this);
    m_contentLabel = new PGFieldLabel(QStringLiteral("Content"), m_content, std::nullopt, Theme::faint(), this);
    addContent(m_contentLabel);

    auto* third = new QWidget(this);
    auto* thirdRow = new QHBoxLayout(third);
    thirdRow->setContentsMargins(0, 0, 0, 0);
    thirdRow->setSpacing(8);
    m_ttl = new PGSelect(ttlOptions(), qint64(1), 120, third);
    ShownText::setAccessibleName(m_ttl, QStringLiteral("TTL"));
    thirdRow->addWidget(new PGFieldLabel(QStringLiteral("TTL"), m_ttl, std::nullopt, Theme::faint(), third), 0, Qt::AlignTop);
    m_priority = DnsFields::line(QStringLiteral("Priority"), QString(), false, 28, third);
    m_priorityBox = new PGFieldLabel(QStringLiteral("Priority"), m_priority, std::nullopt, Theme::faint(), third);
    thirdRow->addWidget(m_priorityBox, 1, Qt::AlignTop);
    // A plain button, not a checkable one: whether the proxy is on is kept in the form, and
    // render() expresses it through text, icon and colours.
    m_proxy = new QPushButton(third);
    m_proxy->setFixedHeight(28);
    m_proxy->setCursor(Qt::PointingHandCursor);
    m_proxy->setFont(PGFont::system(12));
    m_proxyBox = new PGFieldLabel(QStringLiteral("Cloudflare proxy"), m_proxy, std::nullopt, Theme::faint(), third);
    thirdRow->addWidget(m_proxyBox, 1, Qt::AlignTop);
    // Takes up the stretch when both the priority and the proxy box are hidden, so the TTL box
    // keeps its place at the left.
    m_spacer = new QWidget(third);
    thirdRow->addWidget(m_spacer, 1);
    addContent(third);

    m_warning = new QWidget(this);
    auto* warnRow = new QHBoxLayout(m_warning);
    warnRow->setContentsMargins(0, 0, 0, 0);
    warnRow->setSpacing(6);
    auto* warnIcon = new Label(m_warning);
    // The pixmap is drawn once, at the device pixel ratio the sheet has while it is being built.
    warnIcon->setPixmap(Icons::pixmap(QStringLiteral("exclamationmark.circle"), Theme::alpha(Theme::warn(), 0.85), 11,
                                      devicePixelRatioF()));
    warnRow->addWidget(warnIcon, 0, Qt::AlignTop);
    Label* warnText = Label::plain(QStringLiteral("Proxied records can block Let's Encrypt HTTP validation. Keep "
                                                   "DNS-only until the certificate is issued."),
                                    PGFont::system(11), Theme::alpha(Theme::warn(), 0.85), m_warning);
    warnText->setWordWrap(true);
    warnRow->addWidget(warnText, 1);
    addContent(m_warning);

    m_error = DnsFields::errorLine(12, this);
    m_error->setObjectName(QStringLiteral("editorError"));
    addContent(m_error);

    // Cancel and Save only call the model. Neither closes the sheet here.
    auto* cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_model)
            m_model->closeEditor();
    }, this);
    addFooter(cancel);
    setCancelButton(cancel);
    m_save = new PGButton(QStringLiteral("Create"), PGButton::Kind::Solid, [this] {
        if (m_model)
            m_model->saveRecord();
    }, this);
    m_save->setObjectName(QStringLiteral("saveRecord"));
    addFooter(m_save);

    // Shared by the handlers below. It starts from the model's current form each time, so changing
    // one field carries the others along as they are now and not as they were when the sheet was
    // built.
    auto edit = [this](auto change) {
        if (!m_model)
            return;
        PGDNSForm f = m_model->state().form;
        change(f);
        m_model->setForm(f);
    };
    // The inner lambda may capture `v` by reference because edit() runs it before the handler
    // returns. `edit` itself is captured by value, since it is a local of this constructor and the
    // connections last longer.
    connect(m_type, &PGSelect::picked, this, [edit](const QVariant& v) { edit([&](PGDNSForm& f) { f.type = v.toString(); }); });
    connect(m_ttl, &PGSelect::picked, this, [edit](const QVariant& v) { edit([&](PGDNSForm& f) { f.ttl = v.toLongLong(); }); });
    // A record's name and content are held whole and the form keeps them
    // until the user edits them (FieldText); a text longer than a field
    // holds is replaced whole by what the user types, never sent as a slice.
    FieldText::setTooLong(m_name, FieldText::TooLong::Replace);
    FieldText::setTooLong(m_content, FieldText::TooLong::Replace);
    // The value is read through FieldText and not taken from the signal, because the field may
    // show less than the whole text.
    connect(m_name, &QLineEdit::textEdited, this,
            [this, edit] { edit([&](PGDNSForm& f) { f.name = FieldText::value(m_name); }); });
    connect(m_content, &QLineEdit::textEdited, this,
            [this, edit] { edit([&](PGDNSForm& f) { f.content = FieldText::value(m_content); }); });
    // Until a priority is set, render() shows PGDNSForm::DefaultMxPriority without writing it into
    // the form.
    connect(m_priority, &QLineEdit::textEdited, this,
            [edit](const QString& t) { edit([&](PGDNSForm& f) { f.priority = DnsRules::priorityFromText(t); }); });
    // Only the form is flipped here. The button keeps its old look until the next render().
    connect(m_proxy, &QPushButton::clicked, this, [edit] { edit([](PGDNSForm& f) { f.proxied = !f.proxied; }); });
    render();
}

// Runs while the user is typing too, so what it writes to a text field must not disturb an edit in
// progress. Hence the FieldText and DnsFields helpers in place of a bare setText(), and the focus
// test for the priority.
void DnsEditorSheet::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    const PGDNSForm& f = s.form;
    setTitle(s.editing ? QStringLiteral("Edit record") : QStringLiteral("Add record"));
    setSubtitle(s.activeZone ? std::optional(s.activeZone->name) : std::nullopt);
    m_type->setValue(f.type);
    FieldText::show(m_name, f.name);
    // For the zone example.com the hint reads "api.example.com or @".
    ShownText::setPlaceholder(m_name, s.activeZone ? QStringLiteral("api.") + s.activeZone->name + QStringLiteral(" or @")
                                                   : QStringLiteral("name"));
    m_contentLabel->setLabel(PGDNSForm::contentLabel(f.type));
    FieldText::show(m_content, f.content);
    ShownText::setPlaceholder(m_content, f.type == QLatin1String("A")       ? QStringLiteral("203.0.113.10")
                                         : f.type == QLatin1String("CNAME") ? QStringLiteral("target.example.com")
                                                                            : QStringLiteral("value"));
    m_ttl->setValue(f.ttl);
    const bool mx = f.type == QLatin1String("MX");
    // MX is ruled out first, so exactly one of the three widgets beside the TTL is visible: the
    // priority box for MX, the proxy box for a type that can be proxied, the spacer for the rest.
    const bool proxiable = !mx && DnsRules::proxyable(f.type);
    m_priorityBox->setVisible(mx);
    // While the user types in it the field keeps their text (an empty field stores 0).
    if (!m_priority->hasFocus())
        DnsFields::setText(m_priority, QString::number(f.priority.value_or(PGDNSForm::DefaultMxPriority)));
    m_proxyBox->setVisible(proxiable);
    m_spacer->setVisible(!mx && !proxiable);
    m_proxy->setText(f.proxied ? QStringLiteral("Proxied") : QStringLiteral("DNS only"));
    m_proxy->setIcon(Icons::get(QStringLiteral("cloud.fill"), f.proxied ? QColor(253, 186, 116) : Theme::muted()));
    // The look is built afresh on each render, so the fill set for a proxied record is gone once
    // the proxy is off. The alphas of 26 and 77 out of 255 give about 10 % for the fill and 30 %
    // for the border.
    ButtonLook::Look toggle;
    toggle.text = f.proxied ? QColor(253, 186, 116) : Theme::muted();
    if (f.proxied)
        toggle.fill = QColor(255, 149, 0, 26);
    toggle.stroke = f.proxied ? QColor(255, 149, 0, 77) : Theme::border();
    toggle.radius = 6;
    toggle.padding = QMargins(9, 0, 9, 0);
    toggle.textAtStart = true;
    ButtonLook::apply(m_proxy, toggle);
    // Must follow setText() above, because it reads the button's text: a proxied record is
    // announced as "Cloudflare proxy: Proxied".
    ShownText::setAccessibleName(m_proxy, QStringLiteral("Cloudflare proxy: ") + m_proxy->text());
    // A type that cannot be proxied is sent DNS only, so it shows no warning.
    m_warning->setVisible(f.showsProxyWarning());
    m_error->setVisible(s.err.has_value());
    m_error->setText(s.err.value_or(QString()));
    m_save->setText(s.editing ? QStringLiteral("Save") : QStringLiteral("Create"));
    m_save->setSymbol(s.saving ? QString() : QStringLiteral("checkmark"));
    m_save->setBusy(s.saving);
    // Whether the form may be saved is the model's decision; the sheet adds no check of its own.
    m_save->setEnabled(m_model->canSave());
}
