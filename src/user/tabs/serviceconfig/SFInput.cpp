/*
 * Sets up the tabs' one-line text field: its look comes from PGField and Theme, its size from
 * SFFieldFrame, and its value handling from FieldText, to which setValue(), value() and
 * setTooLong() pass straight on.
 */
#include "user/tabs/serviceconfig/SFInput.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"
#include "kit/controls/FieldText.h"
#include "kit/controls/PGField.h"
#include "user/tabs/serviceconfig/SFFieldFrame.h"


SFInput::SFInput(const QString& placeholder, bool mono, QWidget* parent) : QLineEdit(parent)
{
    ShownText::setPlaceholder(this, placeholder);
    // Without a placeholder no name is set here, so naming the field is left to the caller.
    if (!placeholder.isEmpty())
        ShownText::setAccessibleName(this, placeholder);
    setFrame(false);
    setFont(mono ? PGFont::mono(11.5) : PGFont::system(12));
    // The field frame: canvas fill, rounded 6 px, a 1 px border inside it.
    PGField::frame(this, Theme::canvas(), Theme::border(), 6, SFFieldFrame::margin - 1);
    setFixedHeight(SFFieldFrame::height);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base keeps the line edit from filling over the canvas colour of the frame.
    Theme::setRole(this, QPalette::Base, Qt::transparent);
    Theme::setRole(this, QPalette::Text, Theme::text());
    Theme::setRole(this, QPalette::PlaceholderText, Theme::faint());
}

void SFInput::setValue(const QString& text) { FieldText::show(this, text); }

QString SFInput::value() const { return FieldText::value(this); }

void SFInput::setTooLong(FieldText::TooLong how, const QString& elsewhere) { FieldText::setTooLong(this, how, elsewhere); }

QSize SFInput::sizeHint() const { return {120, SFFieldFrame::height}; }
