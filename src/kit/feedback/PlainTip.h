#pragma once

#include <QString>
#include <QTextDocument>

// Tooltips guess whether their text is rich text. A tooltip that carries a
// name from the server is shown as written: text that could pass for markup
// is escaped and wrapped so that it is drawn literally.
inline QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
