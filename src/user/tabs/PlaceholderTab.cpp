#include "user/tabs/PlaceholderTab.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderTab::PlaceholderTab(const QString& title, const TabContext& context, Session* session, QWidget* parent)
    : TabView(context, session, parent), m_title(title), m_path(new QLabel(this))
{
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(PGFont::system(13, QFont::DemiBold));
    m_path->setTextFormat(Qt::PlainText);
    m_path->setFont(PGFont::mono(10));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Theme::setTextColor(m_path, Theme::faint());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(6);
    col->addWidget(heading);
    col->addWidget(m_path);
    col->addStretch(1);
    contextChanged();
}

void PlaceholderTab::contextChanged() { m_path->setText(ctx.ref.path()); }
