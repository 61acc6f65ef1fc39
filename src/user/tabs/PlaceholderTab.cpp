/*
 * Stacks a heading over a muted, wrapped sentence, the same for each tab derived from it; the
 * sentence's label is kept so that message() can return it.
 */
#include "user/tabs/PlaceholderTab.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QVBoxLayout>

PlaceholderTab::PlaceholderTab(const QString& title, const QString& notOffered, const TabContext& context,
                               Session* session, QWidget* parent)
    : TabView(context, session, parent), m_title(title)
{
    auto* heading = Label::plain(title, PGFont::system(13, QFont::DemiBold), Theme::text(), this);
    m_message = Label::wrapped(notOffered, PGFont::system(12), Theme::muted(), this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(6);
    col->addWidget(heading);
    col->addWidget(m_message);
    // Takes up the spare height, so the two labels stay together at the top.
    col->addStretch(1);
}
