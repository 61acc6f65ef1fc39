#include "user/create/CMAppsPage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "kit/frames/RoundedFrame.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMScroll.h"
#include "user/create/CMSpinnerRow.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMTemplateIcon.h"
#include "user/create/CMText.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The template's symbol on a faint 32 px plate.
class AppTile : public RoundedFrame {
public:
    AppTile(const QString& symbol, QWidget* parent) : RoundedFrame(8, Theme::alpha(Theme::white(), 0.04), Theme::alpha(Theme::white(), 0.06), parent)
    {
        setFixedSize(32, 32);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new CMSymbol(symbol, CMColor::zinc300(), 14, this), 0, Qt::AlignCenter);
    }
};

} // namespace

CMAppsPage::CMAppsPage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new CMHeader(QStringLiteral("Apps"), [this] { m_model->back(); },
                                new CMSymbol(QStringLiteral("shippingbox"), CMColor::violet(), 13), this));
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(8, 8, 8, 8);
    m_list->setSpacing(2);
    m_spinner = new CMSpinnerRow(content);
    m_list->addWidget(m_spinner);
    m_nothing = CMText::label(QStringLiteral("Nothing available yet."), 12, CMColor::zinc600(), content);
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setContentsMargins(0, 24, 0, 24);
    m_list->addWidget(m_nothing);
    m_scroll = new CMScroll(288, 0, content, this);
    col->addWidget(m_scroll);
    connect(m_scroll, &CMScroll::nearEnd, this, [this] {
        if (m_rows.size() < m_model->templates.size())
            buildMore();
    });
    refresh();
}

void CMAppsPage::rebuild()
{
    for (CMRowButton* r : std::as_const(m_rows)) {
        m_list->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    m_rows.clear();
    buildMore();
}

void CMAppsPage::buildMore()
{
    QWidget* content = m_scroll->widget();
    const qsizetype end = std::min(m_model->templates.size(), m_rows.size() + CMScroll::RowBatch);
    const bool hidden = m_model->templatesLoading;
    for (qsizetype i = m_rows.size(); i < end; ++i) {
        const CMTemplate& t = m_model->templates.at(i);
        auto* row = new CMRowButton(10, content);
        ShownText::setAccessibleName(row, t.name);
        QHBoxLayout* h = row->content();
        auto* tileBox = new QVBoxLayout;
        tileBox->setContentsMargins(0, 2, 0, 0);
        tileBox->addWidget(new AppTile(CMTemplateIcon::symbol(t), row));
        tileBox->addStretch(1);
        h->addLayout(tileBox);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        head->addWidget(CMText::label(t.name, 13, CMColor::zinc200(), row, QFont::DemiBold));
        if (t.category) {
            Label* cat = CMText::label(t.category->toUpper(), 9, CMColor::zinc600(), row);
            QFont f = cat->font();
            f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
            cat->setFont(f);
            head->addWidget(cat);
        }
        head->addStretch(1);
        texts->addLayout(head);
        if (t.description && !t.description->isEmpty())
            texts->addWidget(CMText::label(*t.description, 11, CMColor::zinc500(), row, QFont::Normal, true));
        h->addLayout(texts, 1);
        h->addSpacing(4);
        h->addWidget(new CMSymbol(QStringLiteral("chevron.right"), CMColor::zinc700(), 10, row), 0, Qt::AlignVCenter);
        connect(row, &QAbstractButton::clicked, this, [this, t] { m_model->chooseTemplate(t); });
        row->setVisible(!hidden);
        m_list->addWidget(row);
        m_rows << row;
    }
}

void CMAppsPage::refresh()
{
    if (m_revision != m_model->templatesRevision) {
        m_revision = m_model->templatesRevision;
        rebuild();
    }
    const bool loading = m_model->templatesLoading;
    m_spinner->setVisible(loading);
    m_nothing->setVisible(!loading && m_model->templates.isEmpty());
    for (CMRowButton* r : std::as_const(m_rows))
        r->setVisible(!loading);
    m_scroll->remeasure();
}

bool CMAppsPage::spinnerShown() const { return !m_spinner->isHidden(); }
bool CMAppsPage::nothingShown() const { return !m_nothing->isHidden(); }
