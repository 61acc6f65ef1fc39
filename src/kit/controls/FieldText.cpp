#include "kit/controls/FieldText.h"

#include "kit/ShownText.h"

#include <QLineEdit>
#include <QVariant>

#include <algorithm>

namespace {
// Where a filled field keeps its whole text and the slice it shows.
constexpr const char* kFieldTextWhole = "_bremloFieldWhole";
constexpr const char* kFieldTextShown = "_bremloFieldShown";
} // namespace

QString FieldText::slice(const QString& whole, int most)
{
    most = std::max(1, most);
    if (whole.size() <= std::min<qsizetype>(most, ShownText::HeldMost))
        return whole;
    if (most >= ShownText::HeldMost)
        return ShownText::held(whole);
    // The start and the end of `whole` in `most` characters, never half a
    // surrogate pair at the cut.
    qsizetype head = (most - 1) / 2;
    qsizetype tail = most - 1 - head;
    if (head > 0 && whole.at(head - 1).isHighSurrogate())
        --head;
    if (tail > 0 && whole.at(whole.size() - tail).isLowSurrogate())
        --tail;
    return whole.left(head) + QChar(0x2026) + whole.right(tail);
}

void FieldText::fill(QLineEdit* field, const QString& whole)
{
    const QString shown = slice(whole, field->maxLength());
    // Kept before the text changes: what textChanged runs reads value().
    field->setProperty(kFieldTextWhole, whole);
    field->setProperty(kFieldTextShown, shown);
    field->setText(shown);
}

void FieldText::show(QLineEdit* field, const QString& whole)
{
    if (value(field) != whole)
        fill(field, whole);
}

QString FieldText::value(const QLineEdit* field)
{
    const QString text = field->text();
    const QVariant shown = field->property(kFieldTextShown);
    if (shown.isValid() && text == shown.toString())
        return field->property(kFieldTextWhole).toString();
    return text;
}

bool FieldText::edited(const QLineEdit* field)
{
    const QVariant shown = field->property(kFieldTextShown);
    return shown.isValid() ? field->text() != shown.toString() : !field->text().isEmpty();
}

QString FieldText::filledText(const QLineEdit* field)
{
    const QVariant whole = field->property(kFieldTextWhole);
    return whole.isValid() ? whole.toString() : QString();
}
