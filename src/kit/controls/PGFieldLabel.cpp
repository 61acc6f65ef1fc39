#include "kit/controls/PGFieldLabel.h"
#include "kit/ShownText.h"

#include "kit/PGFont.h"
#include "kit/Theme.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include "kit/controls/Label.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w);
}

// The input the caption names: the content itself, or its only input.
QWidget* inputOf(QWidget* content)
{
    if (!content || isInput(content))
        return content;
    QWidget* found = nullptr;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!isInput(w) || (found && found->isAncestorOf(w)))
            continue;
        if (found)
            return nullptr; // several inputs: each names itself
        found = w;
    }
    return found;
}

QString placeholderOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->placeholderText();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->placeholderText();
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return e->placeholderText();
    return {};
}

} // namespace

PGFieldLabel::PGFieldLabel(const QString& label, QWidget* content, const std::optional<QString>& hint,
                           const QColor& hintTone, QWidget* parent)
    : QWidget(parent), m_content(content)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(5);

    m_caption = new Label(this);
    m_caption->setTextFormat(Qt::PlainText);
    QFont f = PGFont::system(9.5, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
    m_caption->setFont(f);
    // A caption that quotes a name (the text to type) wraps rather than
    // hides part of it or widens the form.
    m_caption->setWrapAnywhere(true);
    Theme::setTextColor(m_caption, Theme::faint());
    col->addWidget(m_caption);

    if (content)
        col->addWidget(content);
    m_input = inputOf(content);
    if (m_input)
        m_caption->setBuddy(m_input);

    m_hint = new Label(this);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWrapAnywhere(true);
    m_hint->setFont(PGFont::system(11));
    // An empty hint still takes its line.
    m_hint->setMinimumHeight(QFontMetrics(m_hint->font()).height());
    col->addWidget(m_hint);

    // Colours before visibility: a label shown (and so polished) before its
    // palette is set loses that palette when it is later reparented.
    setHintTone(hintTone);
    setLabel(label);
    setHint(hint);
}

void PGFieldLabel::setLabel(const QString& label)
{
    // Capitals of the slice the caption holds: the whole of a long text is
    // not converted to be cut after.
    m_caption->setText(ShownText::held(label).toUpper());
    // The input is named by the caption as written (not in capitals), unless
    // it was given a name of its own; a name that only repeats the
    // placeholder (an example value) gives way to the caption.
    if (m_input) {
        const QString current = m_input->accessibleName();
        if (current.isEmpty() || current == m_label || current == placeholderOf(m_input))
            m_input->setAccessibleName(ShownText::spoken(label));
    }
    m_label = label;
}

void PGFieldLabel::setHint(const std::optional<QString>& hint)
{
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
}

void PGFieldLabel::setHintTone(const QColor& tone)
{
    Theme::setTextColor(m_hint, tone);
}
