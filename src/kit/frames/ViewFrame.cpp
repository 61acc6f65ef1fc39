/*
 * Turns a Look into a style sheet string and sets it on a scroll area: framed() prepares the usual
 * values, apply() writes them out. The string has one rule for the view and, when a row value is
 * set, a second one for its items.
 */
#include "kit/frames/ViewFrame.h"

#include "kit/Theme.h"

#include <QAbstractScrollArea>

ViewFrame::Look ViewFrame::framed(const QColor& fill, int padding)
{
    Look look;
    look.fill = fill;
    look.stroke = Theme::border();
    look.padding = padding;
    return look;
}

void ViewFrame::apply(QAbstractScrollArea* view, const Look& look)
{
    QString sheet = QStringLiteral("QAbstractScrollArea {");
    if (look.fill.isValid())
        sheet += QStringLiteral(" background: %1;").arg(Theme::cssColor(look.fill));
    if (look.text.isValid())
        sheet += QStringLiteral(" color: %1;").arg(Theme::cssColor(look.text));
    // Unlike the fill and the text, an invalid stroke is written out, as no border.
    sheet += look.stroke.isValid() ? QStringLiteral(" border: 1px solid %1;").arg(Theme::cssColor(look.stroke))
                                   : QStringLiteral(" border: none;");
    if (look.radius > 0)
        sheet += QStringLiteral(" border-radius: %1px;").arg(look.radius);
    if (look.padding > 0)
        sheet += QStringLiteral(" padding: %1px;").arg(look.padding);
    sheet += QStringLiteral(" }");
    if (look.rowHeight > 0 || look.rowPadX > 0 || look.rowLine.isValid()) {
        sheet += QStringLiteral(" QAbstractItemView::item {");
        if (look.rowHeight > 0)
            sheet += QStringLiteral(" height: %1px;").arg(look.rowHeight);
        if (look.rowPadX > 0)
            sheet += QStringLiteral(" padding-left: %1px;").arg(look.rowPadX);
        if (look.rowLine.isValid())
            sheet += QStringLiteral(" border-bottom: 1px solid %1;").arg(Theme::cssColor(look.rowLine));
        sheet += QStringLiteral(" }");
    }
    // Replaces the view's whole sheet, so nothing of an earlier Look carries over.
    view->setStyleSheet(sheet);
}
