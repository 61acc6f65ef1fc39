/*
 * Draws both stages of adding a zone in one sheet: a form while the state has no nameservers, then
 * a result page once it has them. The constructor builds every widget for both stages, and
 * render() shows the ones that fit the state. User input goes straight to the DNS model and comes
 * back through render(), which the owner calls on each change. The sheet itself keeps only what it
 * last drew, the account ids and the nameservers, to avoid rebuilding unchanged widgets.
 */
#include "user/dns/DnsZoneSheet.h"
#include "kit/ShownText.h"

#include "core/dns/DnsModel.h"
#include "kit/Clipboard.h"
#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSelect.h"
#include "kit/feedback/PlainTip.h"
#include "kit/frames/SwapWidget.h"
#include "kit/frames/ViewFrame.h"
#include "kit/controls/BoxedLabel.h"
#include "user/dns/DnsFields.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QVBoxLayout>

DnsZoneSheet::DnsZoneSheet(DnsModel* model, QWidget* parent)
    : PGSheet(QStringLiteral("Add a zone"), std::nullopt, 420, parent), m_model(model)
{
    setObjectName(QStringLiteral("dnsZone"));
    m_form = new QWidget(this);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    // Starts without options; the first render() that finds accounts replaces it, because their
    // ids differ from the empty m_accountIds.
    m_account = new PGSelect({}, QString(), std::nullopt, m_form);
    ShownText::setAccessibleName(m_account, QStringLiteral("Account"));
    m_accountBox = new PGFieldLabel(QStringLiteral("Account"), m_account, std::nullopt, Theme::faint(), m_form);
    form->addWidget(m_accountBox);
    m_domain = DnsFields::line(QStringLiteral("Domain"), QStringLiteral("example.com"), true, 28, m_form);
    form->addWidget(new PGFieldLabel(QStringLiteral("Domain"), m_domain, std::nullopt, Theme::faint(), m_form));
    m_error = DnsFields::errorLine(12, m_form);
    m_error->setObjectName(QStringLiteral("zoneError"));
    form->addWidget(m_error);
    addContent(m_form);

    m_result = new QWidget(this);
    auto* result = new QVBoxLayout(m_result);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(10);
    result->addWidget(Label::plain(QStringLiteral("Point the domain to these nameservers at your registrar:"),
                                   PGFont::system(12), Theme::muted(), m_result));
    m_nsEmpty = new BoxedLabel(QStringLiteral("Check the Cloudflare dashboard for the assigned nameservers."),
                               PGFont::system(12), Theme::muted(), BoxedLabel::field(QColor(), 11, 11), m_result);
    m_nsEmpty->setWordWrap(true);
    result->addWidget(m_nsEmpty);
    m_nsList = new QListWidget(m_result);
    ShownText::setAccessibleName(m_nsList, QStringLiteral("Nameservers"));
    m_nsList->setFont(PGFont::mono(12));
    // Nameservers are host names, so they read left to right even in a right-to-left interface.
    m_nsList->setLayoutDirection(Qt::LeftToRight);
    m_nsList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nsList->setSelectionMode(QAbstractItemView::NoSelection);
    ViewFrame::Look list = ViewFrame::framed(Qt::transparent);
    list.text = Theme::text();
    list.rowHeight = 32;
    list.rowPadX = 10;
    list.rowLine = Theme::border();
    ViewFrame::apply(m_nsList, list);
    result->addWidget(m_nsList);
    addContent(m_result);

    // The handlers test m_model first: it is a QPointer and turns null if the model is destroyed
    // before the sheet.
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_model)
            m_model->closeZoneSheet();
    }, this);
    addFooter(m_cancel);
    setCancelButton(m_cancel);
    m_create = new PGButton(QStringLiteral("Create zone"), PGButton::Kind::Solid, [this] {
        if (m_model)
            m_model->createZone();
    }, this);
    m_create->setObjectName(QStringLiteral("createZone"));
    addFooter(m_create);
    m_done = new PGButton(QStringLiteral("Done"), PGButton::Kind::Solid, [this] {
        if (m_model)
            m_model->closeZoneSheet();
    }, this);
    addFooter(m_done);
    // Return closes the sheet once the zone exists (the form has its own Return).
    m_doneKey = new QShortcut(QKeySequence(Qt::Key_Return), this);
    connect(m_doneKey, &QShortcut::activated, this, [this] {
        if (m_model && m_model->state().zoneNs)
            m_model->closeZoneSheet();
    });

    // textEdited fires for the user's typing only, not for text set by code, so render() can write
    // the field without sending the value back to the model.
    connect(m_domain, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_model)
            m_model->setZoneName(t);
    });
    // Return obeys the same busy flag as the button (the model refuses a second creation).
    connect(m_domain, &QLineEdit::returnPressed, this, [this] {
        if (m_model)
            m_model->createZone();
    });
    connect(m_account, &PGSelect::picked, this, [this](const QVariant& v) {
        if (m_model)
            m_model->setZoneAcct(v.toString());
    });
    // Serves mouse clicks and keyboard activation alike. The whole name is also what goes to
    // flash(), since render() compares s.copied with the same item data to choose the row that
    // gets the checkmark.
    auto copy = [this](QListWidgetItem* item) {
        if (!item || !m_model)
            return;
        // The item shows the name's slice; its data is the whole name.
        Clipboard::setText(item->data(Qt::UserRole).toString());
        m_model->flash(item->data(Qt::UserRole).toString());
    };
    connect(m_nsList, &QListWidget::itemClicked, this, copy);
    connect(m_nsList, &QListWidget::itemActivated, this, copy);
    // Has to come last, as render() uses every widget made above and the shortcut.
    render();
}

