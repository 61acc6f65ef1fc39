/*
 * Sets Back, an optional icon and the title in one row over a background painted by hand. The
 * action for Back comes from the page as a function, so the header needs no knowledge of the
 * model.
 */
#include "user/create/CMHeader.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/ThemeGreys.h"
#include "user/create/CMBackButton.h"
#include "user/create/CMColor.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>

CMHeader::CMHeader(const QString& title, std::function<void()> back, QWidget* icon, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);
    m_back = new CMBackButton(this);
    // The function moves into the connection and lives as long as it does; an empty one makes the
    // click do nothing.
    connect(m_back, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    row->addWidget(m_back);
    if (icon) {
        icon->setParent(this);
        row->addWidget(icon);
    }
    m_title = new Label(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(PGFont::system(12, QFont::Bold));
    Theme::setTextColor(m_title, CMColor::zinc200());
    // With its own width ignored, a long title can't force the header wider; the stretch of 1
    // gives it the space left over.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    setTitle(title);
}

void CMHeader::setTitle(const QString& title)
{
    m_title->setText(title);
    m_title->setToolTip(QString());
}

QString CMHeader::title() const { return m_title->text(); }

void CMHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::raised());
    p.fillRect(QRect(0, height() - 1, width(), 1), Theme::alpha(Theme::white(), 0.05));
}
