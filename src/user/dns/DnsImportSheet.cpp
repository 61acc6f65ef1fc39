/*
 * Builds the sheet for pasting many records at once and ties it to DnsModel. Each edit of the text
 * goes to the model, Import asks the model to run, and render() shows what the model holds: the
 * text, a note, an error and whether an import is running. Reading the lines and creating the
 * records is left to the model.
 */
#include "user/dns/DnsImportSheet.h"
#include "kit/ShownText.h"

#include "core/dns/DnsModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"
#include "kit/controls/PGButton.h"
#include "kit/controls/PGTextArea.h"
#include "kit/frames/ViewFrame.h"
#include "user/dns/DnsFields.h"

DnsImportSheet::DnsImportSheet(DnsModel* model, QWidget* parent)
    : PGSheet(QStringLiteral("Import records"), std::nullopt, 480, parent), m_model(model)
{
    setObjectName(QStringLiteral("dnsImport"));
    // One text that wraps at the sheet's width, its middle in mono and the
    // brand colour (as three labels side by side it was wider than the sheet).
    // Fixed text of our own, never server text.
    const QFont mono = PGFont::mono(11);
    auto* help = new Label(this);
    help->setObjectName(QStringLiteral("importHelp"));
    help->setTextFormat(Qt::RichText);
    help->setWordWrap(true);
    help->setTextInteractionFlags(Qt::NoTextInteraction);
    help->setFont(PGFont::system(12));
    Theme::setTextColor(help, Theme::muted());
    // Each arg() fills the lowest placeholder left, so the order is family, size, colour. The
    // family is escaped because it stands inside a double-quoted attribute. The mono font must be
    // sized in pixels: pixelSize() returns -1 for a font sized in points.
    help->setText(QStringLiteral("One record per line as <span style=\"font-family:'%1'; font-size:%2px; color:%3\">"
                                 "TYPE NAME CONTENT</span>. Created DNS-only with Auto TTL.")
                      .arg(mono.family().toHtmlEscaped())
                      .arg(mono.pixelSize())
                      .arg(Theme::brand().name()));
    m_help = help;
    addContent(help);

    m_text = new PGTextArea(this);
    ShownText::setAccessibleName(m_text, QStringLiteral("Records to import"));
    m_text->setMono(true);
    m_text->setFixedHeight(160);
    ViewFrame::apply(m_text, ViewFrame::framed());
    addContent(m_text);
    // The sample is a child of the viewport and so lies over the typing area. No layout manages
    // it, which is why it is moved and sized by hand below.
    m_example = Label::plain(QStringLiteral("A app.example.com 203.0.113.10\nCNAME www example.com\nTXT example.com \"v=spf1 ~all\""),
                             PGFont::mono(11), Theme::faint(), m_text->viewport());
    // Clicks pass through the sample to the text area, which can then take the focus and the
    // caret.
    m_example->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_example->move(10, 10);
    m_example->adjustSize();

    m_note = Label::plain(QString(), PGFont::system(12), Theme::warn(), this);
    m_note->setObjectName(QStringLiteral("importNote"));
    m_note->setWordWrap(true);
    addContent(m_note);
    m_error = DnsFields::errorLine(12, this);
    m_error->setObjectName(QStringLiteral("importError"));
    addContent(m_error);

    auto* cancel = new PGButton(QStringLiteral("Cancel"), PGButton::Kind::Ghost, [this] {
        if (m_model)
            m_model->closeImport();
    }, this);
    addFooter(cancel);
    setCancelButton(cancel);
    m_import = new PGButton(QStringLiteral("Import"), PGButton::Kind::Solid, [this] {
        if (m_model)
            m_model->runImport();
    }, this);
    m_import->setObjectName(QStringLiteral("runImport"));
    addFooter(m_import);

    // The model has the latest text after each edit, so runImport() needs no argument.
    connect(m_text, &PGTextArea::textEdited, this, [this](const QString& t) {
        if (m_model)
            m_model->setImportText(t);
    });
    render();
}

// Leaves the sheet as it is once the model is gone.
void DnsImportSheet::render()
{
    if (!m_model)
        return;
    const DnsModel::State& s = m_model->state();
    setSubtitle(s.activeZone ? std::optional(s.activeZone->name) : std::nullopt);
    // Also brings in text the model changed itself, such as the lines left over after an import.
    m_text->setText(s.importText);
    // The test is for empty text, not blank text: a single space already hides the sample.
    m_example->setVisible(s.importText.isEmpty());
    // The note and the error are independent, so both can show at once. Each takes no room while
    // hidden.
    m_note->setVisible(s.importNote.has_value());
    m_note->setText(s.importNote.value_or(QString()));
    m_error->setVisible(s.err.has_value());
    m_error->setText(s.err.value_or(QString()));
    m_import->setSymbol(s.importing ? QString() : QStringLiteral("square.and.arrow.down"));
    m_import->setBusy(s.importing);
    m_import->setEnabled(m_model->canImport());
}
