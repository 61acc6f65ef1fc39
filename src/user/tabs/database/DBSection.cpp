/*
 * Puts a card together from parts its caller made: the titles and the accessory in a header row,
 * the content below. The column layout is kept in a member, so owners can add more under the
 * content through column(). The accessory and the content may each be null.
 */
#include "user/tabs/database/DBSection.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/Label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DBSection::DBSection(const QString& title, const std::optional<QString>& sub, QWidget* accessory, QWidget* content,
                     QWidget* parent)
    : RoundedFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_column = new QVBoxLayout(this);
    // One pixel on each side keeps the content from covering the border.
    m_column->setContentsMargins(1, 1, 1, 1);
    m_column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Label::plain(title, PGFont::system(13, QFont::DemiBold), Theme::text(), this));
    if (sub) {
        Label* s = Label::plain(*sub, PGFont::system(11), Theme::muted(), this);
        s->setWordWrap(true);
        s->setObjectName(QLatin1String(subtitleName));
        titles->addWidget(s);
    }
    header->addLayout(titles, 1);
    header->addSpacing(8);
    if (accessory) {
        // Reparenting makes the card the owner, so it deletes the accessory, and likewise the
        // content, with itself.
        accessory->setParent(this);
        header->addWidget(accessory, 0, Qt::AlignVCenter);
    }
    m_column->addLayout(header);
    if (content) {
        content->setParent(this);
        m_column->addWidget(content);
    }
}