// Brings every widget in line with the state and can be called at any time. The presence of zoneNs
// alone decides the stage, so even an empty nameserver list counts as a created zone.
void DnsZoneSheet::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    const bool result = s.zoneNs.has_value();
    setTitle(result ? QStringLiteral("Zone created") : QStringLiteral("Add a zone"));
    m_form->setVisible(!result);
    m_result->setVisible(result);
    m_cancel->setVisible(!result);
    m_create->setVisible(!result);
    m_done->setVisible(result);
    m_doneKey->setEnabled(result);
    QList<QString> ids;
    for (const PGCFAccount& a : s.accounts)
        ids << a.id;
    // The select is replaced only when the ids or their order change; other renders leave the
    // widget in place and just set its value.
    if (ids != m_accountIds) {
        QList<PGSelect::Option> options;
        for (const PGCFAccount& a : s.accounts)
            options.append({a.id, a.label});
        auto* fresh = new PGSelect(options, s.zoneAcct, std::nullopt, this);
        ShownText::setAccessibleName(fresh, QStringLiteral("Account"));
        // The replacement is a new object, so the accessible name and the connection made in the
        // constructor have to be given to it again.
        connect(fresh, &PGSelect::picked, this, [this](const QVariant& v) {
            if (m_model)
                m_model->setZoneAcct(v.toString());
        });
        swapWidget(m_accountBox->layout(), m_account, fresh);
        // Has to be updated before setValue() below, which would otherwise reach the select just
        // taken out of the layout. A pointer taken earlier from accountSelect() is outdated from
        // here on.
        m_account = fresh;
        m_accountIds = ids;
    }
    m_account->setValue(s.zoneAcct);
    m_accountBox->setVisible(s.accounts.size() >= 2);
    DnsFields::setText(m_domain, s.zoneName);
    m_error->setVisible(s.err.has_value());
    m_error->setText(s.err.value_or(QString()));
    m_create->setSymbol(s.zoneCreating ? QString() : QStringLiteral("plus"));
    m_create->setBusy(s.zoneCreating);
    m_create->setEnabled(m_model->canCreateZone());
    // Rows are rebuilt only when the nameservers differ from those last shown. Going back to no
    // value also counts as a difference and empties the list.
    if (s.zoneNs != m_shownNs) {
        m_nsList->clear();
        for (const QString& ns : s.zoneNs.value_or(QList<QString>())) {
            m_nsList->addItem(ShownText::held(ns));
            m_nsList->item(m_nsList->count() - 1)->setData(Qt::UserRole, ns);
        }
        m_shownNs = s.zoneNs;
        // The vertical scroll bar is off, so the height has to follow the row count: two
        // nameservers give 2 * 33 + 2 = 68 pixels.
        m_nsList->setFixedHeight(int(m_nsList->count()) * 33 + 2);
    }
    // Testing result first matters here and on the next line: zoneNs may only be dereferenced when
    // it has a value.
    m_nsEmpty->setVisible(result && s.zoneNs->isEmpty());
    m_nsList->setVisible(result && !s.zoneNs->isEmpty());
    // Runs on every render, outside the rebuild above, because the copied name changes while the
    // rows stay the same. Rows that no longer match get the copy icon back and lose their
    // description.
    for (int i = 0; i < m_nsList->count(); ++i) {
        QListWidgetItem* item = m_nsList->item(i);
        const bool copied = s.copied == item->data(Qt::UserRole).toString();
        item->setIcon(Icons::get(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                                 copied ? Theme::brand() : Theme::faint()));
        item->setToolTip(plainTip(QStringLiteral("Copy")));
        item->setData(Qt::AccessibleDescriptionRole, copied ? QVariant(QStringLiteral("Copied")) : QVariant());
    }
}
