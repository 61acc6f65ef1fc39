/*
 * Builds the HTML for labels that mix colours and fonts, and the label that shows it. Callers join
 * pieces from plain() and span(), both of which escape their text, and pass the result to label(),
 * which takes its HTML as it is.
 */
#include "user/tabs/dbsettings/DBRichText.h"

#include "kit/Theme.h"

#include <QFont>
#include "kit/controls/Label.h"

QString DBRichText::span(const QString& text, const QColor& color)
{
    return QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(color.name(), plain(text));
}

QString DBRichText::span(const QString& text, const QColor& color, const QFont& font)
{
    // pixelSize() is -1 for a font sized in points, so the point size is used then.
    const QString size = font.pixelSize() > 0 ? QString::number(font.pixelSize()) + QStringLiteral("px")
                                              : QString::number(font.pointSizeF()) + QStringLiteral("pt");
    return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2; font-weight:%3; color:%4;\">%5</span>")
        .arg(font.family().toHtmlEscaped(), size)
        .arg(font.weight())
        .arg(color.name(), plain(text));
}

QString DBRichText::plain(const QString& text) { return text.toHtmlEscaped(); }

Label* DBRichText::label(const QString& html, const QFont& font, const QColor& color)
{
    auto* l = new Label;
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setOpenExternalLinks(false);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setFont(font);
    Theme::setTextColor(l, color);
    l->setText(html);
    return l;
}
