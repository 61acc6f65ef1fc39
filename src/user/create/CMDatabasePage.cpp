/*
 * Builds one button per database engine and passes the clicked one to the model. The engine table
 * is fixed, so the rows are made once in the constructor and refresh() has nothing to do.
 */
#include "user/create/CMDatabasePage.h"
#include "kit/ShownText.h"

#include "core/create/CreateMenuModel.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/create/CMColor.h"
#include "user/create/CMHeader.h"
#include "user/create/CMIconBox.h"
#include "user/create/CMRowButton.h"
#include "user/create/CMSymbol.h"
#include "user/create/CMText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CMDatabasePage::CMDatabasePage(CreateMenuModel* model, QWidget* parent) : CMPage(model, parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new CMHeader(QStringLiteral("Select Database"), [this] { m_model->back(); }, nullptr, this));
    auto* list = new QVBoxLayout;
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(2);
    for (const CMDbOption& engine : CMDbOption::all()) {
        auto* row = new CMRowButton(10, this);
        ShownText::setAccessibleName(row, engine.name);
        QHBoxLayout* h = row->content();
        auto* icon = new CMIconBox(engine.icon, engine.tint, 36, QColor(), row);
        // A faint outline over the engine's tint, set apart from the constructor's arguments.
        icon->setOutline(Theme::alpha(Theme::white(), 0.05));
        h->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(CMText::label(engine.name, 13, CMColor::zinc200(), row, QFont::Medium));
        texts->addWidget(CMText::label(QString::number(engine.versions.size()) + QStringLiteral(" versions available"),
                                       10, CMColor::zinc500(), row));
        // The stretch gives the texts all spare width, which pushes the chevron to the right edge.
        h->addLayout(texts, 1);
        h->addWidget(new CMSymbol(QStringLiteral("chevron.right"), CMColor::zinc600(), 11, row));
        // The loop's reference is gone by the time a click arrives, so the handler keeps a copy of
        // the id.
        const QString id = engine.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            // The id is looked up again at the click; if no engine has it, the click does nothing.
            if (const CMDbOption* e = CMDbOption::find(id))
                m_model->chooseEngine(*e);
        });
        list->addWidget(row);
        m_rows << row;
    }
    col->addLayout(list);
}
