#include "kit/controls/BareToolButton.h"

#include <QToolButton>

void BareToolButton::apply(QToolButton* button, int padding, bool menuArrow, const QColor& text)
{
    QString sheet = QStringLiteral("QToolButton { border: none; background: transparent;");
    if (text.isValid())
        sheet += QStringLiteral(" color: %1;").arg(text.name());
    if (padding > 0)
        sheet += QStringLiteral(" padding: %1px;").arg(padding);
    sheet += QStringLiteral(" }");
    if (!menuArrow)
        sheet += QStringLiteral(" QToolButton::menu-indicator { image: none; width: 0; }");
    button->setStyleSheet(sheet);
}
