/*
 * Builds the form for one policy rule and keeps it in step with a MeshRuleModel that the sheet
 * owns. What the user picks or types goes to the model through its setters, and the model's
 * changed signal brings render(), which writes the state back into the widgets. The primary button
 * has two stages: without a preview it asks for one, with a preview it saves. The widgets hold no
 * state of their own that render() would have to read, apart from comparisons that spare needless
 * updates.
 */
#include "user/mesh/PGRuleSheet.h"
#include "kit/ShownText.h"

#include "core/mesh/MeshRuleModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGField.h"
#include "kit/controls/PGFieldLabel.h"
#include "kit/controls/PGSegmented.h"
#include "kit/feedback/LogBox.h"
#include "user/mesh/MeshTable.h"
#include "user/mesh/PGChooser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A line's colour in the preview's diff: added lines green, removed red,
// hunk heads blue; file heads and context faint.
QColor diffTone(const QString& lineStart)
{
    switch (MeshRuleModel::lineTone(lineStart)) {
    case MeshRuleModel::LineTone::Add: return Theme::ok();
    case MeshRuleModel::LineTone::Del: return Theme::bad();
    case MeshRuleModel::LineTone::Hunk: return Theme::alpha(Theme::info(), 0.7);
    case MeshRuleModel::LineTone::Faint: break;
    }
    return Theme::faint();
}

// Gives the key of the segment that stands for a mode. The keys must match those passed to
// PGSegmented in the constructor and those its picked handler compares, or the control would show
// another mode than the model holds.
QString portValue(MeshRuleModel::PortMode m)
{
    switch (m) {
    case MeshRuleModel::PortMode::Https: return QStringLiteral("https");
    case MeshRuleModel::PortMode::All: return QStringLiteral("all");
    case MeshRuleModel::PortMode::Custom: return QStringLiteral("custom");
    }
    return QString();
}

} // namespace

