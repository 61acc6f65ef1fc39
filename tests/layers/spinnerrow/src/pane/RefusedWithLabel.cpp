#include "kit/Row.h"
// A spinner (through a name) and one line of text, at the row's start.
QWidget* loading()
{
    auto* box = new QWidget;
    QHBoxLayout* line = new QHBoxLayout(box);
    line->setSpacing(6);
    auto* spin = new Spinner(12, box);
    line->addWidget(spin, 0, Qt::AlignVCenter);
    line->addWidget(Label::plain(QStringLiteral("Loading…"), PGFont::system(11), Theme::faint(), box));
    line->addStretch(1);
    return box;
}
