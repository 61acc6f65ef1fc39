/*
 * Page for choosing an engine's version, with a footer button that leads on to the server page.
 * The fixed frame is built once, while the header and the rows depend on the engine and are
 * replaced by rebuild. refresh decides whether a rebuild is due, then marks the chosen row and
 * enables the button. A click on a row only tells the model; the marking changes when refresh next
 * runs.
 */
#include "user/create/CMVersionPage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/frames/RoundedFrame.h"
#include "user/create/CMColor.h"
#include "user/create/CMHairline.h"
#include "user/create/CMHeader.h"
#include "user/create/CMRadio.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"
#include "user/create/CMWhiteButton.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The engine's symbol on a tinted 24 px plate (the header's icon).
class EngineTile : public RoundedFrame {
public:
    EngineTile(const CMDbOption& e, QWidget* parent) : RoundedFrame(5, Theme::alpha(e.tint, 0.1), QColor(), parent)
    {
        setFixedSize(24, 24);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new CMSymbol(e.icon, e.tint, 11, this), 0, Qt::AlignCenter);
    }
};

} // namespace

CMVersionPage::CMVersionPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_headerSlot = new QWidget(this);
    m_headerBox = new QVBoxLayout(m_headerSlot);
    m_headerBox->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_headerSlot);
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new QVBoxLayout;
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(4);
    body->addLayout(m_list);
    body->addWidget(new CMHairline(m_body));
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(8, 8, 8, 8);
    m_next = new CMWhiteButton(QStringLiteral("Select Server"), QStringLiteral("arrow.right"), m_body);
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        // The server page is reached only with a version chosen, the same condition refresh uses
        // to enable the button.
        if (!m_model->dbVersion.isEmpty())
            m_model->go(CMView::databaseServer);
    });
    foot->addWidget(m_next);
    body->addLayout(foot);
    col->addWidget(m_body);
    refresh();
}

void CMVersionPage::rebuild()
{
    for (CMRowButton* r : std::as_const(m_rows)) {
        m_list->removeWidget(r);
        r->hide();
        // Deletion waits for the event loop, so a row whose click led here isn't destroyed inside
        // its own signal. Until then it would stay on screen, hence the hide.
        r->deleteLater();
    }
    m_rows.clear();
    if (m_header) {
        m_header->hide();
        m_header->deleteLater();
        m_header = nullptr;
    }
    // With no engine the page stays empty: the old rows and header are gone and m_header is null.
    const CMDbOption* e = m_model->dbType;
    if (!e)
        return;
    m_header = new CMHeader(e->name, [this] { m_model->back(); }, new EngineTile(*e, nullptr), m_headerSlot);
    m_headerBox->addWidget(m_header);
    for (const CMDbOption::Version& v : e->versions) {
        auto* row = new CMRowButton(10, m_body);
        ShownText::setAccessibleName(row, v.label);
        row->setRadio();
        QHBoxLayout* h = row->content();
        h->addWidget(new CMRadio(false, row));
        h->addWidget(CMText::label(v.label, 13, CMColor::zinc300(), row, QFont::Medium), 1);
        // The click handler keeps its own copy, because v is a reference that ends with this pass
        // of the loop.
        const QString value = v.value;
        connect(row, &QAbstractButton::clicked, this, [this, value] { m_model->chooseVersion(value); });
        m_list->addWidget(row);
        m_rows << row;
    }
}

void CMVersionPage::refresh()
{
    const QString engine = m_model->dbType ? m_model->dbType->id : QString();
    // A rebuild is due when the engine's id changed, or when an engine is set but no rows exist.
    // Choosing another version of the same engine keeps the widgets. Going back to no engine
    // changes the id to empty, which clears the old rows.
    if (engine != m_engine || (m_rows.isEmpty() && m_model->dbType)) {
        m_engine = engine;
        rebuild();
    }
    m_body->setVisible(m_model->dbType != nullptr);
    if (!m_model->dbType)
        return;
    const auto& versions = m_model->dbType->versions;
    // Row i belongs to version i, since rebuild adds them in that order. The second bound keeps
    // the index valid if the model's list is now shorter than the rows.
    for (qsizetype i = 0; i < m_rows.size() && i < versions.size(); ++i) {
        const bool on = m_model->dbVersion == versions.at(i).value;
        m_rows.at(i)->setSelected(on);
        // These lookups rely on rebuild having put a CMRadio and a text label into each row.
        m_rows.at(i)->findChild<CMRadio*>()->setOn(on);
        Theme::setTextColor(m_rows.at(i)->findChild<Label*>(), on ? Theme::white() : CMColor::zinc300());
    }
    m_next->setEnabled(!m_model->dbVersion.isEmpty());
}