PGRuleSheet::PGRuleSheet(Session* session, const QString& slug, const QString& content, const QString& pendingTag,
                         std::function<void()> onClose, std::function<void()> onAdded, QWidget* parent)
    : PGSheet(QStringLiteral("Add a rule"), std::nullopt, 640, parent),
      m_model(new MeshRuleModel(session, slug, content, pendingTag, std::move(onAdded), this))
{
    setObjectName(QStringLiteral("meshRuleSheet"));
    m_templates = new MeshTable({QString(), QString()}, {220, 0}, this);
    m_templates->setMaxRows(4);
    ShownText::setAccessibleName(m_templates, QStringLiteral("Start from"));
    m_templatesBox = new PGFieldLabel(QStringLiteral("Start from"), m_templates, std::nullopt, Theme::faint(), this);
    addContent(m_templatesBox);
    // The table's one rule for a cell that acts: a click, Return, Enter or
    // Space on the current cell, or assistive technology's Press, each once
    // (never the view's `activated`, which a single-click style adds to a click).
    connect(m_templates, &MeshTable::pressed, this, [this](int row, int) {
        // The row comes from the table and the template from the model, so the row is checked
        // against the model's present list; one beyond its end does nothing.
        if (row < m_model->templates().size())
            m_model->use(m_model->templates().at(row));
    });

    m_who = new PGChooser(QStringLiteral("tag:…, group:… or name@"), [this](const QStringList& v) { m_model->setSrc(v); }, this);
    addContent(new PGFieldLabel(QStringLiteral("Who"), m_who,
                                QStringLiteral("Devices with these tags, in these groups or of these people."),
                                Theme::faint(), this));
    m_reach = new PGChooser(QStringLiteral("tag:printer"), [this](const QStringList& v) { m_model->setDst(v); }, this);
    addContent(new PGFieldLabel(QStringLiteral("May reach"), m_reach,
                                QStringLiteral("A tag not in the policy yet is added to tagOwners with the rule."),
                                Theme::faint(), this));

    auto* ports = new QWidget(this);
    auto* ph = new QHBoxLayout(ports);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(8);
    m_mode = new PGSegmented({{QStringLiteral("https"), QStringLiteral("HTTPS (443)")},
                              {QStringLiteral("all"), QStringLiteral("All ports")},
                              {QStringLiteral("custom"), QStringLiteral("These")}},
                             QStringLiteral("https"), ports);
    ShownText::setAccessibleName(m_mode, QStringLiteral("On ports"));
    ph->addWidget(m_mode);
    m_custom = new QLineEdit(ports);
    PGField::apply(m_custom, true, 28);
    ShownText::setPlaceholder(m_custom, QStringLiteral("80,443 or 9100 or 8000-8100"));
    ShownText::setAccessibleName(m_custom, QStringLiteral("Ports"));
    m_custom->setFixedWidth(200);
    ph->addWidget(m_custom);
    ph->addStretch(1);
    addContent(new PGFieldLabel(QStringLiteral("On ports"), ports, std::nullopt, Theme::faint(), this));
    connect(m_mode, &PGSegmented::picked, this, [this](const QVariant& v) {
        // The reverse of portValue(): a key other than "all" or "custom" falls to Https, so
        // "https" needs no test of its own.
        const QString s = v.toString();
        m_model->setMode(s == QLatin1String("all")      ? MeshRuleModel::PortMode::All
                         : s == QLatin1String("custom") ? MeshRuleModel::PortMode::Custom
                                                        : MeshRuleModel::PortMode::Https);
    });
    // A template's ports stand whole until edited; a text longer than the
    // field holds is replaced whole by what the user types.
    FieldText::setTooLong(m_custom, FieldText::TooLong::Replace);
    // textEdited fires for the user's typing but not for text set by code, so render() can fill
    // the field without the value coming back as an edit. The value is read through FieldText
    // because the field may hold less than the whole text.
    connect(m_custom, &QLineEdit::textEdited, this, [this] { m_model->setCustom(FieldText::value(m_custom)); });

    m_note = new QLineEdit(this);
    PGField::apply(m_note, false, 28);
    ShownText::setPlaceholder(m_note, QStringLiteral("e.g. handhelds open the warehouse app"));
    auto* noteBox = new PGFieldLabel(QStringLiteral("Why (optional)"), m_note,
                                     QStringLiteral("Goes into the comment above the rule and the history."),
                                     Theme::faint(), this);
    noteBox->captionLabel()->setBuddy(m_note);
    addContent(noteBox);
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model->setNote(t);
        // The model may keep something other than what was typed, and the field then goes back to
        // what it kept. setText() does not emit textEdited, so this handler is not entered again.
        if (m_note->text() != m_model->note())
            m_note->setText(m_model->note());
    });

    m_previewBox = new QWidget(this);
    auto* pv = new QVBoxLayout(m_previewBox);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(8);
    m_summary = Label::plain(QString(), PGFont::system(12), Theme::text(), m_previewBox);
    // The summary's words come from the preview; under QLabel's automatic detection, something
    // like <b> in them could be taken as markup instead of being shown.
    m_summary->setTextFormat(Qt::PlainText);
    m_summary->setWordWrap(true);
    pv->addWidget(m_summary);
    // The diff whole, every line, painted where in view.
    LogBox::Look diffLook = LogBox::Look::field(QColor(11, 11, 11), Theme::faint());
    diffLook.radius = 6;
    diffLook.pad = 8;
    diffLook.tone = diffTone;
    m_diff = new LogBox(diffLook, QString(), m_previewBox);
    ShownText::setAccessibleName(m_diff->view(), QStringLiteral("Preview"));
    m_diff->setMaximumHeight(260);
    pv->addWidget(m_diff);
    pv->addWidget(Label::plain(
        QStringLiteral("Only these lines change. It goes live through the same checks as a save in the editor."),
        PGFont::system(11), Theme::muted(), m_previewBox));
    addContent(m_previewBox);

    m_error = Label::plain(QString(), PGFont::system(11), Theme::bad(), this);
    m_error->setWordWrap(true);
    m_error->setMaximumWidth(360);
    addFooter(m_error);
    m_cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [onClose] {
        if (onClose)
            onClose();
    }, this);
    addFooter(m_cancel);
    setCancelButton(m_cancel);
    m_primary = new PGButton(QStringLiteral("Preview"), PGButton::Kind::Solid, [this] {
        // The same test by which render() chooses the caption, made at the moment of the press:
        // the first press runs the preview, and once there is one, the next press saves.
        if (m_model->preview())
            m_model->save();
        else
            m_model->runPreview();
    }, this);
    m_primary->setObjectName(QStringLiteral("rulePrimary"));
    addFooter(m_primary);

    connect(m_model, &MeshRuleModel::changed, this, &PGRuleSheet::render);
    // Comes after the widgets above are built, since render() writes to them without null checks.
    // The connection stands before load(), so that what it brings is shown.
    render();
    m_model->load();
}

