/*
 * Stacks a caption, a large value and an optional smaller line in a framed column. The constructor
 * builds and styles the three labels first and then fills them through the public setters, so
 * later changes follow the same path.
 */
#include "kit/feedback/Stat.h"

#include "kit/controls/ElideLabel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include "kit/controls/Label.h"
#include <QVBoxLayout>

Stat::Stat(const QString& label, const QString& value, const std::optional<QString>& sub,
           const std::optional<QColor>& tone, QWidget* parent)
    : RoundedFrame(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);

    m_labelView = new Label(this);
    // Plain text keeps markup characters in a caption visible as typed.
    m_labelView->setTextFormat(Qt::PlainText);
    QFont lf = PGFont::system(10, QFont::DemiBold);
    lf.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_labelView->setFont(lf);
    Theme::setTextColor(m_labelView, Theme::faint());
    col->addWidget(m_labelView);

    m_value = new ElideLabel(Qt::ElideRight, this);
    m_value->setObjectName(QStringLiteral("statValue"));
    // Qt 6.4 has no switch for tabular figures; the general font is used.
    m_value->setBaseFont(PGFont::system(20, QFont::DemiBold));
    m_value->setMinimumScale(0.6);
    col->addWidget(m_value);

    m_sub = new Label(this);
    m_sub->setObjectName(QStringLiteral("statSub"));
    m_sub->setTextFormat(Qt::PlainText);
    m_sub->setFont(PGFont::system(11));
    Theme::setTextColor(m_sub, Theme::muted());
    col->addWidget(m_sub);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // These calls need all three labels to exist already.
    setLabel(label);
    setValue(value);
    setSub(sub);
    setTone(tone);
}

void Stat::setLabel(const QString& label)
{
    // The caption is kept as given because upper-casing cannot be undone, and label() returns this
    // copy.
    m_label = label;
    m_labelView->setText(label.toUpper());
}

void Stat::setValue(const QString& value) { m_value->setFullText(value); }

QString Stat::value() const { return m_value->fullText(); }

// A set but empty string keeps the line visible; only nullopt hides it, and the layout then gives
// it no room.
void Stat::setSub(const std::optional<QString>& sub)
{
    m_sub->setText(sub.value_or(QString()));
    m_sub->setVisible(sub.has_value());
}

void Stat::setTone(const std::optional<QColor>& tone) { Theme::setTextColor(m_value, tone.value_or(Theme::text())); }

// Reads the colour back from the label's palette, as the tile keeps no copy of it.
QColor Stat::valueColor() const { return m_value->palette().color(QPalette::WindowText); }
