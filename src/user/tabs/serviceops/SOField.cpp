/*
 * Shows a caption above a boxed value that may be masked. shownText() chooses between the value, a
 * dash and the mask, and refresh() writes an elided form of that choice to the label and updates
 * the eye button. A click on the eye only emits revealRequested(); the display changes when the
 * owner answers with setRevealed(). The box is a plain QWidget, so its frame is painted from this
 * class's event filter.
 */
#include "user/tabs/serviceops/SOField.h"

#include "kit/PGFont.h"
#include "kit/ShownText.h"
#include "kit/Theme.h"
#include "kit/controls/PGCopyButton.h"
#include "kit/controls/PGIcon.h"

#include <QEvent>
#include <QHBoxLayout>
#include "kit/controls/Label.h"
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A fixed length, so the mask does not give away how long the secret is.
const QString Mask = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
}

SOField::SOField(const QString& label, const QString& value, bool mono, bool secret, bool canReveal, QWidget* parent)
    : QWidget(parent), m_value(value), m_secret(secret)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* l = new Label(label, this);
    l->setTextFormat(Qt::PlainText);
    l->setFont(PGFont::system(11));
    Theme::setTextColor(l, Theme::muted());
    col->addWidget(l);

    m_box = new QWidget(this);
    m_box->setFixedHeight(32);
    m_box->installEventFilter(this);
    auto* row = new QHBoxLayout(m_box);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(8);
    m_text = new Label(m_box);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(mono ? PGFont::mono(12) : PGFont::system(12));
    Theme::setTextColor(m_text, Theme::text());
    // An explicit minimum overrides the label's own size hint in the layout, so a long value
    // cannot force the box to stay wide.
    m_text->setMinimumWidth(1);
    row->addWidget(m_text, 1);
    if (secret && canReveal) {
        m_eye = new PGIcon(QStringLiteral("eye"), Theme::muted(), QStringLiteral("Show"), {}, m_box);
        connect(m_eye, &QAbstractButton::clicked, this, [this] { emit revealRequested(!m_revealed); });
        row->addWidget(m_eye);
    }
    if (!value.isEmpty()) {
        m_copy = new PGCopyButton(value, std::nullopt, QStringLiteral("Copy"), m_box);
        row->addWidget(m_copy);
    }
    col->addWidget(m_box);
    // Runs last because shownText() tests m_eye and refresh() writes to m_text.
    refresh();
}

void SOField::setRevealed(bool revealed)
{
    m_revealed = revealed;
    refresh();
}

QString SOField::shownText() const
{
    // Without an eye button a secret stays masked even after setRevealed(true). This test comes
    // before the one for an empty value, so an empty secret shows the mask and not the dash.
    if (m_secret && (!m_eye || !m_revealed))
        return Mask;
    return m_value.isEmpty() ? QStringLiteral("\u2014") : m_value;
}

void SOField::refresh()
{
    const QString shown = shownText();
    const int w = qMax(20, m_text->width());
    m_text->setText(ShownText::elided(m_text->fontMetrics(), shown, Qt::ElideMiddle, w));
    // The cast gives null when there is no eye button, which skips the block; PGIcon is needed for
    // setName() and setHelp().
    if (auto* eye = qobject_cast<PGIcon*>(m_eye)) {
        eye->setName(m_revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
        eye->setHelp(m_revealed ? QStringLiteral("Hide") : QStringLiteral("Show"));
    }
}

bool SOField::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_box) {
        if (e->type() == QEvent::Paint) {
            QPainter p(m_box);
            p.setRenderHint(QPainter::Antialiasing);
            Theme::drawRounded(p, QRectF(m_box->rect()), 6, Theme::canvas(), Theme::border());
        } else if (e->type() == QEvent::Resize) {
            refresh();
        }
    }
    // The base class returns false, so the box still handles its own paint and resize events after
    // this.
    return QWidget::eventFilter(o, e);
}
