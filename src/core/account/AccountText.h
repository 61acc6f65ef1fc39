#pragma once

#include "core/Text.h"

#include <QList>
#include <QString>

#include <optional>

// The texts and input rules of the Account pane that do not depend on a
// widget: trimming, counting, masks, the recovery-codes file, the key of an
// authenticator entry.
namespace AccountText {

// User-perceived characters.
int graphemes(const QString& text);
// graphemes(), counted no further than `most` (only as much of the text is
// read as that takes).
int graphemes(const QString& text, int most);

// One result line of a card: a done message or an error.
struct Line {
    bool ok = false;
    QString text;
    bool operator==(const Line&) const = default;
};

// --- recovery codes ---

// "•" as many times as the code has characters, at least 8 and at most
// MaskedMost (more than a holder shows of a text).
inline constexpr int MaskedMost = int(2 * Text::ShownEnd + 2);
QString maskedCode(const QString& code);
// The codes joined with single line breaks, none after the last.
QString codesCopyText(const QList<QString>& codes);
// The saved file: two header lines, an empty line, the codes, a final break.
QString codesFileText(const QList<QString>& codes);
inline constexpr const char* kCodesFileName = "bremlo-recovery-codes.txt";

// --- two-factor setup ---

// The key in groups of four joined with spaces.
QString groupedSecret(const QString& secret);
// "•" as many times as the key has characters, between 8 and 24.
QString maskedSecret(const QString& secret);
// The account label an authenticator app lists for an otpauth URI ("" when
// there is none or it does not decode).
QString accountLabel(const QString& uri);
// What the setup code field keeps of an edit: the characters that are
// numbers (any script), at most six.
QString setupCode(const QString& typed);
// What the confirmation field keeps of an edit: at most 20 characters.
QString confirmCode(const QString& typed);
// The hint appended to a refused code.
QString entryHint(const QString& accountLabel);
// "3 recovery codes left", "1 recovery code left".
QString codesLeft(qint64 n);

} // namespace AccountText
