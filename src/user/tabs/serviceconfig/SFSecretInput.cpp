/*
 * Wraps a password line edit and an eye button in one painted field frame. The text goes in and
 * out through FieldText, so text() is what the field stands for, which need not be what the line
 * edit displays. setShown swaps echo mode, icon and tooltip together, and edits by the user are
 * passed on as textEdited with the value from text().
 */
#include "user/tabs/serviceconfig/SFSecretInput.h"
#include "kit/ShownText.h"

#include "kit/Icons.h"
#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/feedback/PlainTip.h"
#include "user/tabs/serviceconfig/SFFieldFrame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

SFSecretInput::SFSecretInput(const QString& placeholder, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(SFFieldFrame::margin - 2, 0, SFFieldFrame::margin - 2, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setFont(PGFont::mono(11.5));
    m_edit->setEchoMode(QLineEdit::Password);
    // Transparent, so that the frame drawn in paintEvent shows through the line edit.
    Theme::setRole(m_edit, QPalette::Base, Qt::transparent);
    Theme::setRole(m_edit, QPalette::Text, Theme::text());
    Theme::setRole(m_edit, QPalette::PlaceholderText, Theme::faint());
    row->addWidget(m_edit, 1);
    m_eye = new QToolButton(this);
    m_eye->setAutoRaise(true);
    m_eye->setCursor(Qt::PointingHandCursor);
    m_eye->setIconSize(QSize(13, 13));
    m_eye->setFixedSize(20, 20);
    row->addWidget(m_eye);
    setFixedHeight(SFFieldFrame::height);
    setPlaceholder(placeholder);
    // Gives the eye its first icon, tooltip and accessible name, even though m_shown is already
    // false.
    setShown(false);
    connect(m_eye, &QToolButton::clicked, this, [this] { setShown(!m_shown); });
    // A secret longer than the field holds is not edited as a slice: the
    // first edit replaces it whole.
    FieldText::setTooLong(m_edit, FieldText::TooLong::Replace);
    // Reads text() and drops the string Qt sends, which is just what the line edit displays.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { emit textEdited(text()); });
}

QString SFSecretInput::text() const { return FieldText::value(m_edit); }

void SFSecretInput::setText(const QString& text) { FieldText::show(m_edit, text); }

void SFSecretInput::setTooLong(FieldText::TooLong how, const QString& elsewhere)
{
    FieldText::setTooLong(m_edit, how, elsewhere);
}

void SFSecretInput::setPlaceholder(const QString& placeholder)
{
    // Named by the placeholder unless something else (its caption) named it.
    const QString name = m_edit->accessibleName();
    // Has to come before the new placeholder is set, since it compares with the old one. A field
    // named "Token" by its placeholder "Token" follows a change to "API key"; one named "Database
    // password" by its caption keeps that name.
    if (name.isEmpty() || name == m_edit->placeholderText())
        ShownText::setAccessibleName(m_edit, placeholder);
    ShownText::setPlaceholder(m_edit, placeholder);
}

void SFSecretInput::setShown(bool shown)
{
    m_shown = shown;
    // Changes the display alone; the text in the line edit stays as it is.
    m_edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_eye->setIcon(Icons::get(shown ? QStringLiteral("eye.slash") : QStringLiteral("eye"), Theme::muted()));
    const QString tip = shown ? QStringLiteral("Hide") : QStringLiteral("Show");
    m_eye->setToolTip(plainTip(tip));
    ShownText::setAccessibleName(m_eye, tip);
}

QSize SFSecretInput::sizeHint() const { return {140, SFFieldFrame::height}; }

void SFSecretInput::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    SFFieldFrame::paint(p, QRectF(rect()));
}