void PGRuleSheet::render()
{
    // Any value in busy() locks the text fields and buttons and is passed on to both choosers.
    // Which value it is, "preview" or "save", matters only for the primary button below.
    const bool busy = m_model->busy().has_value();
    m_templatesBox->setVisible(!m_model->templates().isEmpty());
    // Each template's row made as it comes into view.
    const QList<PGRuleTemplate> templates = m_model->templates();
    // An unchanged count leaves the rows alone, so a render brought on by typing does not rebuild
    // the table.
    if (templates.size() != m_templates->rows()->rowCount())
        m_templates->setRows(int(templates.size()), [templates](int i) {
            const PGRuleTemplate& t = templates.at(i);
            MeshRowsModel::Cell title{t.title, Theme::text()};
            // Both cells of a row are pressable, and the pressed handler ignores the column, so
            // either one applies the template.
            title.pressable = true;
            MeshRowsModel::Cell desc{t.description.value_or(QString()), Theme::muted()};
            desc.size = 11;
            desc.tip = t.description.value_or(QString());
            desc.pressable = true;
            return MeshRowsModel::Row{title, desc};
        });
    m_who->render(m_model->whoOptions(), m_model->src(), busy);
    m_reach->render(m_model->reachOptions(), m_model->dst(), busy);
    m_mode->setValue(portValue(m_model->mode()));
    m_custom->setVisible(m_model->mode() == MeshRuleModel::PortMode::Custom);
    // Written even while the field is hidden, so a switch to custom ports shows the model's text
    // at once.
    FieldText::show(m_custom, m_model->custom());
    m_custom->setEnabled(!busy);
    m_note->setEnabled(!busy);
    // setText() moves the cursor to the end, so an equal text is left alone; otherwise typing in
    // the middle of the note would throw the cursor off at the next render.
    if (m_note->text() != m_model->note())
        m_note->setText(m_model->note());

    const auto& p = m_model->preview();
    m_previewBox->setVisible(p.has_value());
    // Without a preview the summary and the diff keep their last texts, unseen in the hidden box.
    if (p) {
        m_summary->setText(p->summary + MeshRuleModel::summaryTail(*p));
        m_diff->setText(p->diff);
    }
    m_error->setVisible(m_model->error().has_value());
    m_error->setText(m_model->error().value_or(QString()));
    m_cancel->setEnabled(!busy);
    if (p) {
        m_primary->setText(QStringLiteral("Add and put live"));
        m_primary->setSymbol(QStringLiteral("checkmark"));
        // With a preview and busy() at "save", the button shows as busy and is disabled; with
        // busy() empty it can be pressed.
        m_primary->setBusy(m_model->busy() == QStringLiteral("save"));
        m_primary->setEnabled(!busy);
    } else {
        m_primary->setText(QStringLiteral("Preview"));
        m_primary->setSymbol(QStringLiteral("eye"));
        m_primary->setBusy(m_model->busy() == QStringLiteral("preview"));
        // Only this stage asks ready(): a preview can't be requested until the model says so,
        // while the save stage depends on busy alone.
        m_primary->setEnabled(!busy && m_model->ready());
    }
}
