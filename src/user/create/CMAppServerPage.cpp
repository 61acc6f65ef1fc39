/*
 * Asks where a chosen app is to be installed. The constructor stacks the header, the scrolling
 * location rows and the note box; refresh() then fills them from the model, and the title and note
 * follow the model only when it runs.
 */
#include "user/create/CMAppServerPage.h"

#include "core/create/CreateMenuModel.h"
#include "user/create/CMColor.h"
#include "user/create/CMHairline.h"
#include "user/create/CMHeader.h"
#include "user/create/CMLocationRows.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include "kit/controls/Label.h"
#include <QVBoxLayout>

CMAppServerPage::CMAppServerPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_header = new CMHeader(QString(), [this] { m_model->back(); },
                            new CMSymbol(QStringLiteral("globe"), CMColor::emerald(), 13), this);
    col->addWidget(m_header);
    m_list = new CMLocationRows(model, CMLocationRows::Form::Marketplace, 256);
    m_scroll = new CMScroll(256, 0, m_list, this);
    col->addWidget(m_scroll);
    m_noteBox = new QWidget(this);
    auto* nb = new QVBoxLayout(m_noteBox);
    nb->setContentsMargins(0, 0, 0, 0);
    nb->setSpacing(0);
    nb->addWidget(new CMHairline(m_noteBox));
    m_note = CMText::label(QString(), 10, CMColor::zinc500(), m_noteBox, QFont::Normal, true);
    m_note->setContentsMargins(12, 8, 12, 8);
    nb->addWidget(m_note);
    col->addWidget(m_noteBox);
    refresh();
}

void CMAppServerPage::refresh()
{
    m_header->setTitle(m_model->title(CMView::marketplaceServer));
    m_list->refresh();
    // Comes after the list's refresh, since the rows are what it measures.
    m_scroll->remeasure();
    const auto& t = m_model->pendingTemplate;
    // Without a pending template, or with a first-run text that is unset or empty, the whole box
    // goes, hairline included.
    const bool note = t && t->firstRun && !t->firstRun->isEmpty();
    m_noteBox->setVisible(note);
    m_note->setText(note ? *t->firstRun : QString());
}

// isHidden() reads the box's own flag, so the answer holds even while the page itself is not on
// screen.
QString CMAppServerPage::noteShown() const { return m_noteBox->isHidden() ? QString() : m_note->text(); }
