/*
 * Lays out a title row, with an optional icon in front, and an optional subtitle below. Everything
 * is built once in the constructor, and only the title label is kept, for title() to read back.
 * The icon and the subtitle are children of the heading, which deletes them with itself.
 */
#include "kit/frames/PGHeading.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/PGSymbol.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QVBoxLayout>

PGHeading::PGHeading(const QString& title, const std::optional<QString>& icon, const QColor& color,
                     const std::optional<QString>& sub, QWidget* parent)
    : QWidget(parent), m_title(new Label(title, this))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    if (icon)
        row->addWidget(new PGSymbol(*icon, color, 12, this), 0, Qt::AlignVCenter);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(13, QFont::DemiBold));
    Theme::setTextColor(m_title, Theme::text());
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // Takes the spare width, so the icon and title stay together at the leading edge.
    row->addStretch(1);
    col->addLayout(row);
    if (sub) {
        auto* s = new Label(*sub, this);
        s->setTextFormat(Qt::PlainText);
        s->setFont(PGFont::system(11));
        Theme::setTextColor(s, Theme::faint());
        col->addWidget(s);
    }
}

QString PGHeading::title() const { return m_title->text(); }
