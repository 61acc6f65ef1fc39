/*
 * Builds a row of a key label, a stretch and a value label that shortens itself. The two labels
 * hold the texts, so the setters and getters pass straight through to them, and value() gives the
 * full text even when the row shows a shortened one.
 */
#include "kit/frames/KV.h"

#include "kit/controls/ElideLabel.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include "kit/controls/Label.h"

KV::KV(const QString& k, const QString& v, bool mono, QWidget* parent) : Row(parent)
{
    m_key = new Label(this);
    m_key->setObjectName(QStringLiteral("kvKey"));
    m_key->setTextFormat(Qt::PlainText);
    m_key->setFont(PGFont::system(12));
    Theme::setTextColor(m_key, Theme::muted());
    m_key->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    m_value = new ElideLabel(Qt::ElideMiddle, this);
    m_value->setObjectName(QStringLiteral("kvValue"));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Theme::setTextColor(m_value, Theme::text());

    addWidget(m_key);
    // Takes the spare width, which keeps the key and the value at opposite ends.
    addStretch(1);
    // The value may shrink all the way down to its ellipsis.
    line()->addWidget(m_value, 0, Qt::AlignVCenter);

    // These write to the labels, so they have to come after both are created.
    setKey(k);
    setMono(mono);
    setValue(v);
}

void KV::setKey(const QString& k) { m_key->setText(k); }

void KV::setValue(const QString& v) { m_value->setFullText(v); }

void KV::setMono(bool mono)
{
    m_mono = mono;
    m_value->setBaseFont(mono ? PGFont::mono(11) : PGFont::system(12));
}

QString KV::key() const { return m_key->text(); }

QString KV::value() const { return m_value->fullText(); }
